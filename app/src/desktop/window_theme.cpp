/*
 * Maps the UI theme to a window appearance and sets it on the window found as "main".
 * apply_window_theme only posts that work to the platform's loop, where the window is looked up
 * when the task runs.
 */
#include "desktop/window_theme.h"

namespace lf {

std::optional<platform::Appearance> window_appearance(UiTheme theme) {
  switch (theme) {
    case UiTheme::Dark:
      return platform::Appearance::Dark;
    case UiTheme::Light:
    case UiTheme::Eyecare:
      return platform::Appearance::Light;
    case UiTheme::System:
      break;
  }
  return std::nullopt;
}

void set_main_window_theme(platform::WindowSystem& windows, UiTheme theme) {
  if (platform::Window* main = windows.find_window("main")) {
    main->set_appearance(window_appearance(theme));
  }
}

void apply_window_theme(const AppHandle& app, UiTheme theme) {
  if (app.platform == nullptr) return;
  platform::WindowSystem& windows = app.platform->windows;
  // The window system is captured by reference, so it must outlive the posted task; the theme is
  // copied.
  app.platform->loop.post([&windows, theme] { set_main_window_theme(windows, theme); });
}

}  // namespace lf
