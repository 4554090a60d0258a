/*
 * Checks the engine commands end to end: a call goes in by name, and the test then looks at the
 * reply's exact JSON text, the shared host state and the work posted to the main loop. Commands
 * that change something post a refresh, which run_main_thread carries out and counts on the test's
 * own thread. Listing monitors is different, because the caller waits for the main loop, so those
 * tests serve the loop from a second thread. Several tests clear app.host to see what each command
 * does without host state.
 */
#include "commands/engine_commands.h"
#include "playback/engine_monitors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "store/folders.h"
#include "support/test_app.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::answer;
using lf::testing::TestApp;

constexpr std::uint64_t kMinuteMs = 60'000;

// Compares text, not parsed JSON, so member order and the choice between null and an omitted
// member are part of what is checked. The error text is printed when a call fails unexpectedly.
void expect_resolved(const platform::IpcReply& reply, const std::string& json_text) {
  EXPECT_TRUE(reply.ok) << reply.json_text;
  EXPECT_EQ(reply.json_text, json_text);
}

// A copy of the two pause fields, taken together under one with_state call so that they belong to
// the same moment. An empty until_ms means a pause without an end, or no pause at all.
struct UserPause {
  bool paused;
  std::optional<std::uint64_t> until_ms;
};

UserPause user_pause(TestApp& t) {
  // Goes through t.host rather than t.app.host, so it still works in tests that have cleared the
  // app's pointer.
  return t.host->with_state([](UnixHostState& s) {
    return UserPause{s.user_paused, s.paused_until_ms};
  });
}

// Serves the headless main loop on a thread of its own while alive, as the real main thread
// would for a command waiting on it.
class RunningMainLoop {
 public:
  // The lambda captures the constructor's reference parameter, which refers to the TestApp itself,
  // so it stays valid after the constructor returns. The TestApp must outlive this object, hence
  // it is declared first in the tests.
  explicit RunningMainLoop(TestApp& t) : t_(t), thread_([&t] { t.loop.run(); }) {}
  ~RunningMainLoop() {
    // Quit has to come before join; otherwise run() would go on serving and join would wait
    // forever. Leaving out the join would end the program, since destroying a joinable std::thread
    // calls std::terminate.
    t_.loop.quit(0);
    thread_.join();
  }

 private:
  TestApp& t_;
  std::thread thread_;
};

// engine_status

TEST(EngineStatusCommand, BeforeAnyPassRepliesTheInitialSnapshot) {
  TestApp t;
  // Shows both ways of writing an empty value: activeRule appears as null, while pausedUntilMs and
  // policyNote are left out altogether. The version is part of the literal and has to change along
  // with the program's.
  expect_resolved(answer(t.call("engine_status")),
                  R"({"version":"1.1.13","paused":false,"activeRule":null,"audioActive":false,)"
                  R"("iconsHidden":false,"monitors":[]})");
  EXPECT_EQ(t.loop.pending(), 0u);
}

// The second monitor sets only id, name and state, so its other members show their defaults, with
// wallpaperId written as null. The quotes in its name check escaping, and the negative x checks
// that positions left of the origin keep their sign.
TEST(EngineStatusCommand, WritesTheSnapshotWithItsOptionalMembers) {
  TestApp t;
  t.host->with_state([](UnixHostState& s) {
    s.status.paused = true;
    s.status.pausedUntilMs = 1767225600000;
    s.status.activeRule = "定时规则";
    s.status.policyNote = "电池供电";
    MonitorStatus playing;
    playing.id = "DISPLAY-1";
    playing.name = "显示器 1";
    playing.x = -1920;
    playing.w = 1920;
    playing.h = 1080;
    playing.refreshHz = 60;
    playing.primary = true;
    playing.wallpaperId = "w1";
    playing.state = "播放中";
    playing.hdrSupported = true;
    playing.hdrActive = true;
    MonitorStatus unassigned;
    unassigned.id = "DISPLAY-2";
    unassigned.name = "Side \"B\"";
    unassigned.state = "未设置";
    s.status.monitors = {playing, unassigned};
  });
  expect_resolved(
      answer(t.call("engine_status")),
      R"({"version":"1.1.13","paused":true,"pausedUntilMs":1767225600000,)"
      R"("activeRule":"定时规则","audioActive":false,"iconsHidden":false,"policyNote":"电池供电",)"
      R"("monitors":[{"id":"DISPLAY-1","name":"显示器 1","x":-1920,"y":0,"w":1920,"h":1080,)"
      R"("refreshHz":60,"primary":true,"wallpaperId":"w1","state":"播放中","hdrSupported":true,)"
      R"("hdrActive":true},{"id":"DISPLAY-2","name":"Side \"B\"","x":0,"y":0,"w":0,"h":0,)"
      R"("refreshHz":0,"primary":false,"wallpaperId":null,"state":"未设置",)"
      R"("hdrSupported":false,"hdrActive":false}]})");
}

