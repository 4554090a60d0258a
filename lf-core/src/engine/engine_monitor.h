#pragma once

// One active display as the engine pass sees it.

#include <cstdint>
#include <string>

namespace lf {

struct EngineMonitor {
  std::string id;  // "DISPLAY-{}" with the 1-based list position
  std::string name;
  std::int32_t x = 0;  // top-left corner in physical pixels, global desktop space
  std::int32_t y = 0;
  std::uint32_t w = 0;  // size in physical pixels
  std::uint32_t h = 0;
  std::uint32_t refreshHz = 60;
  bool primary = false;
  bool hdrSupported = true;

  bool operator==(const EngineMonitor&) const = default;
};

}  // namespace lf
