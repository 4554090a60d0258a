/*
 * Drives the watcher's pass function step by step with a made-up clock, file stamp, configuration
 * and probe, so two minutes of watching take no real time. A test starts from quiet_config, turns
 * on what it is about, calls FakeWatcher::pass and reads the returned WatcherPass together with
 * the recorded loads and probe calls. The watcher state carries over from one pass to the next, so
 * the order of passes matters. The last test runs the real thread on a real file.
 */
#include "playback/system_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_power_probe.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
using lf::testing::TempDir;

// Divided by 60 this is exactly 30,000,000, so with passes 3 s apart the minute turns on passes 20
// and 40.
constexpr std::int64_t kStartLocalSeconds = 1'800'000'000;  // a whole minute
// Eight hours (28,800 s) behind the local start, so the wall and local clocks never hold the same
// time.
constexpr std::uint64_t kStartWallMs = 1'799'971'200'000;

// Switches off what makes the watcher probe or refresh on its own; a low-battery limit of 0 means
// none. The tests count probes and refreshes from this base, so a setting left on here would upset
// those counts.
Config quiet_config() {
  Config config;
  config.settings.battery = BatteryPolicy::Keep;
  config.settings.lowBatteryPausePercent = 0;
  config.settings.pauseOnFullscreen = false;
  config.schedule.rulesEnabled = false;
  config.schedule.solar.enabled = false;
  config.schedule.playlistEnabled = false;
  return config;
}

// A watcher driven pass by pass over a fake clock, file stamp, configuration and probe.
class FakeWatcher {
 public:
  explicit FakeWatcher(Config config, std::optional<FileStamp> stamp = FileStamp{100, 5, 42})
      : config_(std::move(config)),
        stamp_(stamp),
        state_(initial_watcher_state(config_, stamp_, start_, kStartLocalSeconds)) {
    // The ports capture this, so the object must stay where it was built; a copy would still call
    // into the original.
    ports_.load_config = [this] {
      ++loads;
      return config_;
    };
    // Fills in only the groups asked for and leaves the rest at their defaults, so a value the
    // watcher did not ask for cannot reach a test.
    ports_.probe = [this](bool power, bool display) {
      calls.push_back({power, display});
      PowerReadings result;
      if (power) {
        result.on_battery = readings.on_battery;
        result.low_power_mode = readings.low_power_mode;
        result.battery_percent = readings.battery_percent;
      }
      if (display) result.main_display_captured = readings.main_display_captured;
      return result;
    };
    ports_.end_expired_pause = [this](std::uint64_t now_ms) {
      return end_expired_pause(host, now_ms);
    };
  }

  // One pass, `after` past the previous one (3 s by default), in both the uptime and the
  // wall and local clocks.
  WatcherPass pass(std::chrono::milliseconds after = 3s) {
    // elapsed_ adds up over the passes and feeds all three clocks, so they advance together: after
    // two default passes it is 6000 ms and the local clock reads 1,800,000,006.
    elapsed_ += after;
    const WatcherClockReading clock{
        .uptime = start_ + elapsed_,
        .wall_ms = kStartWallMs + static_cast<std::uint64_t>(elapsed_.count()),
        .local_seconds = kStartLocalSeconds + elapsed_.count() / 1000};
    return run_watcher_pass(state_, clock, stamp_, ports_);
  }

  // The configuration on disk changes; the stamp follows.
  void save(Config config, FileStamp stamp) {
    // Nothing is loaded here. The next pass sees the change, and only if the stamp differs from
    // the remembered one.
    config_ = std::move(config);
    stamp_ = stamp;
  }
  void set_stamp(std::optional<FileStamp> stamp) { stamp_ = stamp; }
  std::uint64_t wall_ms_after(std::chrono::milliseconds span) const {
    return kStartWallMs + static_cast<std::uint64_t>((elapsed_ + span).count());
  }
  const WatcherState& state() const { return state_; }

  struct ProbeCall {
    bool power;
    bool display;
    bool operator==(const ProbeCall&) const = default;
  };
  std::vector<ProbeCall> calls;
  int loads = 0;
  PowerReadings readings;
  UnixHostState host;

