#pragma once

#include "engine/pause_policy.h"

namespace lf::platform {

// Reads the machine's power source and whether a full-screen application holds the main display.
// Where the system can't tell: on mains, not power-saving, no battery percent, not captured.
class PowerProbe {
 public:
  virtual ~PowerProbe() = default;
  // With `power`: on battery, the battery percent and, only while on battery, low-power mode.
  // With `main_display`: whether the main display is captured. What was not asked for stays
  // false or none. Never fails. Watcher thread only; each reading is bounded (well under a
  // second) but may block, so never call it on the main thread.
  virtual PowerReadings probe(bool power, bool main_display) = 0;
};

}  // namespace lf::platform
