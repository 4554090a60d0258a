/*
 * Changes which wallpaper is shown by editing the stored configuration or moving the playlist
 * step, then posts a refresh that applies it. The host lock is always released before the
 * configuration is locked.
 */
#include "playback/library_actions.h"

#include <optional>
#include <string>
#include <utility>

#include "commands/command_environment.h"
#include "engine/wallpaper_rotation.h"
#include "store/config_store.h"

namespace lf {

namespace {

// The wallpaper the last pass played first.
std::optional<std::string> current_wallpaper_id(const UnixHostState& state) {
  if (state.current_assignments.empty()) return std::nullopt;
  return state.current_assignments.front().wallpaperId;
}

// One read-modify-write of config.json; written back whether or not anything changed.
template <class Change>
void update_stored_config(const AppHandle& app, Change&& change) {
  if (app.commands == nullptr) return;
  const ConfigStore& store = app.commands->store;
  // Held from the read to the write, so another holder of this lock can't change the file in
  // between and have its edit overwritten.
  auto lock = store.lock();
  if (!lock) return;
  Config config = store.read_config_file(*lock);
  std::forward<Change>(change)(config);
  (void)store.write_config_json(config, *lock);
}

}  // namespace

void next_wallpaper(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host) {
  if (app.commands != nullptr && playlist_rotation_active(app.commands->store.load_config())) {
    host->with_state([](UnixHostState& state) { ++state.rotation_step; });
    post_surface_refresh(app, host);
    return;
  }
  // None before a pass has played anything; otherwise the first assignment stands for all
  // monitors.
  auto current_id = host->with_state(current_wallpaper_id);
  update_stored_config(app, [&](Config& config) { assign_next_wallpaper(config, current_id); });
  post_surface_refresh(app, host);
}

void random_wallpaper(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host,
                      const LocalClockSource& clock) {
  // Raising the counter and reading it under one lock gives concurrent calls different values. It
  // starts at 1, so the first call uses 2.
  const auto [counter, current_id] = host->with_state([](UnixHostState& state) {
    return std::pair(++state.random_counter, current_wallpaper_id(state));
  });
  const std::uint64_t seed_base = random_seed_base(counter, clock().local_seconds);
  update_stored_config(
      app, [&](Config& config) { assign_random_wallpapers(config, current_id, seed_base); });
  post_surface_refresh(app, host);
}

}  // namespace lf