 private:
  // config_, stamp_ and start_ must stay declared above state_: members are initialised in this
  // order, and state_ is built from those three.
  Config config_;
  std::optional<FileStamp> stamp_;
  UptimeClock::time_point start_ = UptimeClock::time_point(1000h);
  std::chrono::milliseconds elapsed_{0};
  WatcherState state_;
  WatcherPorts ports_;
};

TEST(SystemWatcher, AQuietPassAsksForNothing) {
  FakeWatcher w(quiet_config());
  for (int i = 0; i < 40; ++i) {  // two minutes, minute turns included
    const WatcherPass pass = w.pass();
    EXPECT_FALSE(pass.refresh) << "pass " << i;
    EXPECT_FALSE(pass.reloaded);
    EXPECT_FALSE(pass.new_readings.has_value());
  }
  EXPECT_TRUE(w.calls.empty()) << "no probe while nothing asks for one";
  EXPECT_EQ(w.loads, 0);
}

TEST(SystemWatcher, ReloadsWhenTheStampChanges) {
  struct Case {
    std::string what;
    std::optional<FileStamp> next;
  };
  // The first three each change one part of the default stamp {100, 5, 42}. The configuration
  // stays the same, so the refresh comes from the reload itself.
  const std::vector<Case> cases = {{"seconds", FileStamp{101, 5, 42}},
                                   {"nanoseconds", FileStamp{100, 6, 42}},
                                   {"size", FileStamp{100, 5, 43}},
                                   {"file gone", std::nullopt}};
  for (const Case& c : cases) {
    FakeWatcher w(quiet_config());
    w.set_stamp(c.next);
    const WatcherPass pass = w.pass();
    EXPECT_TRUE(pass.reloaded) << c.what;
    EXPECT_TRUE(pass.refresh) << c.what;
    EXPECT_EQ(w.loads, 1) << c.what;
    const WatcherPass again = w.pass();
    EXPECT_FALSE(again.reloaded) << c.what << ": the new stamp is remembered";
    EXPECT_FALSE(again.refresh) << c.what;
  }
  FakeWatcher from_none(quiet_config(), std::nullopt);
  EXPECT_FALSE(from_none.pass().reloaded) << "none and none are equal";
  from_none.set_stamp(FileStamp{1, 0, 2});
  EXPECT_TRUE(from_none.pass().reloaded) << "a file that appears is a change";
}

TEST(SystemWatcher, AReloadTakesEffectInTheSamePass) {
  FakeWatcher w(quiet_config());
  Config watching = quiet_config();
  watching.settings.pauseOnFullscreen = true;
  w.readings.main_display_captured = true;
  w.save(watching, FileStamp{200, 0, 50});
  // The old configuration asks for no probe, so the display call below proves that the pass loads
  // the file before it decides what to probe.
  const WatcherPass pass = w.pass();
  EXPECT_TRUE(pass.reloaded);
  ASSERT_EQ(w.calls.size(), 1u);
  EXPECT_EQ(w.calls[0], (FakeWatcher::ProbeCall{false, true}));
  ASSERT_TRUE(pass.new_readings.has_value());
  EXPECT_TRUE(pass.new_readings->main_display_captured);
}

TEST(SystemWatcher, EndsATimedPauseAtItsDeadline) {
  FakeWatcher w(quiet_config());
  w.host.user_paused = true;
  // No pass has run yet, so the deadline is 7 s after the start. The pause ends on the first pass
  // beyond it, at 9 s, and so can end up to one interval late.
  w.host.paused_until_ms = w.wall_ms_after(7s);
  EXPECT_FALSE(w.pass().refresh);  // 3 s
  EXPECT_FALSE(w.pass().refresh);  // 6 s
  EXPECT_TRUE(w.host.user_paused);
  const WatcherPass due = w.pass();  // 9 s
  EXPECT_TRUE(due.pause_ended);
  EXPECT_TRUE(due.refresh);
  EXPECT_FALSE(w.host.user_paused);
  EXPECT_FALSE(w.host.paused_until_ms.has_value());
  EXPECT_FALSE(w.pass().refresh);

  FakeWatcher open_ended(quiet_config());
  open_ended.host.user_paused = true;
  EXPECT_FALSE(open_ended.pass().pause_ended);
  EXPECT_TRUE(open_ended.host.user_paused);
}

