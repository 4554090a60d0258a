#include "playback/library_actions.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "commands/command_environment.h"
#include "engine/library_steps.h"
#include "store/config_store.h"

namespace lf {

namespace {

constexpr std::uint64_t kSecondsMultiplier = 0x9e3779b1;

// The wallpaper the last pass played first.
std::optional<std::string> current_wallpaper_id(const UnixHostState& state) {
  if (state.current_assignments.empty()) return std::nullopt;
  return state.current_assignments.front().wallpaperId;
}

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

bool playlist_active(const Config& config) {
  return config.schedule.playlistEnabled && config.schedule.activePlaylistId.has_value();
}

// One read-modify-write of config.json; written back whether or not anything changed.
template <class Change>
void update_stored_config(const AppHandle& app, Change&& change) {
  if (app.commands == nullptr) return;
  const ConfigStore& store = app.commands->store;
  auto lock = store.lock();
  if (!lock) return;
  Config config = store.read_config_file(*lock);
  std::forward<Change>(change)(config);
  (void)store.write_config_json(config, *lock);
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
    const std::uint64_t z = seed_base + (k + 2) * kGoldenGamma;
    return candidates[splitmix64_mix(z) % candidates.size()];
  }
  return pick_random_other_id(library, assignment.wallpaperId, seed_base + (k + 1) * kGoldenGamma);
}

}  // namespace

bool steps_per_monitor(const Config& config) {
  return config.layout == LayoutMode::PerMonitor &&
         std::ranges::any_of(config.assignments,
                             [](const Assignment& a) { return a.monitorId != "*"; });
}

std::uint64_t random_seed_base(std::uint64_t counter, std::int64_t local_seconds) {
  return (counter * kGoldenGamma) ^
         (static_cast<std::uint64_t>(local_seconds) * kSecondsMultiplier);
}

void assign_next_wallpaper(Config& config, std::optional<std::string> current_id) {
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
      if (!pick) continue;
      chosen.push_back(*pick);
      assignment.wallpaperId = std::move(*pick);
    }
    return;
  }
  const auto start = start_id(config, std::move(current_id));
  assign_first(config, *pick_random_other_id(config.wallpapers, start, seed_base));
}

void next_wallpaper(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host) {
  if (app.commands != nullptr && playlist_active(app.commands->store.load_config())) {
    host->with_state([](UnixHostState& state) { ++state.rotation_step; });
    post_surface_refresh(app, host);
    return;
  }
  auto current_id = host->with_state(current_wallpaper_id);
  update_stored_config(app, [&](Config& config) { assign_next_wallpaper(config, current_id); });
  post_surface_refresh(app, host);
}

void random_wallpaper(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host,
                      const LocalClockSource& clock) {
  const auto [counter, current_id] = host->with_state([](UnixHostState& state) {
    return std::pair(++state.random_counter, current_wallpaper_id(state));
  });
  const std::uint64_t seed_base = random_seed_base(counter, clock().local_seconds);
  update_stored_config(
      app, [&](Config& config) { assign_random_wallpapers(config, current_id, seed_base); });
  post_surface_refresh(app, host);
}

}  // namespace lf
