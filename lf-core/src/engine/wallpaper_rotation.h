#pragma once

// The "next" and "random" wallpaper steps as changes to a configuration: which assignments move
// on and to which item. Pure functions; the caller reads and writes the stored configuration.

#include <cstdint>
#include <optional>
#include <string>

#include "model/config.h"

namespace lf {

// The "perMonitor" layout with at least one assignment for a single monitor.
bool steps_per_monitor(const Config& config);

// A playlist is switched on and one is chosen: the next step moves the playlist on by one
// instead of changing the assignments.
bool playlist_rotation_active(const Config& config);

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

}  // namespace lf
