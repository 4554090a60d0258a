#pragma once

// Stepping the wallpapers from the tray and the commands: the next library item, or a random
// other one. Each copies what it needs from the host state and releases it before one
// read-modify-write of config.json under both configuration locks, then posts a surface refresh.
// Failures are swallowed: a lock file that can't be taken changes nothing, and the refresh is
// posted all the same.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_handle.h"
#include "engine/local_clock.h"
#include "model/config.h"
#include "playback/host_state.h"

namespace lf {

using LocalClockSource = std::function<LocalClock()>;

// The "perMonitor" layout with at least one assignment for a single monitor.
bool steps_per_monitor(const Config& config);

// The random pick's seed: counter × golden gamma XOR local seconds × 0x9e3779b1, wrapping.
std::uint64_t random_seed_base(std::uint64_t counter, std::int64_t local_seconds);

// The assignments moved on to the next library item: each its own under the per-monitor
// layout, else the first one (or a new "*" cover assignment) after the current id. The current
// id is what the last pass played; none falls back to the first assignment's wallpaper. An
// empty library changes nothing.
void assign_next_wallpaper(Config& config, std::optional<std::string> current_id);

// The same with seeded random picks: under the per-monitor layout every assignment gets an
// item differing from its own and from those picked before it, while the library has one.
void assign_random_wallpapers(Config& config, std::optional<std::string> current_id,
                              std::uint64_t seed_base);

// With an active playlist only moves the playlist on by one step; config.json is untouched.
void next_wallpaper(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host);

// Ignores playlists. The clock gives the local seconds mixed into the seed.
void random_wallpaper(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host,
                      const LocalClockSource& clock = local_clock_now);

}  // namespace lf