TEST(SystemWatcher, ProbesPowerAtOnceThenEveryFifteenSeconds) {
  Config config = quiet_config();
  config.settings.lowBatteryPausePercent = 20;
  FakeWatcher w(config);
  // 80 and later 79 percent are both well above the limit of 20, so the refreshes follow from
  // changed readings, not from crossing the limit.
  w.readings = {.on_battery = true, .low_power_mode = false, .battery_percent = 80};

  const WatcherPass first = w.pass();
  ASSERT_EQ(w.calls.size(), 1u) << "the first pass probes";
  EXPECT_EQ(w.calls[0], (FakeWatcher::ProbeCall{true, false}));
  ASSERT_TRUE(first.new_readings.has_value());
  EXPECT_TRUE(first.new_readings->on_battery);
  EXPECT_EQ(first.new_readings->battery_percent, 80);
  EXPECT_TRUE(first.refresh);

  w.readings.battery_percent = 79;
  for (int i = 0; i < 4; ++i) {  // 6 .. 15 s after start: under 15 s since the probe at 3 s
    const WatcherPass pass = w.pass();
    EXPECT_FALSE(pass.new_readings.has_value()) << "the previous readings stand";
    EXPECT_FALSE(pass.refresh);
  }
  EXPECT_EQ(w.calls.size(), 1u);
  const WatcherPass second = w.pass();  // 18 s: 15 s since the last probe
  EXPECT_EQ(w.calls.size(), 2u);
  ASSERT_TRUE(second.new_readings.has_value());
  EXPECT_EQ(second.new_readings->battery_percent, 79);
  EXPECT_TRUE(second.refresh);
  EXPECT_FALSE(w.pass().refresh);

  Config by_policy = quiet_config();
  by_policy.settings.battery = BatteryPolicy::Pause;
  FakeWatcher p(by_policy);
  p.pass();
  EXPECT_EQ(p.calls.size(), 1u) << "a battery policy other than keep asks too";
}

// The probe runs but finds what was already remembered, so no refresh follows.
TEST(SystemWatcher, SameReadingsAreNoChange) {
  Config config = quiet_config();
  config.settings.battery = BatteryPolicy::Reduce30;
  FakeWatcher w(config);
  w.readings = {};  // on mains, as initially remembered
  EXPECT_FALSE(w.pass().refresh);
  EXPECT_EQ(w.calls.size(), 1u);
}

TEST(SystemWatcher, TheDisplayIsCheckedEveryPassWhenAsked) {
  Config config = quiet_config();
  config.settings.pauseOnFullscreen = true;
  config.settings.battery = BatteryPolicy::Pause;
  FakeWatcher w(config);
  for (int i = 0; i < 6; ++i)
    w.pass();  // 3 .. 18 s
  // Power is asked at 3 s and again 15 s later at 18 s, the display on each of the six passes.
  const std::vector<FakeWatcher::ProbeCall> expected = {{true, true},  {false, true}, {false, true},
                                                        {false, true}, {false, true}, {true, true}};
  EXPECT_EQ(w.calls, expected);

  w.readings.main_display_captured = true;
  const WatcherPass captured = w.pass();
  ASSERT_TRUE(captured.new_readings.has_value());
  EXPECT_TRUE(captured.new_readings->main_display_captured);
  EXPECT_TRUE(captured.refresh);

  Config display_only = quiet_config();
  display_only.settings.pauseOnFullscreen = true;
  FakeWatcher d(display_only);
  d.pass();
  d.pass();
  EXPECT_EQ(d.calls, (std::vector<FakeWatcher::ProbeCall>{{false, true}, {false, true}}));
}

TEST(SystemWatcher, TurningThePowerPolicyOffResetsTheReadings) {
  Config asking = quiet_config();
  asking.settings.battery = BatteryPolicy::Pause;
  FakeWatcher w(asking);
  w.readings = {.on_battery = true, .low_power_mode = true, .battery_percent = 30};
  ASSERT_TRUE(w.pass().new_readings.has_value());

  // With the policy gone there is no probe to replace the old values, so the pass must put the
  // defaults back itself; otherwise 30 percent on battery would stand for good.
  w.save(quiet_config(), FileStamp{300, 0, 10});
  const WatcherPass pass = w.pass();
  ASSERT_TRUE(pass.new_readings.has_value());
  EXPECT_EQ(*pass.new_readings, PowerReadings{});
  EXPECT_TRUE(pass.refresh);
  EXPECT_EQ(w.calls.size(), 1u) << "no probe once nothing asks";
}

