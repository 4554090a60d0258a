#pragma once

#include <mutex>

#include "platform/power_probe.h"

namespace lf::platform::headless {

// Gives the readings it was set to, filtered by what each call asks for; counts the calls.
class HeadlessPowerProbe final : public PowerProbe {
 public:
  explicit HeadlessPowerProbe(PowerReadings readings = {}) : readings_(readings) {}
  PowerReadings probe(bool power, bool main_display) override;

  void set(PowerReadings readings);
  int power_probes() const;
  int display_probes() const;

 private:
  mutable std::mutex mutex_;
  PowerReadings readings_;
  int power_probes_ = 0;
  int display_probes_ = 0;
};

}  // namespace lf::platform::headless
