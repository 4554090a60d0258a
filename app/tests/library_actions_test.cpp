/*
 * Tests the "next" and "random" wallpaper actions by their effects: the configuration file, the
 * counters in the host state and the refreshes queued for the main thread. Each action goes
 * through the store and the host state of an ActionApp, and the test then reads both back. What
 * played last is kept in the host state and takes precedence over the stored assignment when the
 * next item is chosen.
 */
#include "playback/library_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json/codec.h"
#include "support/library_items.h"
#include "support/test_app.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::TestApp;
using lf::testing::TestAppOptions;

// Local seconds of a fixed reading; the expected picks below were worked out from it by hand.
constexpr std::int64_t kFixedLocalSeconds = 1798200000;

// Passed to the random action in place of a real clock, so that the picks can be repeated.
LocalClock fixed_clock() {
  LocalClock clock;
  clock.local_seconds = kFixedLocalSeconds;
  return clock;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using lf::testing::config_of;

// A test app whose store keeps the library exactly as given (no built-ins merged in).
struct ActionApp : TestApp {
  explicit ActionApp(TestAppOptions options = {}) : TestApp(options) {
    // Runs after TestApp has built env and replaces its store. With extra items merged in, the
    // step after w3 and the random picks would differ from the expected ones.
    env.store = ConfigStore(data_dir(), [](std::vector<WallpaperItem>&) {});
  }
  // ASSERT_TRUE returns from this helper only; the calling test carries on after a failed save.
  void store(const Config& config) { ASSERT_TRUE(env.store.save_config_file(config)); }
  Config stored() const {
    auto config = Config::from_json_text(read_file(config_path()));
    EXPECT_TRUE(config) << "config.json does not parse";
    // A file that does not parse yields an empty configuration, so the caller's comparison fails
    // instead of reading through an error.
    return config ? *config : Config{};
  }
  std::vector<std::string> stored_ids() const {
    std::vector<std::string> ids;
    for (const Assignment& a : stored().assignments)
      ids.push_back(a.wallpaperId);
    return ids;
  }
  // Takes the place of an engine pass, which would record what it played in this field.
  void set_playing(std::string wallpaper_id) {
    host->with_state([&](UnixHostState& state) {
      state.current_assignments = {Assignment{"*", std::move(wallpaper_id), FitMode::Cover}};
    });
  }
  void next() { next_wallpaper(app, host); }
  void random() { random_wallpaper(app, host, fixed_clock); }
};

// next_wallpaper

TEST(NextWallpaper, AnActivePlaylistStepsTheRotationAndLeavesTheFileAlone) {
  ActionApp t;
  Config config = config_of(3, {Assignment{"*", "w1", FitMode::Cover}});
  config.schedule.playlistEnabled = true;
  config.schedule.activePlaylistId = "pl-missing";  // set is enough, named or not
  t.store(config);
  const std::string before = read_file(t.config_path());
  // The time stamp catches a rewrite with identical bytes, which comparing the contents would
  // miss.
  const auto stamp = fs::last_write_time(t.config_path());

  t.next();
  t.next();
  EXPECT_EQ(t.host->with_state([](UnixHostState& s) { return s.rotation_step; }), 2u);
  EXPECT_EQ(read_file(t.config_path()), before);
  EXPECT_EQ(fs::last_write_time(t.config_path()), stamp);
  EXPECT_FALSE(fs::exists(lastgood_path(t.config_path()))) << "no second write happened";
  EXPECT_EQ(t.run_main_thread(), 2);
}

TEST(NextWallpaper, APlaylistSwitchedOffOrWithoutIdStepsTheAssignments) {
  // Each round leaves out one half of the condition: first the playlist is on without an id, then
  // it has an id but is off. Both must step the assignment from w1 to w2 and leave the rotation
  // alone.
  for (const bool enabled : {true, false}) {
    ActionApp t;
    Config config = config_of(3, {Assignment{"*", "w1", FitMode::Cover}});
    config.schedule.playlistEnabled = enabled;
    if (!enabled) config.schedule.activePlaylistId = "pl";
    t.store(config);
    t.next();
    EXPECT_EQ(t.stored_ids(), std::vector<std::string>{"w2"}) << enabled;
    EXPECT_EQ(t.host->with_state([](UnixHostState& s) { return s.rotation_step; }), 0u);
  }
}

TEST(NextWallpaper, AnEmptyLibraryRewritesTheFileUnchanged) {
  ActionApp t;
  Config config = config_of(0, {Assignment{"DISPLAY-1", "gone", FitMode::Contain}});
  fs::create_directories(t.data_dir());
  {
    std::ofstream out(t.config_path(), std::ios::binary);
    // Written compact on purpose: the action writes the pretty layout, so a rewrite shows even
    // though the content is the same.
    out << json::to_text(config, json::Layout::Compact).value();
  }
  t.next();
  EXPECT_EQ(read_file(t.config_path()), *write_config_json(config)) << "written again, pretty";
  EXPECT_EQ(t.run_main_thread(), 1);
}

// The stepping itself is engine/wallpaper_rotation's; here what the last pass played feeds it.
TEST(NextWallpaper, SingleAssignmentStepsFromWhatPlays) {
  struct Case {
    const char* label;
    std::vector<Assignment> assignments;
    std::optional<std::string> playing;
    std::vector<Assignment> expected;
  };
  // In the first case an empty list gains a "*" assignment with the Cover fit. In the second
  // nothing has played, so the first assignment steps from its own w2 to w3 and keeps Stretch,
  // while the second stays as it was. In the third, w2 is playing although w1 is stored, and the
  // step leads to w3.
  const std::vector<Case> cases = {
      {"no assignments after a pass played w2", {}, "w2", {Assignment{"*", "w3", FitMode::Cover}}},
      {"the first assignment's wallpaper when nothing played",
       {Assignment{"*", "w2", FitMode::Stretch}, Assignment{"DISPLAY-2", "w1", FitMode::Center}},
       std::nullopt,
       {Assignment{"*", "w3", FitMode::Stretch}, Assignment{"DISPLAY-2", "w1", FitMode::Center}}},
      {"what played wins over the stored id",
       {Assignment{"*", "w1", FitMode::Cover}},
       "w2",
       {Assignment{"*", "w3", FitMode::Cover}}},
  };
  for (const Case& c : cases) {
    ActionApp t;
    t.store(config_of(3, c.assignments));
    if (c.playing) t.set_playing(*c.playing);
    t.next();
    EXPECT_EQ(t.stored().assignments, c.expected) << c.label;
    EXPECT_EQ(t.run_main_thread(), 1) << c.label;
  }
}

TEST(LibraryActions, ALockFileThatCannotBeTakenChangesNothingButStillRefreshes) {
  // This option makes the data folder unusable, so neither action can write, but each must still
  // queue its refresh.
  ActionApp t(TestAppOptions{.data_dir_under_file = true});
  t.next();
  t.random();
  EXPECT_EQ(t.run_main_thread(), 2);
  EXPECT_FALSE(fs::exists(t.config_path()));
}

// random_wallpaper

TEST(RandomWallpaper, TheCounterGoesUpBeforeEveryPick) {
  ActionApp t;
  t.store(config_of(5, {Assignment{"*", "w1"}}));
  // The counter starts at 1 and is raised to 2 before it is used; that pick gives w3. The second
  // call raises it to 3 and gives w2.
  t.random();
  EXPECT_EQ(t.host->with_state([](UnixHostState& s) { return s.random_counter; }), 2u)
      << "the first pick uses 2";
  EXPECT_EQ(t.stored_ids(), std::vector<std::string>{"w3"});
  // No engine pass runs in this test, so the wallpaper just picked is recorded by hand as playing.
  t.set_playing("w3");
  t.random();
  EXPECT_EQ(t.host->with_state([](UnixHostState& s) { return s.random_counter; }), 3u);
  EXPECT_EQ(t.stored_ids(), std::vector<std::string>{"w2"});
}

TEST(RandomWallpaper, AnActivePlaylistDoesNotStopIt) {
  ActionApp t;
  Config config = config_of(5, {Assignment{"*", "w1"}});
  config.schedule.playlistEnabled = true;
  config.schedule.activePlaylistId = "pl";
  t.store(config);
  t.random();
  // The same pick as without a playlist, which shows that the playlist setting has no influence on
  // it.
  EXPECT_EQ(t.stored_ids(), std::vector<std::string>{"w3"});
  EXPECT_EQ(t.host->with_state([](UnixHostState& s) { return s.rotation_step; }), 0u);
}

}  // namespace
}  // namespace lf
