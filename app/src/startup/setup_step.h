#pragma once

// The step that runs once on the main thread when the event loop starts, and the tray menu's
// handler.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app_handle.h"
#include "playback/host_state.h"

namespace lf {

// The page of the main window in the screensaver role.
inline constexpr std::string_view kScreensaverPage = "index.html?mode=screensaver";

using WatcherStarter =
    std::function<void(const AppHandle& app, std::shared_ptr<HostStateHandle> host)>;

struct SetupEnvironment {
  std::shared_ptr<HostStateHandle> host;
  bool screensaver = false;
  bool engine = false;
  // Starts the system watcher; none: no watcher.
  WatcherStarter start_watcher;
};

// Applies the saved theme to the main window. The screensaver turns the main window into the
// screensaver page and stops there; the other roles build the tray, start the watcher when the
// tray exists, refresh the wallpapers once, and the engine role hides the main window. Never
// fails. Main thread.
void setup_app(const AppHandle& app, const SetupEnvironment& env);

// A tray menu choice by its exact id; an id it doesn't know does nothing. Main thread.
void on_tray_menu_event(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host,
                        const std::string& id);

}  // namespace lf
