/*
 * Turns the configuration, the monitor list and the copied host state into one surface plan and
 * one status entry per monitor. The schedule is evaluated first, because its assignments, not the
 * configured ones, are what the monitors are resolved against. One pause decision is then taken
 * for the whole desktop, and a final loop combines both for each monitor. Plans, status entries
 * and pause entries all follow the order of the monitor list, so one index fits them all.
 */
#include "engine/engine_pass.h"

#include <algorithm>
#include <limits>

#include "engine/scheduler.h"

namespace lf {

namespace {

constexpr std::uint32_t kFallbackSpanWidth = 1920;
constexpr std::uint32_t kFallbackSpanHeight = 1080;

// One entry per monitor in list order, which is what lets the pass read the pause decision by the
// monitor's own index.
SystemSnapshot system_snapshot(std::span<const MonitorInfo> monitors) {
  SystemSnapshot snapshot;
  snapshot.monitors.reserve(monitors.size());
  for (const MonitorInfo& monitor : monitors) {
    snapshot.monitors.push_back(MonitorSnapshot{.monitor_id = monitor.id});
  }
  return snapshot;
}

// Clamping happens in 64 bits before the narrowing cast, so a huge union saturates instead of
// wrapping, and equal edges give 1.
std::uint32_t clamped_extent(std::int64_t low, std::int64_t high) {
  const std::int64_t extent =
      std::clamp<std::int64_t>(high - low, 1, std::numeric_limits<std::uint32_t>::max());
  return static_cast<std::uint32_t>(extent);
}

// Copies only what the monitor itself tells; the wallpaper, the state text and the HDR activity
// depend on the assignment and are set later in the pass.
MonitorStatus monitor_status(const MonitorInfo& monitor) {
  MonitorStatus status;
  status.id = monitor.id;
  status.name = monitor.name;
  status.x = monitor.x;
  status.y = monitor.y;
  status.w = monitor.w;
  status.h = monitor.h;
  status.refreshHz = monitor.refreshHz;
  status.primary = monitor.primary;
  status.hdrSupported = monitor.hdrSupported;
  return status;
}

// Holds references apart from the span, so it must not outlive the pass that builds it.
struct PassContext {
  const Config& config;
  const WallpaperIndex& library;
  const PauseDecision& pause;
  SurfaceRect span;
};

// An assignment whose wallpaper is not in the library still produces a surface, only without an
// item, and the status then names the missing wallpaper instead of the playback state.
MonitorPlan plan_monitor(const PassContext& pass, const MonitorInfo& monitor,
                         const MonitorPause& pause, const Assignment& assignment,
                         MonitorStatus& status) {
  const Settings& settings = pass.config.settings;
  const WallpaperItem* item = pass.library.find(assignment.wallpaperId);
  status.wallpaperId = assignment.wallpaperId;
  status.state = item ? std::string(playback_state_text(pause.reason)) : "壁纸不存在";
  status.hdrActive = settings.hdr && monitor.hdrSupported;

  MonitorPlan plan;
  SurfaceState& surface = plan.surface.emplace();
  surface.monitorId = monitor.id;
  if (item) surface.item = *item;
  surface.fit = assignment.fit;
  surface.layout = pass.config.layout;
  surface.paused = pause.paused();
  // Taken from the pause decision rather than the settings, so that the reduction on battery
  // reaches the surface.
  surface.fpsCap = pass.pause.fps_cap;
  surface.muted = pause.muted;
  surface.volume = settings.volume;
  surface.mouseParallax = settings.mouseParallax;
  surface.audioReactive = settings.audioReactive;
  surface.spanBounds = pass.span;
  surface.monitorRect = surface_rect(monitor.x, monitor.y, monitor.w, monitor.h);
  // A failed write may leave part of the text behind; clearing it keeps the rule that an empty
  // text means not written.
  if (!write_surface_state_json(surface, plan.surface_json)) plan.surface_json.clear();
  return plan;
}

}  // namespace

SurfaceRect span_bounds(std::span<const MonitorInfo> monitors) {
  if (monitors.empty()) return surface_rect(0, 0, kFallbackSpanWidth, kFallbackSpanHeight);
  // The edges start inverted so that the first monitor replaces all four. Monitors at x -1920 with
  // width 1920 and at x 0 with width 2560 give left -1920, right 2560 and a width of 4480.
  std::int64_t left = std::numeric_limits<std::int64_t>::max();
  std::int64_t top = std::numeric_limits<std::int64_t>::max();
  std::int64_t right = std::numeric_limits<std::int64_t>::min();
  std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
  for (const MonitorInfo& monitor : monitors) {
    left = std::min<std::int64_t>(left, monitor.x);
    top = std::min<std::int64_t>(top, monitor.y);
    // Widened before the addition, since a 32-bit sum of position and size could overflow.
    right = std::max<std::int64_t>(right, std::int64_t{monitor.x} + monitor.w);
    bottom = std::max<std::int64_t>(bottom, std::int64_t{monitor.y} + monitor.h);
  }
  return surface_rect(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                      clamped_extent(left, right), clamped_extent(top, bottom));
}

const Assignment* resolve_assignment(std::span<const Assignment> assignments, LayoutMode layout,
                                     const std::string& monitor_id) {
  if (assignments.empty()) return nullptr;
  const auto with_id = [&](std::string_view id) -> const Assignment* {
    const auto found = std::ranges::find(assignments, id, &Assignment::monitorId);
    return found == assignments.end() ? nullptr : &*found;
  };
  if (layout == LayoutMode::PerMonitor) {
    if (const Assignment* own = with_id(monitor_id)) return own;
  }
  if (const Assignment* every = with_id("*")) return every;
  return &assignments.front();
}

// Builds an index for this one call.
EnginePassResult compute_engine_pass(const Config& config, std::span<const MonitorInfo> monitors,
                                     const PassHostInput& host, const LocalClock& clock) {
  return compute_engine_pass(config, WallpaperIndex(config.wallpapers), monitors, host, clock);
}

EnginePassResult compute_engine_pass(const Config& config, const WallpaperIndex& library,
                                     std::span<const MonitorInfo> monitors,
                                     const PassHostInput& host, const LocalClock& clock) {
  EnginePassResult result;
  ScheduleDecision schedule = evaluate_schedule(config, library, config.layout, config.assignments,
                                                clock, host.rotation_step);
  result.assignments = std::move(schedule.assignments);
  result.active_rule = std::move(schedule.reason);

  const PauseDecision pause =
      decide_pause(config.settings, host.user_paused, host.power, system_snapshot(monitors));
  const PassContext pass{config, library, pause, span_bounds(monitors)};

  EngineStatus& status = result.status;
  status.paused = host.user_paused;
  // A deadline is passed on only during a user pause, so a stale one never shows.
  if (host.user_paused) status.pausedUntilMs = host.paused_until_ms;
  status.activeRule = result.active_rule;
  status.policyNote = pause.policy_note;
  status.monitors.reserve(monitors.size());
  result.monitors.reserve(monitors.size());

  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const MonitorInfo& monitor = monitors[i];
    MonitorStatus& monitor_state = status.monitors.emplace_back(monitor_status(monitor));
    const Assignment* assignment =
        resolve_assignment(result.assignments, config.layout, monitor.id);
    // The empty plan is still appended, otherwise later plans would slip to the wrong monitor.
    if (assignment == nullptr) {
      monitor_state.state = "未设置";
      result.monitors.emplace_back();
      continue;
    }
    result.monitors.push_back(
        plan_monitor(pass, monitor, pause.monitors[i], *assignment, monitor_state));
  }
  return result;
}

}  // namespace lf
