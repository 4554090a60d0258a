#pragma once

// The displays of the platform as the engine pass numbers and names them.

#include <span>
#include <vector>

#include "engine/engine_monitor.h"
#include "platform/monitors.h"

namespace lf {

// In list order: ids "DISPLAY-{}" from 1, "显示器 {}" for a display without a name, refresh
// rate 60, HDR support on. The primary display is known by its name: every display with the
// name of the one the platform marks primary is primary; when that one has no name, or none
// is marked, the first display is.
std::vector<EngineMonitor> engine_monitors(std::span<const platform::Display> displays);

}  // namespace lf
