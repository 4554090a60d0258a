/*
 * Checks how describe_monitors turns a list of displays and an optional primary name into
 * MonitorInfo records, and how those records are written as compact JSON. The display helper
 * builds inputs that vary only in name, x and width, and primaries reduces a result to its flags
 * so that a table of cases can compare them in one step.
 */
#include "engine/monitor_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/codec.h"

namespace lf {
namespace {

ListedDisplay display(std::string name, std::int32_t x = 0, std::uint32_t width = 1920) {
  return ListedDisplay{.name = std::move(name), .x = x, .y = 0, .width = width, .height = 1080};
}

std::vector<bool> primaries(const std::vector<MonitorInfo>& monitors) {
  std::vector<bool> flags;
  for (const MonitorInfo& monitor : monitors)
    flags.push_back(monitor.primary);
  return flags;
}

TEST(MonitorInfo, NumbersTheDisplaysAndNamesTheNamelessOnesAfterTheirPosition) {
  const std::vector<ListedDisplay> displays = {display("DELL U2720Q"), display("", -2560, 2560),
                                               display("")};
  const auto monitors = describe_monitors(displays, "DELL U2720Q");
  ASSERT_EQ(monitors.size(), 3u);
  EXPECT_EQ(monitors[0].id, "DISPLAY-1");
  EXPECT_EQ(monitors[0].name, "DELL U2720Q");
  EXPECT_EQ(monitors[1].id, "DISPLAY-2");
  // The fallback number is the position in the list, counted from one, not a count of nameless
  // displays: this first nameless entry sits at index 1 and so gets 2.
  EXPECT_EQ(monitors[1].name, "显示器 2");
  EXPECT_EQ(monitors[1].x, -2560);
  EXPECT_EQ(monitors[1].w, 2560u);
  EXPECT_EQ(monitors[2].name, "显示器 3");
  for (const MonitorInfo& monitor : monitors) {
    EXPECT_EQ(monitor.refreshHz, 60u) << monitor.id;
    EXPECT_TRUE(monitor.hdrSupported) << monitor.id;
    EXPECT_EQ(monitor.h, 1080u) << monitor.id;
  }
}

TEST(MonitorInfo, PrimaryGoesByNameElseToTheFirstDisplay) {
  struct Case {
    const char* label;
    std::vector<ListedDisplay> displays;
    // nullopt means that no primary is known and selects the first display. A name that matches
    // nothing is a different case and leaves every flag false.
    std::optional<std::string_view> primary_name;
    std::vector<bool> primary;
  };
  const std::vector<Case> cases = {
      {"named primary second", {display("A"), display("B")}, "B", {false, true}},
      {"no primary known", {display("A"), display("B")}, std::nullopt, {true, false}},
      {"two displays share the name", {display("Same"), display("Same")}, "Same", {true, true}},
      {"the name is nowhere", {display("A"), display("B")}, "C", {false, false}},
      {"a nameless display under its fallback",
       {display("A"), display("")},
       "显示器 2",
       {false, true}},
      {"one nameless display", {display("")}, std::nullopt, {true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(primaries(describe_monitors(c.displays, c.primary_name)), c.primary) << c.label;
  }
  EXPECT_TRUE(describe_monitors({}, std::nullopt).empty());
}

TEST(MonitorInfo, WritesItsNineMembersInOrder) {
  const std::vector<ListedDisplay> displays = {display("Built-in \"Retina\"", -1440, 2880)};
  // The quotes inside the name must come out escaped. With no primary name given, the single
  // display is written as primary.
  EXPECT_EQ(json::to_text(describe_monitors(displays, std::nullopt), json::Layout::Compact).value(),
            R"([{"id":"DISPLAY-1","name":"Built-in \"Retina\"","x":-1440,"y":0,"w":2880,)"
            R"("h":1080,"refreshHz":60,"primary":true,"hdrSupported":true}])");
}

}  // namespace
}  // namespace lf
