/*
 * Ties the shared web context, the services pages can call and the open windows into one object.
 * The two handlers are consulted at the moment of a call or close request, so they can be set
 * after windows exist and replaced later. Members are initialised in the order they are declared,
 * and some are built from earlier ones, so reordering them changes what the constructor may use.
 */
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/asset_source.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_dialogs.h"
#include "platform/gtk/gtk_web_window.h"
#include "platform/gtk/ipc_scheme.h"
#include "platform/host_calls.h"
#include "platform/opener.h"
#include "platform/window_system.h"

namespace lf::platform::gtk {

// One WebKitWebContext with the app, asset and ipc schemes and the page scripts, and the
// windows showing its pages. Main thread.
class GtkWindowSystem final : public WindowSystem {
 public:
  GtkWindowSystem(AssetSource assets, Opener& opener);
  GtkWindowSystem(const GtkWindowSystem&) = delete;
  GtkWindowSystem& operator=(const GtkWindowSystem&) = delete;
  ~GtkWindowSystem() override;

  // The system owns the window; the pointer returned is borrowed.
  Window* create_window(const WindowSpec& spec) override;
  Window* find_window(const std::string& label) override;
  std::vector<Window*> windows() override;
  void emit_event(const std::string& event, const std::string& payload_json) override;
  // Until a handler is set, calls other than host calls are answered with a "not found" error.
  void set_ipc_handler(IpcHandler handler) override { ipc_handler_ = std::move(handler); }
  // Returning false keeps the window open; without a handler every close request is granted.
  void set_close_handler(std::function<bool(Window&)> handler) override {
    close_handler_ = std::move(handler);
  }

 private:
  void register_schemes();
  void add_page_scripts(const std::string& launch_secret);
  WebWindowEnvironment environment_for(const WindowSpec& spec);
  GtkWebWindow* window_of(WebKitWebView* view);
  void remove(Window& window);
  void route(IpcCall call, WebKitWebView* view);
  void close_later(const std::string& label);
  void emit_to(Window& window, std::string_view event, const std::string& payload_json);

  // WebKit takes plain C callbacks, so these are static and receive the object through the
  // pointer.
  static void on_app_request(WebKitURISchemeRequest*, gpointer);
  static void on_asset_request(WebKitURISchemeRequest*, gpointer);
  static void on_ipc_request(WebKitURISchemeRequest*, gpointer);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession*, gpointer);
  static WebKitWebView* on_automation_view(WebKitAutomationSession*, gpointer);

  AssetSource assets_;
  GtkDialogs dialogs_;
  // Built with dialogs_, so it must stay below it.
  HostServices host_services_;
  const bool automation_;
  const bool system_prefers_dark_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_;
  const std::string launch_secret_;  // only in the page scripts of our own top frames
  // Gets a copy of launch_secret_, which therefore has to be declared first.
  IpcScheme ipc_;
  // Erasing an entry destroys its GTK window.
  std::vector<std::unique_ptr<GtkWebWindow>> windows_;
  std::string automation_label_;  // the window a WebDriver session drives
  IpcHandler ipc_handler_;
  std::function<bool(Window&)> close_handler_;
};

}  // namespace lf::platform::gtk
