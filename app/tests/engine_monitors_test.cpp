/*
 * Feeds hand-built display lists to `monitor_infos` and checks the records it returns, in input
 * order. Ids and fallback names count from 1, positions and sizes come from the bounds, and the
 * primary flag is worked out from display names. The `display` helper fills in what a case leaves
 * out.
 */
#include "playback/engine_monitors.h"

#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

using platform::Display;
using platform::Rect;

Display display(std::string name, bool primary = false, Rect bounds = {0, 0, 1920, 1080}) {
  return Display{.name = std::move(name), .bounds = bounds, .scale = 2.0, .primary = primary};
}

// The helper's scale of 2.0 does not divide the size: bounds of 3840 x 2160 come back as 3840 x
// 2160.
TEST(MonitorInfos, NumbersNamesAndMeasuresEachDisplay) {
  const std::vector<Display> displays = {display("", false, {-100, 20, 3840, 2160}),
                                         display("DP-1")};
  const std::vector<MonitorInfo> monitors = monitor_infos(displays);
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(monitors[0], (MonitorInfo{.id = "DISPLAY-1",
                                      .name = "显示器 1",
                                      .x = -100,
                                      .y = 20,
                                      .w = 3840,
                                      .h = 2160,
                                      .refreshHz = 60,
                                      .primary = true,
                                      .hdrSupported = true}));
  EXPECT_EQ(monitors[1].id, "DISPLAY-2");
  EXPECT_EQ(monitors[1].name, "DP-1");
  EXPECT_FALSE(monitors[1].primary);
  EXPECT_TRUE(monitor_infos({}).empty());
}

// Two displays sharing the primary's name are both flagged, since the match is by name: X
// (marked), X, Y gives true, true, false. An empty name matches nothing, so the first display
// takes the flag.
TEST(MonitorInfos, ThePrimaryDisplayIsKnownByName) {
  struct Case {
    const char* name;
    std::vector<Display> displays;
    std::vector<bool> expected;
  } cases[] = {
      {"marked second", {display("A"), display("B", true)}, {false, true}},
      {"namesakes of the primary",
       {display("X", true), display("X"), display("Y")},
       {true, true, false}},
      {"none marked: the first", {display("A"), display("B")}, {true, false}},
      {"the marked one has no name: the first", {display("A"), display("", true)}, {true, false}},
  };
  for (const Case& c : cases) {
    std::vector<bool> primary;
    for (const MonitorInfo& monitor : monitor_infos(c.displays)) {
      primary.push_back(monitor.primary);
    }
    EXPECT_EQ(primary, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lf
