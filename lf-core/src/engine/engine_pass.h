#pragma once

// The decisions of one engine pass, without windows, events or locks: from the configuration,
// the monitor list, what the pass copied out of the host state and the local clock, the
// surface of every monitor, the status snapshot and the assignments in force.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/engine_status.h"
#include "engine/local_clock.h"
#include "engine/monitor_info.h"
#include "engine/pause_policy.h"
#include "engine/surface_state.h"
#include "engine/wallpaper_index.h"
#include "model/config.h"

namespace lf {

// The host-state fields a pass reads, copied out under the lock after an expired timed pause
// was ended.
struct PassHostInput {
  bool user_paused = false;
  std::optional<std::uint64_t> paused_until_ms;  // kept only while user_paused is set
  std::uint64_t rotation_step = 0;
  PowerReadings power;
};

// What one monitor gets from the pass.
struct MonitorPlan {
  // None when the effective assignment list is empty: the monitor's window is to be closed.
  std::optional<SurfaceState> surface;
  std::string surface_json;  // compact text of surface; empty when it could not be written
};

struct EnginePassResult {
  std::vector<Assignment> assignments;  // effective, after the schedule
  std::optional<std::string> active_rule;
  std::vector<MonitorPlan> monitors;  // one per listed monitor, in list order
  EngineStatus status;
};

// The union of the monitor rectangles as [x, y, width, height], width and height at least 1;
// 0, 0, 1920 by 1080 without monitors.
SurfaceRect span_bounds(std::span<const MonitorInfo> monitors);

// The assignment a monitor shows: under perMonitor its own entry, else the first "*" entry;
// under clone and span the first "*" entry; else the first entry. Null only for an empty list.
const Assignment* resolve_assignment(std::span<const Assignment> assignments, LayoutMode layout,
                                     const std::string& monitor_id);

// Pure: reads nothing but its arguments. No process list and no maximised-window signal exist
// here, so the pause decision gets none.
EnginePassResult compute_engine_pass(const Config& config, std::span<const MonitorInfo> monitors,
                                     const PassHostInput& host, const LocalClock& clock);
// The same with the library's items looked up in an index over config.wallpapers, which a
// caller keeps while the configuration stays.
EnginePassResult compute_engine_pass(const Config& config, const WallpaperIndex& library,
                                     std::span<const MonitorInfo> monitors,
                                     const PassHostInput& host, const LocalClock& clock);

}  // namespace lf
