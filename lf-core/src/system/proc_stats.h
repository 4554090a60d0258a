#pragma once

// Readers of the kernel's statistics texts (/proc/stat, /proc/meminfo, /proc/cpuinfo). Pure
// functions over the text, so that a malformed or missing part gives none instead of a guess.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lf {

// Clock ticks of all processors together since boot.
struct CpuTimes {
  std::uint64_t busy = 0;   // neither idle nor waiting for input/output
  std::uint64_t total = 0;  // user, nice, system, idle, iowait, irq, softirq, steal

  bool operator==(const CpuTimes&) const = default;
};

// The aggregate "cpu" line of /proc/stat; none when it is missing, has fewer than the four
// fields up to idle, or a field is not a decimal count.
std::optional<CpuTimes> parse_cpu_times(std::string_view proc_stat);

// The busy share of the ticks between two readings, in percent; 0 when no tick passed or the
// counters went back.
std::uint32_t cpu_load_percent(const CpuTimes& before, const CpuTimes& after);

// Kibibytes of /proc/meminfo.
struct MemoryInfo {
  std::uint64_t total_kb = 0;
  std::uint64_t available_kb = 0;

  bool operator==(const MemoryInfo&) const = default;
};

// "MemTotal" and "MemAvailable" (the first line of each); none when either is missing or its
// value is not a decimal count.
std::optional<MemoryInfo> parse_meminfo(std::string_view meminfo);

// The share of memory not available, in percent; 0 when the figures make no sense (no total,
// more available than there is).
std::uint32_t memory_used_percent(const MemoryInfo& memory);

// The value of the first "model name" line of /proc/cpuinfo, without surrounding blanks; empty
// when there is none.
std::string parse_cpu_model_name(std::string_view cpuinfo);

// The whole text of a kernel statistics file such as "/proc/meminfo", bounded (the files grow
// with the processor count); empty when it cannot be read.
std::string read_proc_file(const char* path);

// part / whole as a whole percent, rounded half away from zero and clamped to 0..100; 0 for no
// whole.
std::uint32_t rounded_percent(std::uint64_t part, std::uint64_t whole);

}  // namespace lf
