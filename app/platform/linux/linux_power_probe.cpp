/*
 * Collects one power reading, asking only the sources the caller wants; the fields of a group not
 * asked for keep the defaults of PowerReadings.
 */
#include "platform/linux/linux_power_probe.h"

#include "platform/linux/power_supplies.h"

namespace lf::platform::linux_desktop {

LinuxPowerProbe::LinuxPowerProbe(LinuxPowerProbeOptions options)
    : power_supply_root_(std::move(options.power_supply_root)),
      profiles_(std::move(options.bus_address), options.bus_timeout),
      fullscreen_(std::move(options.display_name)) {}

PowerReadings LinuxPowerProbe::probe(bool power, bool main_display) {
  PowerReadings state;
  if (power) {
    const PowerSupplies supplies = read_power_supplies(power_supply_root_);
    state.on_battery = supplies.on_battery;
    state.battery_percent = supplies.battery_percent;
    // On mains the && skips the D-Bus call, so a power-saver profile counts only while running on
    // battery.
    state.low_power_mode = supplies.on_battery && profiles_.power_saver_active();
  }
  if (main_display) state.main_display_captured = fullscreen_.main_display_captured();
  return state;
}

}  // namespace lf::platform::linux_desktop