// Unlike the pause and refresh commands, status has nothing to report without host state, so it is
// an error rather than a quiet success.
TEST(EngineStatusCommand, WithoutHostStateRepliesItsError) {
  TestApp t;
  t.app.host = nullptr;
  const auto reply = answer(t.call("engine_status"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json_text, "后台状态未初始化");
}

// engine_pause

TEST(EnginePauseCommand, SetsTheUserPauseAndPostsARefresh) {
  struct Case {
    const char* label;
    nlohmann::json payload;
    bool paused;
    std::optional<std::uint64_t> minutes;  // of the deadline; none: no deadline
  };
  // Minutes are capped at 1440, a full day, so 5000 and the largest u32 both end 1440 * 60000 =
  // 86400000 ms ahead. Zero, null and an absent value all mean a pause without a deadline, and
  // resuming drops the deadline even when minutes are given.
  const std::vector<Case> cases = {
      {"timed", {{"paused", true}, {"minutes", 30}}, true, 30},
      {"capped at a day", {{"paused", true}, {"minutes", 5000}}, true, 1440},
      {"largest minutes", {{"paused", true}, {"minutes", 4294967295u}}, true, 1440},
      {"zero minutes: open-ended", {{"paused", true}, {"minutes", 0}}, true, std::nullopt},
      {"no minutes", {{"paused", true}}, true, std::nullopt},
      {"null minutes", {{"paused", true}, {"minutes", nullptr}}, true, std::nullopt},
      {"resume ignores minutes", {{"paused", false}, {"minutes", 30}}, false, std::nullopt},
      {"resume", {{"paused", false}}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    TestApp t;
    // A timed pause is running; every call replaces it.
    t.host->with_state([](UnixHostState& s) {
      s.user_paused = true;
      // No row expects a deadline of 1, so a command that forgot to overwrite or clear the old
      // value would be caught.
      s.paused_until_ms = 1;
    });
    // The command reads the clock somewhere between the two readings, so the deadline is checked
    // as a range. For 30 minutes it must lie between before + 1800000 and after + 1800000.
    const std::uint64_t before = unix_now_ms();
    expect_resolved(answer(t.call("engine_pause", c.payload)), c.paused ? "true" : "false");
    const std::uint64_t after = unix_now_ms();
    const UserPause pause = user_pause(t);
    EXPECT_EQ(pause.paused, c.paused) << c.label;
    if (c.minutes) {
      ASSERT_TRUE(pause.until_ms) << c.label;
      EXPECT_GE(*pause.until_ms, before + *c.minutes * kMinuteMs) << c.label;
      EXPECT_LE(*pause.until_ms, after + *c.minutes * kMinuteMs) << c.label;
    } else {
      EXPECT_EQ(pause.until_ms, std::nullopt) << c.label;
    }
    // Exactly one refresh per call, resuming included. Running it must also pass this host on to
    // the engine, which the next check reads.
    EXPECT_EQ(t.run_main_thread(), 1) << c.label;
    EXPECT_EQ(t.engine.last_host, t.host) << c.label;
  }
}

TEST(EnginePauseCommand, ArgumentErrorsPauseNothing) {
  struct Case {
    nlohmann::json payload;
    std::string error;
  };
  // The last two rows carry a valid paused: true, so they fail if the pause is set before minutes
  // has been read. A negative number is an invalid value, a string an invalid type.
  const std::vector<Case> cases = {
      {nlohmann::json::object(), "command engine_pause missing required key paused"},
      {{{"minutes", 30}}, "command engine_pause missing required key paused"},
      {{{"paused", "true"}},
       "invalid args `paused` for command `engine_pause`: invalid type: string \"true\", "
       "expected a boolean"},
      {{{"paused", true}, {"minutes", -5}},
       "invalid args `minutes` for command `engine_pause`: invalid value: integer `-5`, "
       "expected u32"},
      {{{"paused", true}, {"minutes", "30"}},
       "invalid args `minutes` for command `engine_pause`: invalid type: string \"30\", "
       "expected u32"},
  };
  for (const Case& c : cases) {
    TestApp t;
    const auto reply = answer(t.call("engine_pause", c.payload));
    EXPECT_FALSE(reply.ok) << c.payload;
    EXPECT_EQ(reply.json_text, c.error) << c.payload;
    EXPECT_FALSE(user_pause(t).paused) << c.payload;
    EXPECT_EQ(t.loop.pending(), 0u) << c.payload;
  }
}

// The reply echoes the argument even though nothing was changed. The host object itself still
// exists, so its pause flag can be read to confirm that.
TEST(EnginePauseCommand, WithoutHostStateRepliesTheArgumentAndPostsNothing) {
  for (const bool paused : {true, false}) {
    TestApp t;
    t.app.host = nullptr;
    expect_resolved(answer(t.call("engine_pause", {{"paused", paused}, {"minutes", 15}})),
                    paused ? "true" : "false");
    EXPECT_EQ(t.loop.pending(), 0u);
    EXPECT_FALSE(user_pause(t).paused);
  }
}

// ensure_engine, next_wallpaper, random_wallpaper

TEST(EngineRefreshCommands, RefreshWithHostStateAndReplyNullEitherWay) {
  for (const char* command : {"ensure_engine", "next_wallpaper", "random_wallpaper"}) {
    TestApp with_host;
    expect_resolved(answer(with_host.call(command)), "null");
    EXPECT_EQ(with_host.run_main_thread(), 1) << command;

    TestApp without_host;
    without_host.app.host = nullptr;
    expect_resolved(answer(without_host.call(command)), "null");
    EXPECT_EQ(without_host.loop.pending(), 0u) << command;
    EXPECT_FALSE(fs::exists(without_host.config_path())) << command << " changed nothing";
  }
}

TEST(EngineRefreshCommands, NextAndRandomStepTheStoredAssignment) {
  TestApp t;
  Config config;  // the built-in catalogue is merged in on reading
  // The assigned id matches no wallpaper, so there is no current position to step from and
  // next_wallpaper must choose the first library entry. Contain is there to show that a step
  // replaces only the id and keeps target and fit mode.
  config.assignments = {Assignment{"*", "nowhere", FitMode::Contain}};
  ASSERT_TRUE(t.env.store.save_config_file(config));
  const auto library = t.env.store.load_config().wallpapers;
  // Makes library[0] valid and leaves the random pick at least two other wallpapers to move to.
  ASSERT_GE(library.size(), 3u);

  expect_resolved(answer(t.call("next_wallpaper")), "null");
  EXPECT_EQ(t.env.store.load_config().assignments,
            (std::vector<Assignment>{{"*", library[0].id, FitMode::Contain}}));

  expect_resolved(answer(t.call("random_wallpaper")), "null");
  const auto picked = t.env.store.load_config().assignments;
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_NE(picked[0].wallpaperId, library[0].id) << "a random pick moves away from the current";
  EXPECT_EQ(t.host->with_state([](UnixHostState& s) { return s.random_counter; }), 2u);
  // One refresh for each of the two commands; they are not merged although neither had run yet.
  EXPECT_EQ(t.run_main_thread(), 2);
}

// list_monitors

TEST(ListMonitorsCommand, AsksTheMainThreadAndNamesTheDisplays) {
  TestApp t;
  // The display without a name is called by its position, and its scale of 2.0 leaves the 2560 by
  // 1440 bounds unchanged in the reply. The displays are set before the loop thread starts, so
  // that thread does not read them while they are written.
  t.monitors.set({
      platform::Display{.name = "", .bounds = {-2560, -200, 2560, 1440}, .scale = 2.0},
      platform::Display{.name = "LG UltraFine", .bounds = {0, 0, 3840, 2160}, .primary = true},
  });
  RunningMainLoop running(t);
  expect_resolved(answer(t.call("list_monitors")),
                  R"([{"id":"DISPLAY-1","name":"显示器 1","x":-2560,"y":-200,"w":2560,"h":1440,)"
                  R"("refreshHz":60,"primary":false,"hdrSupported":true},)"
                  R"({"id":"DISPLAY-2","name":"LG UltraFine","x":0,"y":0,"w":3840,"h":2160,)"
                  R"("refreshHz":60,"primary":true,"hdrSupported":true}])");
}

TEST(ListMonitorsCommand, NoDisplaysGiveAnEmptyArray) {
  TestApp t;
  RunningMainLoop running(t);
  expect_resolved(answer(t.call("list_monitors")), "[]");
}

// Here the primary flag on a display without a name is not taken over, and the first display is
// reported as primary instead, so the list still has exactly one.
TEST(ListMonitors, ANamelessPrimaryLeavesTheFirstDisplayPrimary) {
  const std::vector<platform::Display> displays = {
      platform::Display{.name = "A", .bounds = {0, 0, 1920, 1080}},
      platform::Display{.name = "", .bounds = {1920, 0, 1920, 1080}, .primary = true},
  };
  const auto monitors = monitor_infos(displays);
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_TRUE(monitors[0].primary);
  EXPECT_FALSE(monitors[1].primary);
}

TEST(ListMonitors, AMainThreadThatNeverAnswersGivesAnEmptyList) {
  TestApp t;
  t.monitors.set({platform::Display{.name = "A", .bounds = {0, 0, 1920, 1080}}});
  // Nothing serves the loop in this test, so the wait can only end through its limit, kept at 20
  // ms to keep the test short.
  EXPECT_TRUE(list_monitors(t.app, std::chrono::milliseconds(20)).empty());
  // The posted task outlives the call that was waiting for it, so it must not write its result
  // into that call's local variables.
  EXPECT_EQ(t.loop.run_pending(), 1) << "the late answer finds nobody waiting, harmlessly";

  AppHandle no_platform;
  EXPECT_TRUE(list_monitors(no_platform).empty());
}

}  // namespace
}  // namespace lf
