/*
 * Copies the platform's displays, in order, into the engine's listed form and has
 * describe_monitors build the result from that list and the primary display's name.
 */
#include "playback/engine_monitors.h"

#include <optional>
#include <string_view>

namespace lf {

namespace {

std::optional<std::string_view> primary_display_name(std::span<const platform::Display> displays) {
  for (const platform::Display& display : displays) {
    if (!display.primary) continue;
    // The first display marked primary decides: if it has no name the result is none, even when a
    // later one is marked too.
    if (display.name.empty()) return std::nullopt;
    // The view points into the caller's displays and must not outlive them.
    return display.name;
  }
  return std::nullopt;
}

}  // namespace

std::vector<MonitorInfo> monitor_infos(std::span<const platform::Display> displays) {
  std::vector<ListedDisplay> listed;
  listed.reserve(displays.size());
  for (const platform::Display& display : displays) {
    listed.push_back(ListedDisplay{.name = display.name,
                                   .x = display.bounds.x,
                                   .y = display.bounds.y,
                                   .width = display.bounds.width,
                                   .height = display.bounds.height});
  }
  return describe_monitors(listed, primary_display_name(displays));
}

}  // namespace lf
