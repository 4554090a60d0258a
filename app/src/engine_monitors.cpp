/*
 * Converts the platform's displays to the engine's monitors, one for each and in the same order.
 * The primary name is settled before the loop, since each monitor's flag depends on it.
 */
#include "engine_monitors.h"

#include <optional>
#include <string>
#include <string_view>

namespace lf {

namespace {

// The first display marked primary decides: if its name is empty the search ends there, even when
// a later one is marked too.
std::optional<std::string_view> primary_name(std::span<const platform::Display> displays) {
  for (const platform::Display& display : displays) {
    if (!display.primary) continue;
    if (display.name.empty()) return std::nullopt;
    return display.name;
  }
  return std::nullopt;
}

}  // namespace

std::vector<EngineMonitor> engine_monitors(std::span<const platform::Display> displays) {
  const std::optional<std::string_view> primary = primary_name(displays);
  std::vector<EngineMonitor> monitors;
  monitors.reserve(displays.size());
  for (std::size_t i = 0; i < displays.size(); ++i) {
    const platform::Display& display = displays[i];
    const std::string number = std::to_string(i + 1);
    EngineMonitor& monitor = monitors.emplace_back();
    monitor.id = "DISPLAY-" + number;
    monitor.name = display.name.empty() ? "显示器 " + number : display.name;
    monitor.x = display.bounds.x;
    monitor.y = display.bounds.y;
    monitor.w = display.bounds.width;
    monitor.h = display.bounds.height;
    // Without a primary name only index 0 qualifies; with one, two displays sharing that name are
    // both flagged.
    monitor.primary = primary ? monitor.name == *primary : i == 0;
  }
  return monitors;
}

}  // namespace lf
