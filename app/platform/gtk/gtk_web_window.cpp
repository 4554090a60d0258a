/*
 * Puts one WebKitWebView in a GtkWindow, set up either as a normal main window or as a
 * click-through wallpaper. The constructor builds the view, configures the window for its kind,
 * connects the signals and only then starts the page load, so the first navigation already passes
 * the policy handler. Signals arrive in static handlers that recover the object from their data
 * pointer. A close request asks the environment first, and an allowed close ends in a callback
 * that may destroy the object. Placement comes in as physical pixels and is divided by the
 * monitor's scale before GTK sees it.
 */
#include "platform/gtk/gtk_web_window.h"

#include <cmath>

#include "platform/origin_policy.h"

namespace lf::platform::gtk {
namespace {

// The caller owns the returned reference; the view takes its own, so the constructor drops this
// one right after creating it.
WebKitSettings* new_view_settings(WindowKind kind) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Wallpapers play without a click.
  if (kind == WindowKind::Wallpaper) {
    webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  }
  return settings;
}

// The scale of the monitor holding a point given in physical pixels; 1 when none does.
int scale_at_physical_point(std::int32_t x, std::int32_t y) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return 1;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    // GDK gives monitor areas in logical pixels, so the edges are multiplied by that monitor's own
    // scale first. A monitor at x 1920, 1280 wide, with scale 2 covers physical x from 3840 up to
    // but not including 6400.
    if (x >= area.x * scale && x < (area.x + area.width) * scale && y >= area.y * scale &&
        y < (area.y + area.height) * scale) {
      return scale;
    }
  }
  return 1;
}

// Joins origin and page with one slash, so "index.html" and "/index.html" give the same address
// and an empty page gives the root.
std::string page_uri(const std::string& page) {
  std::string uri(kAppOrigin);
  uri += '/';
  uri += page.starts_with('/') ? page.substr(1) : page;
  return uri;
}

}  // namespace

GtkWebWindow::GtkWebWindow(const WindowSpec& spec, WebWindowEnvironment environment)
    : spec_(spec),
      environment_(std::move(environment)),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
  WebKitSettings* settings = new_view_settings(spec_.kind);
  // Context, content manager and the automation flag can be set only while the view is
  // constructed, hence g_object_new with properties instead of setters afterwards.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", environment_.context, "user-content-manager",
      environment_.content, "settings", settings, "is-controlled-by-automation",
      environment_.controlled_by_automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  // The container takes over the view's floating reference, so view_ is a borrowed pointer that
  // lives as long as window_ does.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_window_set_title(GTK_WINDOW(window_), spec_.title.c_str());

  if (spec_.kind == WindowKind::Wallpaper) {
    configure_wallpaper();
  } else {
    configure_main();
  }
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete_event), this);
  g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);

  webkit_web_view_load_uri(view_, page_uri(spec_.page).c_str());
  // The view is marked visible even when the window stays hidden; a later show() then has to show
  // only the window.
  gtk_widget_show(GTK_WIDGET(view_));
  if (spec_.visible) show();
}

GtkWebWindow::~GtkWebWindow() {
  // The order matters: the drop target goes while its view still exists, and the handlers carrying
  // this pointer are cut before the destroy, which can itself emit signals.
  drop_target_.reset();
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(window_);
}

void GtkWebWindow::configure_main() {
  auto* window = GTK_WINDOW(window_);
  gtk_window_set_default_size(window, static_cast<gint>(spec_.width),
                              static_cast<gint>(spec_.height));
  GdkGeometry limits{};
  limits.min_width = static_cast<gint>(spec_.min_width);
  limits.min_height = static_cast<gint>(spec_.min_height);
  // The hint flag makes GTK read only the minimum size; the zeroed fields of limits are ignored.
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  drop_target_ = std::make_unique<FileDropTarget>(
      GTK_WIDGET(view_), [this](std::string_view event, const std::vector<std::string>& paths) {
        if (environment_.on_file_drag) environment_.on_file_drag(*this, event, paths);
      });
}

void GtkWebWindow::configure_wallpaper() {
  auto* window = GTK_WINDOW(window_);
  // The type hint must be set before the window is mapped, so this setup runs before the
  // constructor calls show().
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DESKTOP);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_keep_below(window, TRUE);
  gtk_window_stick(window);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_skip_pager_hint(window, TRUE);
  gtk_window_set_accept_focus(window, FALSE);
  gtk_window_set_focus_on_map(window, FALSE);
  gtk_window_set_resizable(window, FALSE);
  // An empty input shape: clicks fall through to the desktop below.
  cairo_region_t* nothing = cairo_region_create();
  gtk_widget_input_shape_combine_region(window_, nothing);
  cairo_region_destroy(nothing);
  place(spec_.placement);
}

void GtkWebWindow::show() {
  gtk_widget_show(window_);
  if (spec_.kind == WindowKind::Wallpaper) {
    // The window manager may reset these on map.
    gtk_window_set_keep_below(GTK_WINDOW(window_), TRUE);
    gtk_window_stick(GTK_WINDOW(window_));
    // Without a window manager nothing honours the hints above, and a window mapped later
    // would cover the main window: put it at the bottom of the stack ourselves.
    if (GdkWindow* surface = gtk_widget_get_window(window_)) gdk_window_lower(surface);
  }
}

void GtkWebWindow::hide() {
  gtk_widget_hide(window_);
}

