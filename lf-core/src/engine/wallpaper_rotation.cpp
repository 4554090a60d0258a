/*
 * Moves the configured assignments on to another wallpaper, in sequence or at random, by editing
 * the Config in place. Both entry points leave an empty library alone; otherwise they step each
 * assignment separately when steps_per_monitor holds, or change just the first one from a common
 * starting id. The random path takes its seed from the caller, which can build it with
 * random_seed_base.
 */
#include "engine/wallpaper_rotation.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "engine/library_steps.h"

namespace lf {

namespace {

constexpr std::uint64_t kSecondsMultiplier = 0x9e3779b1;

// A given current id takes precedence over the configured one; with neither, the step starts from
// no id.
std::optional<std::string> start_id(const Config& config, std::optional<std::string> current_id) {
  if (current_id) return current_id;
  if (!config.assignments.empty()) return config.assignments.front().wallpaperId;
  return std::nullopt;
}

// The first assignment takes the id; without assignments it becomes the only one, for every
// monitor.
void assign_first(Config& config, std::string wallpaper_id) {
  if (config.assignments.empty()) {
    config.assignments.push_back(Assignment{"*", std::move(wallpaper_id), FitMode::Cover});
  } else {
    config.assignments.front().wallpaperId = std::move(wallpaper_id);
  }
}

std::optional<std::string> random_pick_for(std::span<const WallpaperItem> library,
                                           const Assignment& assignment,
                                           std::span<const std::string> chosen, std::uint64_t k,
                                           std::uint64_t seed_base) {
  std::vector<std::string> candidates;
  LibraryCursor cursor(library);
  while (auto id = next_candidate_id(cursor, assignment, chosen))
    candidates.push_back(std::move(*id));
  if (candidates.size() == 1) return candidates.front();
  if (candidates.size() > 1) {
    // Including k gives each monitor its own draw: k = 0 adds two steps of kGoldenGamma and k = 1
    // adds three. Unsigned overflow wraps and is harmless here.
    const std::uint64_t z = seed_base + (k + 2) * kGoldenGamma;
    return candidates[splitmix64_mix(z) % candidates.size()];
  }
  // With no candidate left, the pick ignores `chosen`, so two monitors may end up with the same
  // wallpaper.
  return pick_random_other_id(library, assignment.wallpaperId, seed_base + (k + 1) * kGoldenGamma);
}

}  // namespace

// Under perMonitor, a list that holds only "*" entries, or none, is still stepped as one.
bool steps_per_monitor(const Config& config) {
  return config.layout == LayoutMode::PerMonitor &&
         std::ranges::any_of(config.assignments,
                             [](const Assignment& a) { return a.monitorId != "*"; });
}

bool playlist_rotation_active(const Config& config) {
  return config.schedule.playlistEnabled && config.schedule.activePlaylistId.has_value();
}

// All arithmetic is unsigned, so large counters and negative seconds wrap in a defined way.
std::uint64_t random_seed_base(std::uint64_t counter, std::int64_t local_seconds) {
  return (counter * kGoldenGamma) ^
         (static_cast<std::uint64_t>(local_seconds) * kSecondsMultiplier);
}

void assign_next_wallpaper(Config& config, std::optional<std::string> current_id) {
  // The results of next_wallpaper_id are dereferenced unchecked below, which relies on the library
  // not being empty.
  if (config.wallpapers.empty()) return;
  if (steps_per_monitor(config)) {
    for (Assignment& assignment : config.assignments) {
      assignment.wallpaperId = *next_wallpaper_id(config.wallpapers, assignment.wallpaperId);
    }
    return;
  }
  const auto start = start_id(config, std::move(current_id));
  assign_first(config, *next_wallpaper_id(config.wallpapers, start));
}

void assign_random_wallpapers(Config& config, std::optional<std::string> current_id,
                              std::uint64_t seed_base) {
  if (config.wallpapers.empty()) return;
  if (steps_per_monitor(config)) {
    std::vector<std::string> chosen;
    for (std::uint64_t k = 0; k < config.assignments.size(); ++k) {
      Assignment& assignment = config.assignments[k];
      auto pick = random_pick_for(config.wallpapers, assignment, chosen, k, seed_base);
      // Without a pick the assignment keeps its wallpaper, and that id is not added to `chosen`.
      if (!pick) continue;
      // The id is copied into `chosen` before the move below empties it; later monitors' candidate
      // searches receive this list.
      chosen.push_back(*pick);
      assignment.wallpaperId = std::move(*pick);
    }
    return;
  }
  const auto start = start_id(config, std::move(current_id));
  assign_first(config, *pick_random_other_id(config.wallpapers, start, seed_base));
}

}  // namespace lf
