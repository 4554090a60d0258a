/*
 * Turns successive readings of the processor counters into a load figure; a successful reading
 * whose total has changed becomes the base for the next answer.
 */
#include "system/cpu_load_meter.h"

#include <utility>

namespace lf {

std::optional<CpuTimes> read_proc_cpu_times() {
  return parse_cpu_times(read_proc_file("/proc/stat"));
}

CpuLoadMeter::CpuLoadMeter() : CpuLoadMeter(read_proc_cpu_times) {}

// read_ is declared before base_, so it is already set when the first reading is taken through it.
CpuLoadMeter::CpuLoadMeter(Reader read) : read_(std::move(read)), base_(read_()) {}

std::uint32_t CpuLoadMeter::percent() {
  std::lock_guard lock(mutex_);
  const std::optional<CpuTimes> now = read_();
  if (!now) return last_percent_;
  if (base_ && now->total == base_->total) return last_percent_;
  // Counters that went back (a reset) only give a new base.
  if (base_ && now->total > base_->total) last_percent_ = cpu_load_percent(*base_, *now);
  base_ = now;
  return last_percent_;
}

}  // namespace lf
