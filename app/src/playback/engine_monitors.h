#pragma once

// The displays of the platform as the engine and the commands number and name them.

#include <span>
#include <vector>

#include "engine/monitor_info.h"
#include "platform/monitors.h"

namespace lf {

// In list order: ids "DISPLAY-{}" from 1, "显示器 {}" for a display without a name, refresh
// rate 60, HDR support on; the primary display is the one named like the display the platform
// marks primary, else the first.
std::vector<MonitorInfo> monitor_infos(std::span<const platform::Display> displays);

}  // namespace lf
