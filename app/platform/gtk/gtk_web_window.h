#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/file_drop.h"
#include "platform/navigation_policy.h"
#include "platform/window.h"

namespace lf::platform::gtk {

// What a window needs from the window system that made it.
struct WebWindowEnvironment {
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  bool controlled_by_automation = false;  // this view is the one a WebDriver session drives
  bool system_prefers_dark = false;       // GTK's dark preference at start-up
  // A close request from the user or the page; true lets the window close.
  std::function<bool(Window&)> on_close_request;
  // The window is gone (closed or destroyed); the window system drops its entry.
  std::function<void(Window&)> on_closed;
  // Files dragged onto a main window, as page events.
  std::function<void(Window&, std::string_view event, const std::vector<std::string>& paths)>
      on_file_drag;
  // An address the view refused to show but the system's handler should open.
  std::function<void(const std::string& uri)> open_externally;
};

// A GtkWindow holding one WebKitWebView on a page of the app scheme. It never leaves our pages
// (navigation_policy.h), opens no new windows, and runs scripts only while it shows one of them.
class GtkWebWindow final : public Window {
 public:
  GtkWebWindow(const WindowSpec& spec, WebWindowEnvironment environment);
  GtkWebWindow(const GtkWebWindow&) = delete;
  GtkWebWindow& operator=(const GtkWebWindow&) = delete;
  ~GtkWebWindow() override;

  const std::string& label() const override { return spec_.label; }
  WindowKind kind() const { return spec_.kind; }
  void show() override;
  void hide() override;
  bool is_visible() const override;
  void unminimize() override;
  void focus() override;
  void set_fullscreen(bool on) override;
  void set_always_on_top(bool on) override;
  void set_appearance(std::optional<Appearance> appearance) override;
  void place(const Rect& physical) override;
  void evaluate_script(const std::string& script) override;
  void close() override;

  // Runs the close handler as the close button does; closes when it allows.
  void request_close();
  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  WebKitWebView* view() const { return view_; }

 private:
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer);
  static void on_view_close(WebKitWebView*, gpointer);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer);
  void apply(NavigationVerdict verdict, WebKitPolicyDecision* decision, const char* uri);
  void configure_main();
  void configure_wallpaper();

  WindowSpec spec_;
  WebWindowEnvironment environment_;
  GtkWidget* window_;
  WebKitWebView* view_;
  std::unique_ptr<FileDropTarget> drop_target_;
};

}  // namespace lf::platform::gtk
