/*
 * Numbers the listed displays from 1 and builds one monitor record for each, leaving the refresh
 * rate and HDR support at their defaults.
 */
#include "engine/monitor_info.h"

namespace lf {

std::string monitor_id(std::size_t position) {
  return "DISPLAY-" + std::to_string(position);
}

std::vector<MonitorInfo> describe_monitors(std::span<const ListedDisplay> displays,
                                           std::optional<std::string_view> primary_name) {
  std::vector<MonitorInfo> monitors;
  monitors.reserve(displays.size());
  for (std::size_t i = 0; i < displays.size(); ++i) {
    const ListedDisplay& display = displays[i];
    const std::size_t position = i + 1;
    MonitorInfo info;
    info.id = monitor_id(position);
    info.name = display.name.empty() ? "显示器 " + std::to_string(position) : display.name;
    info.x = display.x;
    info.y = display.y;
    info.w = display.width;
    info.h = display.height;
    // Compares the final name, after the substitute for an empty one was filled in, so an unnamed
    // display can match only by its generated name.
    info.primary = primary_name ? info.name == *primary_name : i == 0;
    monitors.push_back(std::move(info));
  }
  return monitors;
}

}  // namespace lf
