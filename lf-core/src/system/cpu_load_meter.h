#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "system/proc_stats.h"

namespace lf {

// The processors' load since the previous question, so that asking never waits for a sample.
// Any thread may call percent(); calls are serialised.
class CpuLoadMeter {
 public:
  using Reader = std::function<std::optional<CpuTimes>()>;

  // Reads /proc/stat.
  CpuLoadMeter();
  // Takes its first reading now, as the base of the first answer.
  explicit CpuLoadMeter(Reader read);

  // The busy share of the ticks since the previous answer's reading, in percent. When no tick
  // has passed since then, the counters went back or the reading fails, the previous answer
  // again (0 at first).
  std::uint32_t percent();

 private:
  Reader read_;
  std::mutex mutex_;
  std::optional<CpuTimes> base_;
  std::uint32_t last_percent_ = 0;
};

// The aggregate processor times of /proc/stat; none when it cannot be read or parsed.
std::optional<CpuTimes> read_proc_cpu_times();

}  // namespace lf
