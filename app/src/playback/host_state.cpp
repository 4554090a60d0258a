/*
 * Ends timed pauses and queues surface refreshes on the main loop.
 */
#include "playback/host_state.h"

#include "playback/surface_engine.h"

namespace lf {

bool end_expired_pause(UnixHostState& state, std::uint64_t now_ms) {
  // An open-ended pause has no deadline and stays. With a deadline of 5000, a now of 4999 keeps
  // the pause and 5000 ends it.
  if (!state.user_paused || !state.paused_until_ms || now_ms < *state.paused_until_ms) {
    return false;
  }
  state.user_paused = false;
  state.paused_until_ms.reset();
  return true;
}

std::shared_ptr<HostStateHandle> host_state(const AppHandle& app) {
  return app.host;
}

void post_surface_refresh(const AppHandle& app, std::shared_ptr<HostStateHandle> host) {
  if (app.platform == nullptr || app.engine == nullptr) return;
  app.platform->loop.post(
      [app, host = std::move(host)] { app.engine->refresh_wallpaper_surfaces(app, host); });
}

void request_surface_refresh(const AppHandle& app) {
  if (auto host = host_state(app)) post_surface_refresh(app, std::move(host));
}

}  // namespace lf
