/*
 * Feeds literal text and counter values to the /proc parsers and percentage functions, so no
 * result depends on the machine that runs the tests. The parsers yield CpuTimes, MemoryInfo or a
 * model name; two CpuTimes readings then give a load, and one MemoryInfo gives the used share.
 * Text that cannot be used gives nullopt, or an empty string for the model name, while figures
 * that make no sense give 0 percent or are clamped to 100.
 */
#include "system/proc_stats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lf {
namespace {

// The cpu0 line holds a far larger user count than the aggregate line, so reading the wrong line
// or adding the two would change the result.
constexpr std::string_view kProcStat =
    "cpu  4705 356 584 3699176 23060 0 277 0 0 0\n"
    "cpu0 1393280 32966 572056 13343292 6130 0 17875 0 23933 0\n"
    "intr 114930548 113199788 3 0 5 263 0 4 [... lots more numbers ...]\n"
    "ctxt 1990473\n"
    "btime 1062191376\n";

TEST(ProcStats, CpuTimesFromTheAggregateLine) {
  struct Case {
    std::string text;
    std::optional<CpuTimes> times;
  };
  // In the second row 10+20+30+60+70+80 gives 270 busy, idle 40 and iowait 50 raise the total to
  // 360, and the guest values 90 and 100 are left out. The aggregate line need not come first, but
  // its label must be exactly cpu and at least four numbers must follow. 18446744073709551616 is
  // 2^64 and does not fit a field; one less fits, but adding the next field's 1 overflows the sum,
  // so both rows give nullopt.
  const std::vector<Case> cases = {
      // busy: user + nice + system + irq + softirq + steal; guest fields are not counted again.
      {std::string(kProcStat), CpuTimes{.busy = 5922, .total = 3728158}},
      {"cpu 10 20 30 40 50 60 70 80 90 100\n", CpuTimes{.busy = 270, .total = 360}},
      {"cpu 1 2 3 4", CpuTimes{.busy = 6, .total = 10}},  // older kernels, no newline
      {"\tcpu\t1 2 3 4 5\r\n", CpuTimes{.busy = 6, .total = 15}},
      {"cpu0 1 2 3 4\ncpu 5 6 7 8\n", CpuTimes{.busy = 18, .total = 26}},
      {"cpu0 1 2 3 4\n", std::nullopt},
      {"", std::nullopt},
      {"cpu 1 2 3\n", std::nullopt},
      {"cpu\n", std::nullopt},
      {"cpu 1 x 3 4\n", std::nullopt},
      {"cpu 1 -2 3 4\n", std::nullopt},
      {"cpu 1 2.5 3 4\n", std::nullopt},
      {"cpu 1 2 3 4 junk\n", std::nullopt},
      {"cpu 18446744073709551616 0 0 0\n", std::nullopt},
      {"cpu 18446744073709551615 1 0 0\n", std::nullopt},
      {"cpus 1 2 3 4\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_cpu_times(c.text), c.times) << c.text;
  }
}

TEST(ProcStats, CpuLoadBetweenTwoReadings) {
  struct Case {
    CpuTimes before;
    CpuTimes after;
    std::uint32_t percent;
  };
  // The load is the growth of busy over the growth of total: (350-100)/(2000-1000) is 25 percent.
  // The 57/200 row catches floating-point work, since 57.0/200*100 in doubles lands just below
  // 28.5 and would round to 28. Readings that stand still or run backwards must give 0, not a
  // division by zero or a wrapped difference.
  const std::vector<Case> cases = {
      {{.busy = 100, .total = 1000}, {.busy = 350, .total = 2000}, 25},
      {{.busy = 0, .total = 0}, {.busy = 125, .total = 1000}, 13},  // 12.5 rounds up
      {{.busy = 0, .total = 0}, {.busy = 124, .total = 1000}, 12},
      {{.busy = 0, .total = 0}, {.busy = 57, .total = 200}, 29},  // 28.5 exactly
      {{.busy = 0, .total = 0}, {.busy = 1000, .total = 1000}, 100},
      {{.busy = 5, .total = 10}, {.busy = 5, .total = 10}, 0},      // no tick passed
      {{.busy = 5, .total = 10}, {.busy = 9, .total = 8}, 0},       // counters went back
      {{.busy = 50, .total = 100}, {.busy = 40, .total = 200}, 0},  // busy went back
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpu_load_percent(c.before, c.after), c.percent)
        << c.after.busy - c.before.busy << "/" << c.after.total - c.before.total;
  }
}

TEST(ProcStats, MemoryFigures) {
  struct Case {
    std::string text;
    std::optional<MemoryInfo> memory;
  };
  // Lines may come in either order and the kB unit may be absent, but another unit or text after
  // it rejects the whole input. The first MemTotal wins over a later one, and unrelated lines are
  // skipped. Both figures are required, so MemFree does not stand in for a missing MemAvailable.
  const std::vector<Case> cases = {
      {"MemTotal:       16318508 kB\n"
       "MemFree:         1243404 kB\n"
       "MemAvailable:    6113128 kB\n"
       "Buffers:          402660 kB\n",
       MemoryInfo{.total_kb = 16318508, .available_kb = 6113128}},
      {"MemAvailable: 5 kB\nMemTotal: 10 kB", MemoryInfo{.total_kb = 10, .available_kb = 5}},
      {"MemTotal: 10\nMemAvailable:\t5\n", MemoryInfo{.total_kb = 10, .available_kb = 5}},
      {"MemTotal: 10 kB\nMemAvailable: 5 kB\nMemTotal: 99 kB\n",
       MemoryInfo{.total_kb = 10, .available_kb = 5}},
      {"garbage line\nMemTotal: 10 kB\n\nMemAvailable: 5 kB\n",
       MemoryInfo{.total_kb = 10, .available_kb = 5}},
      {"MemTotal: 10 kB\nMemFree: 5 kB\n", std::nullopt},  // kernels before 3.14
      {"MemTotal: 10 kB\nMemAvailable: lots\n", std::nullopt},
      {"MemTotal: 10 MB\nMemAvailable: 5 kB\n", std::nullopt},
      {"MemTotal: -10 kB\nMemAvailable: 5 kB\n", std::nullopt},
      {"MemTotal: 10 kB extra\nMemAvailable: 5 kB\n", std::nullopt},
      {"MemTotal 10 kB\nMemAvailable: 5 kB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_meminfo(c.text), c.memory) << c.text;
  }
}

TEST(ProcStats, MemoryUsedPercent) {
  struct Case {
    MemoryInfo memory;
    std::uint32_t percent;
  };
  // Used is total minus available: (200-143)/200 is 28.5, which gives 29, while (1000-716)/1000 is
  // 28.4, which gives 28. Available above total counts as nothing used, and a zero total gives 0.
  // In the last row used is 2^63, so multiplying it by 100 in 64 bits would overflow.
  const std::vector<Case> cases = {
      {{.total_kb = 16318508, .available_kb = 6113128}, 63},
      {{.total_kb = 100, .available_kb = 37}, 63},
      {{.total_kb = 200, .available_kb = 143}, 29},  // 28.5 rounds up
      {{.total_kb = 1000, .available_kb = 716}, 28},
      {{.total_kb = 100, .available_kb = 0}, 100},
      {{.total_kb = 100, .available_kb = 100}, 0},
      {{.total_kb = 100, .available_kb = 150}, 0},
      {{.total_kb = 0, .available_kb = 0}, 0},
      {{.total_kb = UINT64_MAX, .available_kb = UINT64_MAX / 2}, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memory_used_percent(c.memory), c.percent)
        << c.memory.available_kb << " of " << c.memory.total_kb;
  }
}

TEST(ProcStats, RoundedPercent) {
  struct Case {
    std::uint64_t part;
    std::uint64_t whole;
    std::uint32_t percent;
  };
  // 1/201 is just under half a percent and gives 0, while 398/400 is 99.5 and gives 100. A zero
  // whole gives 0 even when the part is not zero.
  const std::vector<Case> cases = {
      {2004, 8000, 25},                                // 200.4 % over 8 processors
      {1, 200, 1},                                     // 0.5 rounds away from zero
      {1, 201, 0},      {199, 200, 100},               // 99.5
      {398, 400, 100},  {397, 400, 99},  {5, 4, 100},  // above the whole is clamped
      {0, 7, 0},        {3, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rounded_percent(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
  }
}

TEST(ProcStats, CpuModelName) {
  struct Case {
    std::string text;
    std::string name;
  };
  // The first model name line wins, so later processors are ignored. The value starts after the
  // first colon, which keeps the second colon in "a: b", and blanks and a carriage return at its
  // ends are trimmed. A longer key or a line without a colon does not match.
  const std::vector<Case> cases = {
      {"processor\t: 0\n"
       "vendor_id\t: GenuineIntel\n"
       "model name\t: Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz\n"
       "\n"
       "processor\t: 1\n"
       "model name\t: Second\n",
       "Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz"},
      {"model name : AMD Ryzen 9 5950X 16-Core Processor  \r\n",
       "AMD Ryzen 9 5950X 16-Core Processor"},
      {"model name\t: a: b\n", "a: b"},
      {"model name\t:\n", ""},
      {"processor\t: 0\nBogoMIPS\t: 48.00\nCPU part\t: 0xd08\n", ""},  // many ARM kernels
      {"model named: x\nmodel name x\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_cpu_model_name(c.text), c.name) << c.text;
  }
}

}  // namespace
}  // namespace lf
