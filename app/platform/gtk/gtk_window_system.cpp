/*
 * Owns the WebKit context its windows share, answers the app, asset and ipc schemes on it, and
 * keeps the list of open windows. Windows reach back through the callbacks made in
 * environment_for, and a window's close ends in remove, which deletes it. Calls from pages come in
 * on the ipc scheme, are matched to a window by their view, and go to the host services or to the
 * installed handler. Events travel the other way, as scripts run in the windows. Under WebDriver,
 * the first main window created is reserved for the session.
 */
#include "platform/gtk/gtk_window_system.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/gtk/asset_schemes.h"
#include "platform/gtk/bridge_script.h"
#include "platform/gtk/gtk_main_loop.h"
#include "platform/origin_policy.h"

namespace lf::platform::gtk {
namespace {

// Read once during construction, because GtkWebWindow::set_appearance later overwrites this same
// property.
bool gtk_prefers_dark() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark;
}

// Set by WebKitWebDriver for the program it starts.
bool driven_by_webdriver() {
  return std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
}

// Linux file names need not be valid UTF-8. The replace handler turns bad bytes into U+FFFD, where
// the default one would throw.
std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

IpcReply failure(std::string text) {
  return {.ok = false, .json_text = std::move(text)};
}

}  // namespace

GtkWindowSystem::GtkWindowSystem(AssetSource assets, Opener& opener)
    : assets_(std::move(assets)),
      host_services_{
          .dialogs = dialogs_,
          .opener = opener,
          .close_later = [this](const std::string& label) { close_later(label); },
      },
      automation_(driven_by_webdriver()),
      system_prefers_dark_(gtk_prefers_dark()),
      context_(webkit_web_context_new()),
      content_(webkit_user_content_manager_new()),
      launch_secret_(make_launch_secret()),
      ipc_(launch_secret_,
           [this](IpcCall call, WebKitWebView* view) { route(std::move(call), view); }) {
  // Schemes and scripts are registered before any window exists, so the first page load already
  // finds them.
  register_schemes();
  add_page_scripts(launch_secret_);
  if (automation_) {
    webkit_web_context_set_automation_allowed(context_.get(), TRUE);
    g_signal_connect(context_.get(), "automation-started", G_CALLBACK(on_automation_started), this);
  }
}

GtkWindowSystem::~GtkWindowSystem() {
  // Windows go first, by hand: the handlers declared after windows_ would otherwise be destroyed
  // before the windows whose callbacks use them.
  windows_.clear();
  g_signal_handlers_disconnect_by_data(context_.get(), this);
}

void GtkWindowSystem::register_schemes() {
  WebKitWebContext* context = context_.get();
  // The scheme name is read as a C string, so the constant must be zero-terminated. The null last
  // argument means the context never frees this.
  webkit_web_context_register_uri_scheme(context, kAppScheme.data(), on_app_request, this, nullptr);
  webkit_web_context_register_uri_scheme(context, kAssetScheme.data(), on_asset_request, this,
                                         nullptr);
  webkit_web_context_register_uri_scheme(context, kIpcScheme.data(), on_ipc_request, this, nullptr);
  // Local: remote pages cannot load them, and our pages may load file: media.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {kAppScheme.data(), kAssetScheme.data(), kIpcScheme.data()}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_local(security, scheme);
  }
  // Module scripts and fetch use CORS mode, also for the app's own assets.
  for (const char* scheme : {kAppScheme.data(), kAssetScheme.data(), kIpcScheme.data()}) {
    // With CORS enabled, a page can read an ipc reply only if the reply names its origin;
    // cors_headers() in ipc_scheme.cpp adds that.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
}

void GtkWindowSystem::add_page_scripts(const std::string& launch_secret) {
  const std::string own_pages = std::string(kAppOrigin) + "/*";
  const char* allow_list[] = {own_pages.c_str(), nullptr};
  for (const std::string& source : {bridge_script(launch_secret), dialog_script(), link_script()}) {
    // The bridge script carries the launch secret, so the allow list and the top-frame setting are
    // what keep it out of foreign pages and nested frames.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content_.get(), script);
    webkit_user_script_unref(script);
  }
}

WebWindowEnvironment GtkWindowSystem::environment_for(const WindowSpec& spec) {
  // Has a side effect: the first main window under automation claims the label, and later main
  // windows are then built as ordinary ones.
  const bool driven = automation_ && spec.kind == WindowKind::Main && automation_label_.empty();
  if (driven) automation_label_ = spec.label;
  return {
      .context = context_.get(),
      .content = content_.get(),
      .controlled_by_automation = driven,
      .system_prefers_dark = system_prefers_dark_,
      .on_close_request =
          [this](Window& window) { return !close_handler_ || close_handler_(window); },
      .on_closed = [this](Window& window) { remove(window); },
      .on_file_drag =
          [this](Window& window, std::string_view event, const std::vector<std::string>& paths) {
            // The payload is an object holding an array, such as {"paths": ["/home/a.png"]}.
            emit_to(window, event, json_text({{"paths", paths}}));
          },
      .open_externally =
          [this](const std::string& uri) {
            // An address that is not an external link is dropped silently; a failure to open one
            // is only logged.
            if (!is_external_link(uri)) return;
            if (auto opened = host_services_.opener.open(uri); !opened) {
              g_warning("could not open %s: %s", uri.c_str(), opened.error().c_str());
            }
          },
  };
}