// Reads the widget's own flag, so a minimised window still counts as visible.
bool GtkWebWindow::is_visible() const {
  return gtk_widget_get_visible(window_);
}

void GtkWebWindow::unminimize() {
  gtk_window_deiconify(GTK_WINDOW(window_));
}

// Presenting also shows a hidden window, but without the restacking that show() does for
// wallpapers.
void GtkWebWindow::focus() {
  gtk_window_present(GTK_WINDOW(window_));
}

void GtkWebWindow::set_fullscreen(bool on) {
  if (on) {
    gtk_window_fullscreen(GTK_WINDOW(window_));
  } else {
    gtk_window_unfullscreen(GTK_WINDOW(window_));
  }
}

void GtkWebWindow::set_always_on_top(bool on) {
  gtk_window_set_keep_above(GTK_WINDOW(window_), on);
}

// An empty appearance returns to the preference captured at start-up; the live property cannot
// serve for that, since an earlier call may have overwritten it.
void GtkWebWindow::set_appearance(std::optional<Appearance> appearance) {
  // GTK has one dark preference for the whole program; WebKit's prefers-color-scheme follows it.
  const bool dark = appearance ? *appearance == Appearance::Dark : environment_.system_prefers_dark;
  GtkSettings* settings = gtk_settings_get_default();
  gboolean current = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &current, nullptr);
  // Setting even the same value restyles every window, a noticeable pause after each save.
  if ((current != FALSE) == dark) return;
  g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

void GtkWebWindow::place(const Rect& physical) {
  spec_.placement = physical;
  // A zero width or height moves and resizes nothing; only the stored placement changes.
  if (physical.width == 0 || physical.height == 0) return;
  // The monitor under the top-left corner sets the scale for size and position alike. A corner on
  // no monitor gives 1, and the values pass through unchanged.
  const int scale = scale_at_physical_point(physical.x, physical.y);
  auto* window = GTK_WINDOW(window_);
  // Rounds to the nearest logical pixel: at scale 2, 3840 becomes 1920 and 3841 becomes 1921.
  const auto logical = [scale](double v) { return static_cast<gint>(std::lround(v / scale)); };
  // GTK sizes a window that is not resizable from its size request, so for a wallpaper the resize
  // below would not be enough.
  gtk_widget_set_size_request(window_, logical(physical.width), logical(physical.height));
  gtk_window_resize(window, logical(physical.width), logical(physical.height));
  gtk_window_move(window, logical(physical.x), logical(physical.y));
}

void GtkWebWindow::evaluate_script(const std::string& script) {
  // Events carry paths and library facts: none for a page that is not ours.
  const char* shown = webkit_web_view_get_uri(view_);
  // Before the view has an address the script is dropped, not queued for later.
  if (!shown || !is_own_page(shown)) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Closes without asking on_close_request. The window system's on_closed deletes this object before
// the call returns, so callers must drop their pointer.
void GtkWebWindow::close() {
  // The window system destroys this object, its members included; nothing may touch it after.
  const auto on_closed = environment_.on_closed;
  on_closed(*this);
}

// With no handler set, the request counts as allowed. The object may be gone when this returns.
void GtkWebWindow::request_close() {
  if (!environment_.on_close_request || environment_.on_close_request(*this)) close();
}

gboolean GtkWebWindow::on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<GtkWebWindow*>(data)->request_close();
  return TRUE;  // the widget is destroyed by our own destructor, if at all
}

// A page calling window.close() can be refused just like the window's close button.
void GtkWebWindow::on_view_close(WebKitWebView*, gpointer data) {
  static_cast<GtkWebWindow*>(data)->request_close();
}

void GtkWebWindow::apply(NavigationVerdict verdict, WebKitPolicyDecision* decision,
                         const char* uri) {
  if (verdict == NavigationVerdict::Follow) return webkit_policy_decision_use(decision);
  // Both remaining verdicts block the view; the external one also hands the address on.
  webkit_policy_decision_ignore(decision);
  if (verdict == NavigationVerdict::OpenExternally && environment_.open_externally) {
    environment_.open_externally(uri);
  }
}

// TRUE tells WebKit the decision has been made here; FALSE leaves it to WebKit's default handler.
gboolean GtkWebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<GtkWebWindow*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      const bool gesture = webkit_navigation_action_is_user_gesture(action);
      self->apply(navigation_request_verdict(uri ? uri : "", gesture), decision, uri);
      return TRUE;
    }
    // New-window requests, such as a link with target=_blank, are dropped without a verdict and
    // are not passed to the external opener.
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const char* uri =
          webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      const bool top = webkit_response_policy_decision_is_main_frame_main_resource(response);
      const NavigationVerdict verdict = navigation_response_verdict(uri ? uri : "", top);
      // Unlike a navigation action, a response to follow is left undecided here, so apply() never
      // calls use() for it.
      if (verdict == NavigationVerdict::Follow) return FALSE;  // WebKit's own handling
      self->apply(verdict, decision, uri);
      return TRUE;
    }
  }
  return FALSE;
}

// Returning TRUE suppresses WebKit's error page. A failed page of ours, or a null address, returns
// FALSE and still gets it.
gboolean GtkWebWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*,
                                      gpointer) {
  // No error page in place of ours for an address we would not show anyway.
  return uri && !is_own_page(uri);
}

}  // namespace lf::platform::gtk