TEST(SystemWatcher, TheTurnOfTheMinuteRefreshesOnlyForTimeBasedSchedules) {
  struct Case {
    std::string what;
    void (*set)(Config&);
    bool refreshes;
  };
  const std::vector<Case> cases = {
      {"rules", [](Config& c) { c.schedule.rulesEnabled = true; }, true},
      {"day phases", [](Config& c) { c.schedule.solar.enabled = true; }, true},
      {"active playlist",
       [](Config& c) {
         c.schedule.playlistEnabled = true;
         c.schedule.activePlaylistId = "p1";
       },
       true},
      {"playlist switch without a playlist", [](Config& c) { c.schedule.playlistEnabled = true; },
       false},
      {"a playlist chosen but switched off", [](Config& c) { c.schedule.activePlaylistId = "p1"; },
       false},
  };
  for (const Case& c : cases) {
    Config config = quiet_config();
    c.set(config);
    FakeWatcher w(config);
    int refreshes = 0;
    for (int i = 0; i < 40; ++i)  // 120 s from a whole minute: two turns
      refreshes += w.pass().refresh ? 1 : 0;
    EXPECT_EQ(refreshes, c.refreshes ? 2 : 0) << c.what;
    // The minute advances to 30,000,002 in the cases without a refresh too.
    EXPECT_EQ(w.state().minute, (kStartLocalSeconds + 120) / 60) << c.what;
  }
}

TEST(SystemWatcher, MinutesBeforeTheEpochRoundDown) {
  Config config = quiet_config();
  // Plain integer division would turn -1 / 60 into 0 and merge the last minute before the epoch
  // with the first one after it.
  const WatcherState state = initial_watcher_state(config, std::nullopt, {}, -1);
  EXPECT_EQ(state.minute, -1);
}

// The thread itself, on a real file and a real clock.

TEST(FileStamp, TracksTheModificationTimeAndSize) {
  TempDir dir("lf-watcher");
  const auto path = dir / "config.json";
  EXPECT_FALSE(file_stamp(path).has_value());
  // The temporary stream closes at the end of the statement, so the two bytes are in the file
  // before its stamp is taken.
  std::ofstream(path) << "{}";
  const auto first = file_stamp(path);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 2u);
  std::ofstream(path, std::ios::app) << " ";
  EXPECT_EQ(file_stamp(path)->size, 3u);
  EXPECT_FALSE(file_stamp(dir / "missing" / "config.json").has_value());
}

TEST(SystemWatcherThread, ReloadsASavedConfigurationAndEndsAPauseWithinAPass) {
  lf::testing::TestApp t;
  Config config = quiet_config();
  ASSERT_TRUE(t.env.store.save_config_file(config));
  // Declared outside the block so that it outlives the watcher, which is given a pointer to it.
  platform::headless::HeadlessPowerProbe probe;
  {
    SystemWatcher watcher;
    watcher.start(t.app, t.host, &probe);
    EXPECT_TRUE(watcher.started());
    std::this_thread::sleep_for(500ms);  // the thread has taken its first stamp
    // The first configuration asked for neither probe, so the probe counts at the end show that
    // the new file was loaded.
    config.settings.pauseOnFullscreen = true;
    config.settings.lowBatteryPausePercent = 10;
    ASSERT_TRUE(t.env.store.save_config_file(config));
    t.host->with_state([](UnixHostState& s) {
      s.user_paused = true;
      // The deadline is already reached when the next pass looks at it.
      s.paused_until_ms = unix_now_ms();
    });
    std::this_thread::sleep_for(SystemWatcher::kInterval + 1s);
  }  // stops and joins
  EXPECT_FALSE(t.host->with_state([](UnixHostState& s) { return s.user_paused; }));
  // The reload and the ended pause fall in one pass and share a single refresh, which waits on the
  // main loop until run_main_thread runs it.
  EXPECT_EQ(t.run_main_thread(), 1) << "one refresh for the pass";
  EXPECT_GE(probe.display_probes(), 1);
  EXPECT_GE(probe.power_probes(), 1);
}

}  // namespace
}  // namespace lf
