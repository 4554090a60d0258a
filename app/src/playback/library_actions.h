#pragma once

// Stepping the wallpapers from the tray and the commands: the next library item, or a random
// other one (engine/wallpaper_rotation). Each copies what it needs from the host state and
// releases it before one read-modify-write of config.json under both configuration locks, then
// posts a surface refresh. Failures are swallowed: a lock file that can't be taken changes
// nothing, and the refresh is posted all the same.

#include <functional>
#include <memory>

#include "app_handle.h"
#include "engine/local_clock.h"
#include "playback/host_state.h"

namespace lf {

using LocalClockSource = std::function<LocalClock()>;

// With an active playlist only moves the playlist on by one step; config.json is untouched.
void next_wallpaper(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host);

// Ignores playlists. The clock gives the local seconds mixed into the seed.
void random_wallpaper(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host,
                      const LocalClockSource& clock = local_clock_now);

}  // namespace lf
