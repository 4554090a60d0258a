#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace lf::platform::linux_desktop {

// Asks power-profiles-daemon over D-Bus whether its "power-saver" profile is active. Keeps one
// private bus connection of its own and reconnects after the bus goes away. Use from one thread
// at a time; each call blocks for at most about `timeout` (connecting included).
class PowerProfileReader {
 public:
  // `bus_address` is a D-Bus address; none means the system bus.
  explicit PowerProfileReader(std::optional<std::string> bus_address = std::nullopt,
                              std::chrono::milliseconds timeout = std::chrono::milliseconds(400));
  ~PowerProfileReader();
  PowerProfileReader(const PowerProfileReader&) = delete;
  PowerProfileReader& operator=(const PowerProfileReader&) = delete;

  // False whenever the bus or the daemon does not answer in time.
  bool power_saver_active();

 private:
  struct Connection;

  std::optional<std::string> bus_address_;
  std::chrono::milliseconds timeout_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace lf::platform::linux_desktop
