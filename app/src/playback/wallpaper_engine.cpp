/*
 * Each refresh copies what it needs out of the host state, computes a plan per monitor, then
 * creates, moves or closes windows to match and emits surface text that differs from what was last
 * recorded as sent. The results go back into the host state in a second step at the end. Between
 * passes the engine keeps the configuration with its index, and the rectangle each window was last
 * given.
 */
#include "playback/wallpaper_engine.h"

#include <utility>
#include <vector>

#include "commands/command_environment.h"
#include "engine/engine_pass.h"
#include "playback/engine_monitors.h"
#include "playback/host_state.h"
#include "store/folders.h"

namespace lf {

namespace {

// What the pass copies out of the host state at its start.
struct HostCopy {
  PassHostInput input;
  std::map<std::string, std::string> sent_surface_json;
};

// What the pass leaves in the host state at its end.
struct PassOutcome {
  std::map<std::string, SurfaceState> surfaces;
  std::map<std::string, std::string> sent_surface_json;
};

// Ends a pause that has run out before copying, so the pass sees the state as of now_ms and the
// host state itself is updated too. The rest of the pass works on the copy, outside with_state.
HostCopy copy_host_state(HostStateHandle& host, std::uint64_t now_ms) {
  return host.with_state([now_ms](UnixHostState& state) {
    end_expired_pause(state, now_ms);
    HostCopy copy;
    copy.input.user_paused = state.user_paused;
    if (state.user_paused) copy.input.paused_until_ms = state.paused_until_ms;
    copy.input.rotation_step = state.rotation_step;
    copy.input.power = state.power;
    copy.sent_surface_json = state.sent_surface_json;
    return copy;
  });
}

platform::Rect monitor_rect(const MonitorInfo& monitor) {
  return platform::Rect{monitor.x, monitor.y, monitor.w, monitor.h};
}

platform::WindowSpec wallpaper_window_spec(std::size_t position, const MonitorInfo& monitor) {
  platform::WindowSpec spec;
  spec.label = wallpaper_window_label(position);
  spec.title = wallpaper_window_title(position);
  spec.page = wallpaper_page(monitor.id);
  spec.kind = platform::WindowKind::Wallpaper;
  spec.placement = monitor_rect(monitor);
  spec.visible = true;
  return spec;
}

// A monitor with no recorded text counts as changed, so its first surface is sent. With "A"
// recorded, "A" again gives false and "B" gives true.
bool surface_changed(const std::map<std::string, std::string>& sent, const std::string& monitor_id,
                     const std::string& text) {
  const auto last = sent.find(monitor_id);
  return last == sent.end() || last->second != text;
}

}  // namespace

std::string wallpaper_window_label(std::size_t position) {
  return "wallpaper-" + std::to_string(position);
}

std::string wallpaper_window_title(std::size_t position) {
  return "Lumiframe Wallpaper " + std::to_string(position + 1);
}

std::string wallpaper_page(std::string_view monitor_id) {
  return "index.html?mode=wallpaper&monitor=" + std::string(monitor_id);
}

EngineClock EngineClock::system() {
  return EngineClock{.unix_now_ms = [] { return lf::unix_now_ms(); },
                     .local_now = [] { return local_clock_now(); }};
}

WallpaperEngine::WallpaperEngine(EngineClock clock) : clock_(std::move(clock)) {}

const WallpaperEngine::KeptConfig& WallpaperEngine::kept_config(const ConfigStore& store) {
  std::shared_ptr<const Config> loaded = store.load_shared_config();
  // Pointers are compared, not contents. kept_ shares ownership of its document, so a newer
  // document can't turn up at the same address and pass for the old one. The returned reference
  // holds until a later call replaces kept_.
  if (!kept_ || kept_->config != loaded) kept_.emplace(std::move(loaded));
  return *kept_;
}

void WallpaperEngine::refresh_wallpaper_surfaces(const AppHandle& app,
                                                 const std::shared_ptr<HostStateHandle>& host) {
  if (app.platform == nullptr || app.commands == nullptr) return;
  const KeptConfig& kept = kept_config(app.commands->store);
  const Config& config = *kept.config;
  // Without a host the sent texts are empty, so every surface counts as changed.
  const HostCopy before = host ? copy_host_state(*host, clock_.unix_now_ms()) : HostCopy{};
  const LocalClock local = clock_.local_now();
  const std::vector<MonitorInfo> monitors = monitor_infos(app.platform->monitors.list());
  EnginePassResult result =
      compute_engine_pass(config, kept.library, monitors, before.input, local);

  platform::WindowSystem& windows = app.platform->windows;
  PassOutcome outcome;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const MonitorInfo& monitor = monitors[i];
    // Plans are matched to monitors by index, so there must be one for each monitor, in list
    // order.
    MonitorPlan& plan = result.monitors[i];
    const std::string label = wallpaper_window_label(i);
    platform::Window* window = windows.find_window(label);
    if (!plan.surface) {
      if (window) window->close();
      // Nothing is added to the outcome either, so a surface that returns here later counts as
      // new.
      placed_.erase(label);
      continue;
    }
    const platform::Rect rect = monitor_rect(monitor);
    const bool created = window == nullptr;
    if (created) {
      // The spec already carries the rectangle, so a new window needs no place call.
      window = windows.create_window(wallpaper_window_spec(i, monitor));
      if (window == nullptr) continue;  // tried again next pass
    } else if (const auto placed = placed_.find(label);
               placed == placed_.end() || placed->second != rect) {
      window->place(rect);
    }
    placed_[label] = rect;

    // A new window has received none of the earlier events, so its text goes out even when it
    // equals the recorded one.
    const bool changed =
        created || surface_changed(before.sent_surface_json, monitor.id, plan.surface_json);
    if (changed && !plan.surface_json.empty()) {
      windows.emit_event(std::string(kWallpaperStateEvent), plan.surface_json);
    }
    // The text is moved from here, so this has to follow the emit above.
    outcome.sent_surface_json.emplace(monitor.id, std::move(plan.surface_json));
    outcome.surfaces.emplace(monitor.id, std::move(*plan.surface));
  }

  if (!host) return;
  // The maps are replaced whole, which drops the entries of monitors that are gone or show no
  // surface.
  host->with_state([&](UnixHostState& state) {
    state.status = std::move(result.status);
    state.current_assignments = std::move(result.assignments);
    state.surfaces = std::move(outcome.surfaces);
    state.sent_surface_json = std::move(outcome.sent_surface_json);
  });
}

}  // namespace lf