Window* GtkWindowSystem::create_window(const WindowSpec& spec) {
  // Labels are the lookup key for find_window, close_later and automation, so they must be unique
  // and not empty. A refused spec returns here, before environment_for can claim the automation
  // label.
  if (spec.label.empty() || find_window(spec.label)) return nullptr;
  // The window joins the list only after its constructor has returned, so lookups made during
  // construction do not find it. The list keeps ownership; the returned pointer stays good while
  // the list grows and dies when the window closes.
  windows_.push_back(std::make_unique<GtkWebWindow>(spec, environment_for(spec)));
  return windows_.back().get();
}

Window* GtkWindowSystem::find_window(const std::string& label) {
  auto it = std::ranges::find_if(windows_, [&](const auto& w) { return w->label() == label; });
  return it == windows_.end() ? nullptr : it->get();
}

// A snapshot of borrowed pointers: closing a window leaves its entry dangling.
std::vector<Window*> GtkWindowSystem::windows() {
  std::vector<Window*> all;
  for (auto& window : windows_)
    all.push_back(window.get());
  return all;
}

GtkWebWindow* GtkWindowSystem::window_of(WebKitWebView* view) {
  auto it = std::ranges::find_if(windows_, [&](const auto& w) { return w->view() == view; });
  return it == windows_.end() ? nullptr : it->get();
}

// Deletes the window, so the reference must not be used afterwards.
void GtkWindowSystem::remove(Window& window) {
  std::erase_if(windows_, [&](const auto& w) { return w.get() == &window; });
}

// The event name is encoded as a JSON string here, but the payload goes into the script as it
// stands and must already be valid JSON.
void GtkWindowSystem::emit_to(Window& window, std::string_view event,
                              const std::string& payload_json) {
  window.evaluate_script(event_script(json_text(std::string(event)), payload_json));
}

void GtkWindowSystem::emit_event(const std::string& event, const std::string& payload_json) {
  if (!nlohmann::json::accept(payload_json)) return;  // never run broken text as script
  for (auto& window : windows_)
    emit_to(*window, event, payload_json);
}

void GtkWindowSystem::route(IpcCall call, WebKitWebView* view) {
  GtkWebWindow* window = window_of(view);
  // The label comes from the calling view, not from the message, so a page cannot pose as another
  // window.
  if (window) call.window_label = window->label();
  if (is_host_call(call.command)) {
    std::optional<HostCaller> caller;
    // A view without a window leaves the caller empty; the host call is still passed on to be
    // answered.
    if (window) caller.emplace(HostCaller{.window = *window, .kind = window->kind()});
    return answer_host_call(std::move(call), caller, host_services_);
  }
  // Replies at once, with the command's name; dropping the call would give the page only a general
  // error.
  if (!ipc_handler_) return call.reply(failure("Command " + call.command + " not found"));
  ipc_handler_(std::move(call));
}

void GtkWindowSystem::close_later(const std::string& label) {
  // Outside the request's own handler.
  post_to_main_thread([this, label] {
    // Looked up again when the task runs, since the window may have closed by then; a missing
    // label is ignored. The close handler can still refuse.
    auto it = std::ranges::find_if(windows_, [&](const auto& w) { return w->label() == label; });
    if (it != windows_.end()) (*it)->request_close();
  });
}

void GtkWindowSystem::on_app_request(WebKitURISchemeRequest* request, gpointer data) {
  serve_app_asset(request, static_cast<GtkWindowSystem*>(data)->assets_);
}

void GtkWindowSystem::on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  serve_local_file(request, static_cast<GtkWindowSystem*>(data)->assets_);
}

void GtkWindowSystem::on_ipc_request(WebKitURISchemeRequest* request, gpointer data) {
  static_cast<GtkWindowSystem*>(data)->ipc_.handle(request);
}

void GtkWindowSystem::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                            gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Lumiframe");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), data);
}

// Hands the session the window already built for automation instead of making a new view. Before
// that window exists the label is empty, which no window can have, so the result is null.
WebKitWebView* GtkWindowSystem::on_automation_view(WebKitAutomationSession*, gpointer data) {
  auto& self = *static_cast<GtkWindowSystem*>(data);
  auto* window = static_cast<GtkWebWindow*>(self.find_window(self.automation_label_));
  return window ? window->view() : nullptr;
}

}  // namespace lf::platform::gtk
