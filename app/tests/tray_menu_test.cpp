/*
 * Builds the tray menu with tray_spec() and checks its ids, labels and order, then feeds the ids
 * it finds there to tray_choice_of, so a menu entry without a matching action fails here. Tables
 * of further ids pin down how tray_choice_of and pause_minutes_of parse text that the menu does
 * not contain. The last test applies timed pauses and toggles to one UnixHostState, passing the
 * time in; its steps build on each other, so their order matters.
 */
#include "desktop/tray_menu.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lf {

// GoogleTest finds this overload through the namespace of TrayChoice, so it has to stay in lf and
// outside the unnamed namespace; otherwise a failed comparison would not use it.
void PrintTo(const TrayChoice& choice, std::ostream* out) {
  *out << "action " << static_cast<int>(choice.action) << ", " << choice.minutes << " minutes";
}

namespace {

using Kind = platform::TrayMenuEntry::Kind;

TEST(TrayMenu, EntriesIdsAndLabelsInOrder) {
  const platform::TraySpec spec = tray_spec();
  EXPECT_EQ(spec.id, "lumiframe-tray");
  EXPECT_EQ(spec.tooltip, "Lumiframe 动态壁纸");
  // Four plain items, the submenu, a separator and quit make 7. The assertion stops the test here,
  // because the lines below index up to menu[6].
  ASSERT_EQ(spec.menu.size(), 7u);
  const std::vector<std::pair<std::string, std::string>> items = {{"open", "打开 Lumiframe"},
                                                                  {"next", "下一张壁纸"},
                                                                  {"random", "随机换一张"},
                                                                  {"pause", "暂停 / 继续壁纸"}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(spec.menu[i].kind, Kind::Item);
    EXPECT_EQ(spec.menu[i].id, items[i].first);
    EXPECT_EQ(spec.menu[i].label, items[i].second);
  }
  const auto& submenu = spec.menu[4];
  EXPECT_EQ(submenu.kind, Kind::Submenu);
  EXPECT_EQ(submenu.label, "暂停一段时间");
  ASSERT_EQ(submenu.children.size(), 4u);
  // The number in the id is in minutes even where the label speaks of hours: pause_for_120 is
  // shown as 2 小时.
  const char* expected[][2] = {{"pause_for_15", "15 分钟"},
                               {"pause_for_30", "30 分钟"},
                               {"pause_for_60", "1 小时"},
                               {"pause_for_120", "2 小时"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(submenu.children[i].id, expected[i][0]);
    EXPECT_EQ(submenu.children[i].label, expected[i][1]);
  }
  EXPECT_EQ(spec.menu[5].kind, Kind::Separator);
  EXPECT_EQ(spec.menu[6].id, "quit");
  EXPECT_EQ(spec.menu[6].label, "退出 Lumiframe");
}

// One line per entry: "id label", "-" for a separator; submenu entries indented under theirs.
void outline(const std::vector<platform::TrayMenuEntry>& entries, const std::string& indent,
             std::vector<std::string>& lines) {
  for (const auto& entry : entries) {
    // A separator is written without id or label, and its children are not visited.
    if (entry.kind == Kind::Separator) {
      lines.push_back(indent + "-");
      continue;
    }
    lines.push_back(indent + entry.id + " " + entry.label +
                    (entry.kind == Kind::Submenu ? " >" : ""));
    // Each level adds two spaces to the indent. An entry without children ends the recursion,
    // since the loop then has nothing to walk.
    outline(entry.children, indent + "  ", lines);
  }
}

TEST(TrayMenu, BuiltMenuInFull) {
  std::vector<std::string> lines;
  outline(tray_spec().menu, "", lines);
  // Comparing the whole outline catches an added, lost or moved entry at any depth. It also covers
  // the submenu's own id, pause_for, which the test above leaves out.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "open 打开 Lumiframe", "next 下一张壁纸", "random 随机换一张",
                       "pause 暂停 / 继续壁纸", "pause_for 暂停一段时间 >",
                       "  pause_for_15 15 分钟", "  pause_for_30 30 分钟", "  pause_for_60 1 小时",
                       "  pause_for_120 2 小时", "-", "quit 退出 Lumiframe"}));
}

// Collects ids depth first. A submenu's own id is left out but its children are visited, so the
// menu yields 4 + 4 + 1 = 9 ids.
void item_ids(const std::vector<platform::TrayMenuEntry>& entries, std::vector<std::string>& ids) {
  for (const auto& entry : entries) {
    if (entry.kind == Kind::Item) ids.push_back(entry.id);
    item_ids(entry.children, ids);
  }
}

