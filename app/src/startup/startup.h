#pragma once

#include <functional>
#include <string_view>

#include "app_handle.h"
#include "platform/platform_host.h"
#include "platform/window.h"
#include "startup/app_role.h"
#include "startup/startup_context.h"

namespace lf {

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr int kStartupFailureStatus = 101;

// What run() is built from; tests hand in the headless platform.
struct StartupServices {
  platform::PlatformFactory make_platform;
  std::function<StartupContext()> build_context = build_startup_context;
};

// The whole life of the process; returns its exit status. Runs on the main thread.
int run(int argc, char** argv, const StartupServices& services);

// The main window as it is created for the role: the screensaver role loads the screensaver
// page itself rather than switching to it after the first load.
platform::WindowSpec main_window_spec(const platform::WindowSpec& declared, AppRole role);

// Regular policy, then unminimise, show and focus window "main" when it exists. Main thread.
void show_main_window(const AppHandle& app);
// Hides window "main" when it exists, then takes the accessory policy. Main thread.
void hide_main_window(const AppHandle& app);

}  // namespace lf
