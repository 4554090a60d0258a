#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/linux/power_profile_reader.h"
#include "platform/linux/x11_fullscreen_probe.h"
#include "platform/power_probe.h"

namespace lf::platform::linux_desktop {

struct LinuxPowerProbeOptions {
  std::filesystem::path power_supply_root = "/sys/class/power_supply";
  std::optional<std::string> bus_address;   // none: the system bus
  std::optional<std::string> display_name;  // none: $DISPLAY
  std::chrono::milliseconds bus_timeout{400};
};

// Battery and mains from the kernel's power-supply class, low-power mode from
// power-profiles-daemon, the captured display from the window manager's hints (EWMH).
class LinuxPowerProbe final : public PowerProbe {
 public:
  explicit LinuxPowerProbe(LinuxPowerProbeOptions options = {});
  PowerReadings probe(bool power, bool main_display) override;

 private:
  std::filesystem::path power_supply_root_;
  PowerProfileReader profiles_;
  X11FullscreenProbe fullscreen_;
};

}  // namespace lf::platform::linux_desktop
