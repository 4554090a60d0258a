#include "system/cpu_load_meter.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

namespace lf {
namespace {

// Readings handed out one per call; the first is the meter's base.
struct ScriptedReadings {
  std::deque<std::optional<CpuTimes>> readings;
  std::optional<CpuTimes> operator()() {
    if (readings.empty()) return std::nullopt;
    auto next = readings.front();
    readings.pop_front();
    return next;
  }
};

TEST(CpuLoadMeter, AnswersFromTheTicksSinceThePreviousCall) {
  struct Step {
    std::optional<CpuTimes> reading;
    std::uint32_t percent;
  };
  const std::vector<Step> steps = {
      {CpuTimes{.busy = 150, .total = 300}, 50},  // 50 of 100 ticks since the base
      {CpuTimes{.busy = 150, .total = 300}, 50},  // no tick passed: the previous answer
      {std::nullopt, 50},                         // unreadable: the previous answer
      {CpuTimes{.busy = 250, .total = 400}, 100},
      {CpuTimes{.busy = 10, .total = 20}, 100},  // counters reset: a new base only
      {CpuTimes{.busy = 15, .total = 40}, 25},
  };
  ScriptedReadings script;
  script.readings.push_back(CpuTimes{.busy = 100, .total = 200});
  for (const auto& step : steps)
    script.readings.push_back(step.reading);
  CpuLoadMeter meter(std::ref(script));
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(meter.percent(), steps[i].percent) << "step " << i;
}

TEST(CpuLoadMeter, WithoutABaseTheFirstAnswerIsZero) {
  ScriptedReadings script;
  script.readings = {std::nullopt, CpuTimes{.busy = 5, .total = 10},
                     CpuTimes{.busy = 10, .total = 20}};
  CpuLoadMeter meter(std::ref(script));
  EXPECT_EQ(meter.percent(), 0u);
  EXPECT_EQ(meter.percent(), 50u);
}

TEST(CpuLoadMeter, ReadsTheRunningKernel) {
  ASSERT_TRUE(read_proc_cpu_times());
  CpuLoadMeter meter;
  EXPECT_LE(meter.percent(), 100u);
}

}  // namespace
}  // namespace lf
