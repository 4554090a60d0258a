#include "system/cpu_load_meter.h"

#include <utility>

#include "util/file_io.h"

namespace lf {

std::optional<CpuTimes> read_proc_cpu_times() {
  // /proc/stat grows with the processor count; this leaves room for thousands.
  constexpr std::uint64_t kMaxBytes = 4 * 1024 * 1024;
  const auto text = read_regular_file("/proc/stat", kMaxBytes);
  if (!text) return std::nullopt;
  return parse_cpu_times(*text);
}

CpuLoadMeter::CpuLoadMeter() : CpuLoadMeter(read_proc_cpu_times) {}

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
