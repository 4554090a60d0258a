#pragma once

// The engine's view of the monitors: one record per display, in the order the windowing layer
// lists them, numbered from 1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

struct MonitorInfo {
  static constexpr std::string_view json_name = "MonitorInfo";

  std::string id;  // "DISPLAY-{}" with the 1-based list position
  std::string name;
  std::int32_t x = 0;  // top-left corner in physical pixels
  std::int32_t y = 0;
  std::uint32_t w = 0;  // size in physical pixels
  std::uint32_t h = 0;
  std::uint32_t refreshHz = 60;
  bool primary = false;
  bool hdrSupported = true;

  template <class V>
  static void fields(V& v) {
    v.field("id", &MonitorInfo::id);
    v.field("name", &MonitorInfo::name);
    v.field("x", &MonitorInfo::x);
    v.field("y", &MonitorInfo::y);
    v.field("w", &MonitorInfo::w);
    v.field("h", &MonitorInfo::h);
    v.field("refreshHz", &MonitorInfo::refreshHz);
    v.field("primary", &MonitorInfo::primary);
    v.field("hdrSupported", &MonitorInfo::hdrSupported);
  }
  bool operator==(const MonitorInfo&) const = default;
};

// One display as the windowing layer reports it.
struct ListedDisplay {
  std::string name;  // empty when the display has none
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// "DISPLAY-{}".
std::string monitor_id(std::size_t position);

// A display without a name is called "显示器 {}" after its position. With a known primary name,
// every display whose name equals it is primary; without one, the first display is.
std::vector<MonitorInfo> describe_monitors(std::span<const ListedDisplay> displays,
                                           std::optional<std::string_view> primary_name);

}  // namespace lf
