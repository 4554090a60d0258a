#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace lf::platform::linux_desktop {

// What the kernel's power-supply class tells about the machine's own supplies.
struct PowerSupplies {
  bool on_battery = false;
  std::optional<std::uint8_t> battery_percent;

  bool operator==(const PowerSupplies&) const = default;
};

// Reads the supply folders under `root` (normally /sys/class/power_supply). On battery: a
// system battery reports "Discharging" and no mains-type supply (Mains, USB, Wireless, …) is
// online. The percent is the rounded mean of the system batteries' readable capacities, each
// capped at 100. Peripheral batteries (scope "Device"), absent batteries and unreadable or junk
// files are passed over; a missing or unreadable root gives on mains and no percent.
PowerSupplies read_power_supplies(const std::filesystem::path& root);

}  // namespace lf::platform::linux_desktop
