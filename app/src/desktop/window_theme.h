#pragma once

#include <optional>

#include "app_handle.h"
#include "model/settings.h"
#include "platform/window.h"
#include "platform/window_system.h"

namespace lf {

// dark: Dark; light and eyecare: Light; system: none (follow the system).
std::optional<platform::Appearance> window_appearance(UiTheme theme);

// Sets the appearance of the window "main", when there is one. Main thread only.
void set_main_window_theme(platform::WindowSystem& windows, UiTheme theme);

// set_main_window_theme, posted to the main thread; callable from any thread, returns at once.
// Does nothing without a platform.
void apply_window_theme(const AppHandle& app, UiTheme theme);

}  // namespace lf
