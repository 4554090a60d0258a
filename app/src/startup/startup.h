#pragma once

#include <functional>
#include <string_view>

#include "app_handle.h"
#include "platform/platform_host.h"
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

// Regular policy, then unminimise, show and focus window "main" when it exists. Main thread.
void show_main_window(const AppHandle& app);
// Hides window "main" when it exists, then takes the accessory policy. Main thread.
void hide_main_window(const AppHandle& app);

}  // namespace lf
