/*
 * Brings the app up when the event loop starts and carries out tray menu choices. setup_app
 * registers on_tray_menu_event as the tray's callback; pause choices change the host state and
 * then run an engine pass, so the new state shows at once. The app handle's platform, command
 * environment and engine may each be absent during setup, and the steps that need them are then
 * skipped.
 */
#include "startup/setup_step.h"

#include "commands/command_environment.h"
#include "desktop/tray_menu.h"
#include "desktop/window_theme.h"
#include "playback/library_actions.h"
#include "playback/surface_engine.h"
#include "startup/startup.h"
#include "store/config_store.h"
#include "store/folders.h"

namespace lf {
namespace {

// Without a command environment the default Config is used, so the theme step still has a value.
Config load_config(const AppHandle& app) {
  return app.commands ? app.commands->store.load_config() : Config{};
}

// The tray's own changes are made on the main thread, so the pass runs right away.
void refresh_now(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host) {
  if (app.engine) app.engine->refresh_wallpaper_surfaces(app, host);
}

void become_screensaver(const AppHandle& app) {
  platform::Window* main = app.platform->windows.find_window(std::string(kMainWindowLabel));
  if (!main) return;
  main->set_fullscreen(true);
  main->set_always_on_top(true);
}

// The change is applied before the pass, which reads the pause from the host state. Without a host
// the pass still runs.
template <class Change>
void change_pause(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host,
                  Change&& change) {
  if (host) host->with_state(std::forward<Change>(change));
  refresh_now(app, host);
}

}  // namespace

void setup_app(const AppHandle& app, const SetupEnvironment& env) {
  if (app.platform == nullptr) return;
  const Config config = load_config(app);
  // Comes before the screensaver branch, so the theme is applied in all roles.
  set_main_window_theme(app.platform->windows, config.settings.uiTheme);
  if (env.screensaver) {
    become_screensaver(app);
    return;
  }
  const bool tray_built = app.platform->tray.build(
      tray_spec(),
      [app, host = env.host](const std::string& id) { on_tray_menu_event(app, host, id); });
  // A tray that fails to build costs the watcher, but the wallpapers are still refreshed.
  if (tray_built && env.start_watcher) env.start_watcher(app, env.host);
  refresh_now(app, env.host);
  if (env.engine) hide_main_window(app);
}

void on_tray_menu_event(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host,
                        const std::string& id) {
  const auto choice = tray_choice_of(id);
  if (!choice) return;
  switch (choice->action) {
    case TrayAction::ShowMainWindow:
      show_main_window(app);
      break;
    case TrayAction::NextWallpaper:
      if (host) next_wallpaper(app, host);
      break;
    case TrayAction::RandomWallpaper:
      if (host) random_wallpaper(app, host);
      break;
    case TrayAction::TogglePause:
      change_pause(app, host, [](UnixHostState& state) { toggle_user_pause(state); });
      break;
    case TrayAction::TimedPause:
      change_pause(app, host,
                   [minutes = choice->minutes, now = unix_now_ms()](UnixHostState& state) {
                     start_timed_pause(state, minutes, now);
                   });
      break;
    case TrayAction::Quit:
      app.platform->loop.quit(0);
      break;
  }
}

}  // namespace lf