TEST(TrayMenu, EveryItemReachesItsAction) {
  using enum TrayAction;
  const std::vector<std::pair<std::string, TrayChoice>> expected = {
      {"open", {.action = ShowMainWindow}},
      {"next", {.action = NextWallpaper}},
      {"random", {.action = RandomWallpaper}},
      {"pause", {.action = TogglePause}},
      {"pause_for_15", {.action = TimedPause, .minutes = 15}},
      {"pause_for_30", {.action = TimedPause, .minutes = 30}},
      {"pause_for_60", {.action = TimedPause, .minutes = 60}},
      {"pause_for_120", {.action = TimedPause, .minutes = 120}},
      {"quit", {.action = Quit}},
  };
  std::vector<std::string> built;
  item_ids(tray_spec().menu, built);
  ASSERT_EQ(built.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(built[i], expected[i].first);
    EXPECT_EQ(tray_choice_of(built[i]), expected[i].second) << built[i];
  }
}

TEST(TrayMenu, ChoicesBeyondTheBuiltItems) {
  struct Case {
    const char* id;
    std::optional<TrayChoice> choice;
  };
  // Parsing is not limited to the offered durations: 5000 comes through uncapped, because the
  // one-day limit is applied later by start_timed_pause. Matching is case-sensitive and covers the
  // whole id, so neither Open nor opening counts as open.
  const Case cases[] = {
      {"pause_for_0", TrayChoice{.action = TrayAction::TimedPause, .minutes = 0}},
      {"pause_for_+45", TrayChoice{.action = TrayAction::TimedPause, .minutes = 45}},
      {"pause_for_5000", TrayChoice{.action = TrayAction::TimedPause, .minutes = 5000}},
      {"pause_for", std::nullopt},  // the submenu itself
      {"pause_for_x", std::nullopt},
      {"Open", std::nullopt},
      {"opening", std::nullopt},
      {"lumiframe-tray", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tray_choice_of(c.id), c.choice) << c.id;
}

TEST(TrayMenu, PauseMinutesOfMenuIds) {
  struct Case {
    const char* id;
    std::optional<std::uint32_t> minutes;
  };
  // The number must fill the rest of the id and fit 32 bits: 4294967295 is the largest value, and
  // one more gives no result instead of wrapping to 0. A leading plus is accepted, a minus is not.
  const Case cases[] = {
      {"pause_for_15", 15u},
      {"pause_for_0", 0u},
      {"pause_for_+30", 30u},
      {"pause_for_4294967295", 4294967295u},
      {"pause_for_4294967296", std::nullopt},
      {"pause_for_-5", std::nullopt},
      {"pause_for_+", std::nullopt},
      {"pause_for_", std::nullopt},
      {"pause_for_1 ", std::nullopt},
      {"pause_for_1x", std::nullopt},
      {"pause", std::nullopt},
      {"Pause_for_15", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pause_minutes_of(c.id), c.minutes) << c.id;
}

TEST(TrayMenu, PauseItemsChangeTheUserPause) {
  UnixHostState state;
  constexpr std::uint64_t now = 1'000'000;
  start_timed_pause(state, 30, now);
  EXPECT_TRUE(state.user_paused);
  EXPECT_EQ(state.paused_until_ms, now + 30 * 60'000);

  // A new timed pause replaces the running one and counts from now: 1,000,000 + 86,400,000 gives
  // 87,400,000 ms.
  start_timed_pause(state, 5000, now);
  EXPECT_EQ(state.paused_until_ms, now + 1440 * 60'000) << "capped at a day";

  toggle_user_pause(state);  // a timed pause ends
  EXPECT_FALSE(state.user_paused);
  EXPECT_FALSE(state.paused_until_ms);
  toggle_user_pause(state);  // and the next one is open-ended
  EXPECT_TRUE(state.user_paused);
  EXPECT_FALSE(state.paused_until_ms);

  // Zero minutes ends the open-ended pause left by the step above.
  start_timed_pause(state, 0, now);
  EXPECT_FALSE(state.user_paused);
  EXPECT_FALSE(state.paused_until_ms);

  // An hour is 3,600,000 ms but only 10 are left before the type overflows. Wrapping would put the
  // deadline in the past.
  start_timed_pause(state, 60, std::numeric_limits<std::uint64_t>::max() - 10);
  EXPECT_EQ(state.paused_until_ms, std::numeric_limits<std::uint64_t>::max()) << "saturates";
}

}  // namespace
}  // namespace lf
