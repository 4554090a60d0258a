/*
 * Returns preset power and display readings, limited to the groups a call asks for, and counts the
 * requests for each group. A mutex covers both the readings and the counters.
 */
#include "platform/headless/headless_power_probe.h"

namespace lf::platform::headless {

PowerReadings HeadlessPowerProbe::probe(bool power, bool main_display) {
  std::lock_guard lock(mutex_);
  // A group that was not asked for keeps its default values and leaves its counter alone.
  PowerReadings result;
  if (power) {
    ++power_probes_;
    result.on_battery = readings_.on_battery;
    result.battery_percent = readings_.battery_percent;
    // Low power mode counts only on battery: with on_battery false and low_power_mode true, the
    // result is false.
    result.low_power_mode = readings_.on_battery && readings_.low_power_mode;
  }
  if (main_display) {
    ++display_probes_;
    result.main_display_captured = readings_.main_display_captured;
  }
  return result;
}

void HeadlessPowerProbe::set(PowerReadings readings) {
  std::lock_guard lock(mutex_);
  readings_ = readings;
}

int HeadlessPowerProbe::power_probes() const {
  std::lock_guard lock(mutex_);
  return power_probes_;
}

int HeadlessPowerProbe::display_probes() const {
  std::lock_guard lock(mutex_);
  return display_probes_;
}

}  // namespace lf::platform::headless
