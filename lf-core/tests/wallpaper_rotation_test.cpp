/*
 * Checks how the next or a random wallpaper is chosen and written into a config's assignments, and
 * when playlist rotation counts as active. The tests build a config with config_of, whose items
 * are called w1, w2 and so on in order, run one step on it and compare the assignments. Stepping
 * is deterministic; the random picks are made so by passing a fixed seed. Both choosers change the
 * config in place and depend on its layout mode.
 */
#include "engine/wallpaper_rotation.h"

#include <gtest/gtest.h>

#include "support/library_items.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/library_steps.h"

namespace lf {
namespace {

// Local seconds of a fixed reading; the expected picks below were worked out from it by hand.
constexpr std::int64_t kFixedLocalSeconds = 1798200000;

using lf::testing::config_of;

// Keeps the order of the assignments, so a position in the result stands for a monitor.
std::vector<std::string> ids_of(const Config& config) {
  std::vector<std::string> ids;
  for (const Assignment& a : config.assignments)
    ids.push_back(a.wallpaperId);
  return ids;
}

// assign_next_wallpaper

TEST(AssignNextWallpaper, SingleAssignmentStepsFromTheCurrentId) {
  struct Case {
    const char* label;
    std::vector<Assignment> assignments;
    std::optional<std::string> playing;
    std::vector<Assignment> expected;
  };
  // The starting point is the id that played, else the wallpaper of the first assignment. With
  // playing w2 and stored w1 the step goes to w3. With no starting point, or one that is not in
  // the library, it begins at w1. Just the first assignment is changed, and it keeps its fit mode;
  // the DISPLAY-2 entry stays as it was.
  const std::vector<Case> cases = {
      {"no assignments: the first item for every monitor",
       {},
       std::nullopt,
       {Assignment{"*", "w1", FitMode::Cover}}},
      {"no assignments after a pass played w2", {}, "w2", {Assignment{"*", "w3", FitMode::Cover}}},
      {"the first assignment's wallpaper when nothing played",
       {Assignment{"*", "w2", FitMode::Stretch}, Assignment{"DISPLAY-2", "w1", FitMode::Center}},
       std::nullopt,
       {Assignment{"*", "w3", FitMode::Stretch}, Assignment{"DISPLAY-2", "w1", FitMode::Center}}},
      {"what played wins over the stored id",
       {Assignment{"*", "w1", FitMode::Cover}},
       "w2",
       {Assignment{"*", "w3", FitMode::Cover}}},
      {"wraps from the last item",
       {Assignment{"*", "w3", FitMode::Cover}},
       std::nullopt,
       {Assignment{"*", "w1", FitMode::Cover}}},
      {"an id not in the library starts over",
       {Assignment{"*", "deleted", FitMode::Cover}},
       std::nullopt,
       {Assignment{"*", "w1", FitMode::Cover}}},
  };
  for (const Case& c : cases) {
    // No layout is passed, so these cases run with the default of config_of.
    Config config = config_of(3, c.assignments);
    assign_next_wallpaper(config, c.playing);
    EXPECT_EQ(config.assignments, c.expected) << c.label;
  }
}

TEST(AssignNextWallpaper, PerMonitorStepsEveryAssignmentAfterItsOwn) {
  Config config = config_of(3,
                            {Assignment{"DISPLAY-1", "w1", FitMode::Cover},
                             Assignment{"DISPLAY-2", "w3", FitMode::Contain}},
                            LayoutMode::PerMonitor);
  assign_next_wallpaper(config, "w2");  // per monitor, what played does not matter
  // Each monitor steps from its own wallpaper: w1 goes to w2, and w3 wraps round to w1.
  EXPECT_EQ(ids_of(config), (std::vector<std::string>{"w2", "w1"}));
  EXPECT_EQ(config.assignments[1].fit, FitMode::Contain);
}

// With no assignment that names a monitor, the per-monitor layout falls back to the
// single-assignment rule. The second entry therefore stays on w1 although it equals the first.
TEST(AssignNextWallpaper, PerMonitorLayoutWithOnlyEveryMonitorAssignmentsStepsTheFirst) {
  Config config =
      config_of(3, {Assignment{"*", "w1", FitMode::Cover}, Assignment{"*", "w1", FitMode::Cover}},
                LayoutMode::PerMonitor);
  assign_next_wallpaper(config, std::nullopt);
  EXPECT_EQ(ids_of(config), (std::vector<std::string>{"w2", "w1"}));
}

// There is nothing to pick, so a stale id such as gone is kept and not cleared, whether or not
// something played.
TEST(AssignNextWallpaper, AnEmptyLibraryChangesNothing) {
  const Config before = config_of(0, {Assignment{"DISPLAY-1", "gone", FitMode::Contain}});
  for (const auto& playing : {std::optional<std::string>(), std::optional<std::string>("w1")}) {
    Config config = before;
    assign_next_wallpaper(config, playing);
    // Runs on the same copy as the step above, so one comparison covers both functions.
    assign_random_wallpapers(config, playing, 7);
    EXPECT_EQ(config, before);
  }
}

// random_seed_base and assign_random_wallpapers

TEST(RandomSeedBase, MixesTheCounterAndTheLocalSeconds) {
  // The exact values matter because the picks in the next test are derived from this seed:
  // changing the mixing changes them too.
  EXPECT_EQ(random_seed_base(2, kFixedLocalSeconds), 0x7e532699fda586eaULL);
  EXPECT_EQ(random_seed_base(1, -1), 0x61c886461e82fa5aULL) << "negative seconds wrap";
}

TEST(AssignRandomWallpapers, FixedSeedGivesTheWorkedOutPicks) {
  struct Case {
    const char* label;
    int items;
    LayoutMode layout;
    std::vector<Assignment> assignments;
    std::vector<std::string> expected;
  };
  // Each monitor picks among the items that are neither its own nor already taken in this pass.
  // With three items, all on w1, the first chooses from w2 and w3 and gets w3, and the second is
  // left with w2.
  const std::vector<Case> cases = {
      {"single, away from w1", 5, LayoutMode::Clone, {Assignment{"*", "w1"}}, {"w3"}},
      {"per monitor, both on w1",
       5,
       LayoutMode::PerMonitor,
       {Assignment{"DISPLAY-1", "w1"}, Assignment{"DISPLAY-2", "w1"}},
       {"w5", "w4"}},
      // The third monitor finds no candidate left and falls back to a pick away from its own.
      {"per monitor, three monitors and three items",
       3,
       LayoutMode::PerMonitor,
       {Assignment{"DISPLAY-1", "w1"}, Assignment{"DISPLAY-2", "w1"},
        Assignment{"DISPLAY-3", "w1"}},
       {"w3", "w2", "w3"}},
  };
  for (const Case& c : cases) {
    Config config = config_of(c.items, c.assignments, c.layout);
    // The same counter and seconds as in the seed test above, so the seed is the value checked
    // there.
    assign_random_wallpapers(config, std::nullopt, random_seed_base(2, kFixedLocalSeconds));
    EXPECT_EQ(ids_of(config), c.expected) << c.label;
  }
}

// The sole item is also the current one, so the rule of moving away from it has to give way and
// not leave a monitor without a wallpaper.
TEST(AssignRandomWallpapers, AOneItemLibraryKeepsItsItem) {
  for (const LayoutMode layout : {LayoutMode::Clone, LayoutMode::PerMonitor}) {
    Config config =
        config_of(1, {Assignment{"DISPLAY-1", "w1"}, Assignment{"DISPLAY-2", "w1"}}, layout);
    assign_random_wallpapers(config, std::nullopt, random_seed_base(2, kFixedLocalSeconds));
    EXPECT_EQ(ids_of(config), (std::vector<std::string>{"w1", "w1"}));
  }
}

TEST(AssignRandomWallpapers, NoAssignmentsGetOneForEveryMonitor) {
  Config config = config_of(4, {});
  assign_random_wallpapers(config, std::nullopt, random_seed_base(2, kFixedLocalSeconds));
  ASSERT_EQ(config.assignments.size(), 1u);
  EXPECT_EQ(config.assignments[0].monitorId, "*");
  EXPECT_EQ(config.assignments[0].fit, FitMode::Cover);
  // Checks that the pick exists in the library, not which one it is, so this test does not depend
  // on the seed.
  EXPECT_TRUE(find_wallpaper(config.wallpapers, config.assignments[0].wallpaperId));
}

// Three items are the smallest library where this can hold: with w1 ruled out for both monitors,
// w2 and w3 are just enough for two different picks. Forty seeds for each of three library sizes
// make a lucky pass unlikely.
TEST(AssignRandomWallpapers, PerMonitorGivesDifferentWallpapersFromThreeItemsOn) {
  for (int items = 3; items <= 5; ++items) {
    for (std::int64_t seconds = 0; seconds < 40; ++seconds) {
      Config config =
          config_of(items, {Assignment{"DISPLAY-1", "w1"}, Assignment{"DISPLAY-2", "w1"}},
                    LayoutMode::PerMonitor);
      assign_random_wallpapers(config, std::nullopt, random_seed_base(2, seconds));
      const std::string first = config.assignments[0].wallpaperId;
      const std::string second = config.assignments[1].wallpaperId;
      EXPECT_NE(first, second) << items << " items, " << seconds;
      EXPECT_NE(first, "w1") << items << " items, " << seconds;
      EXPECT_NE(second, "w1") << items << " items, " << seconds;
    }
  }
}

// playlist_rotation_active

TEST(PlaylistRotationActive, NeedsThePlaylistSwitchAndAChosenPlaylist) {
  struct Case {
    bool enabled;
    std::optional<std::string> playlist;
    bool active;
  };
  // Both conditions have to hold: a chosen playlist with the switch off is as inactive as the
  // switch on with nothing chosen.
  const Case cases[] = {
      {true, "pl-missing", true},  // set is enough, named or not
      {true, std::nullopt, false},
      {false, "pl", false},
      {false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    Config config;
    config.schedule.playlistEnabled = c.enabled;
    config.schedule.activePlaylistId = c.playlist;
    EXPECT_EQ(playlist_rotation_active(config), c.active)
        << c.enabled << " " << c.playlist.value_or("(none)");
  }
}

}  // namespace
}  // namespace lf
