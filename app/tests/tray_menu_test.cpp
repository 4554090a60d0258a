#include "desktop/tray_menu.h"

#include <gtest/gtest.h>

#include <limits>

namespace lf {
namespace {

using Kind = platform::TrayMenuEntry::Kind;

TEST(TrayMenu, EntriesIdsAndLabelsInOrder) {
  const platform::TraySpec spec = tray_spec();
  EXPECT_EQ(spec.id, "lumiframe-tray");
  EXPECT_EQ(spec.tooltip, "Lumiframe 动态壁纸");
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

TEST(TrayMenu, PauseMinutesOfMenuIds) {
  struct Case {
    const char* id;
    std::optional<std::uint32_t> minutes;
  };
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

  start_timed_pause(state, 5000, now);
  EXPECT_EQ(state.paused_until_ms, now + 1440 * 60'000) << "capped at a day";

  toggle_user_pause(state);  // a timed pause ends
  EXPECT_FALSE(state.user_paused);
  EXPECT_FALSE(state.paused_until_ms);
  toggle_user_pause(state);  // and the next one is open-ended
  EXPECT_TRUE(state.user_paused);
  EXPECT_FALSE(state.paused_until_ms);

  start_timed_pause(state, 0, now);
  EXPECT_FALSE(state.user_paused);
  EXPECT_FALSE(state.paused_until_ms);

  start_timed_pause(state, 60, std::numeric_limits<std::uint64_t>::max() - 10);
  EXPECT_EQ(state.paused_until_ms, std::numeric_limits<std::uint64_t>::max()) << "saturates";
}

}  // namespace
}  // namespace lf
