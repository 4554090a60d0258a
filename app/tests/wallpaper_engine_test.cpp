/*
 * Runs the wallpaper engine's refresh pass on a headless application and checks the windows it
 * opens, the state events it emits and the host state it leaves behind. A test changes the saved
 * configuration, the monitors or the host state, then calls pass(), and the engine brings the
 * windows in line with what it finds. The host state also keeps the last text sent for each
 * monitor, which decides whether a later pass emits again. Many tests therefore run several passes
 * and look only at the events added since an earlier count.
 */
#include "playback/wallpaper_engine.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/test_app.h"

namespace lf {
namespace {

using platform::Display;
using platform::Rect;
using platform::headless::HeadlessWindow;

constexpr std::uint64_t kNowMs = 1'700'000'000'000;

// The id is moved from last, because the title and the path are built from it first.
WallpaperItem item(std::string id) {
  WallpaperItem wallpaper;
  wallpaper.title = "壁纸 " + id;
  wallpaper.path = "/media/" + id + ".mp4";
  wallpaper.id = std::move(id);
  return wallpaper;
}

Display display(std::string name, Rect bounds, bool primary = false) {
  return Display{.name = std::move(name), .bounds = bounds, .scale = 1.0, .primary = primary};
}

// Rectangles are x, y, width, height. The right monitor starts where the left one ends, so
// together they span 1920 + 2560 = 4480 by 1440.
const Rect kLeft{0, 0, 1920, 1080};
const Rect kRight{1920, 0, 2560, 1440};

LocalClock fixed_local_clock() {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 123 and 10 mean November 2023. kNowMs is
  // 22:13:20 UTC on that day, so both clocks agree to the minute if local time is taken as UTC.
  local.tm_year = 123;  // 14 November 2023, a Tuesday, 22:13
  local.tm_mon = 10;
  local.tm_mday = 14;
  local.tm_wday = 2;
  local.tm_hour = 22;
  local.tm_min = 13;
  return local_clock_from_tm(static_cast<std::int64_t>(kNowMs / 1000), local);
}

// A headless application with two monitors and a library of three wallpapers shown on every
// monitor, sound on; the engine reads a fixed clock.
class WallpaperEngineTest : public ::testing::Test {
 protected:
  WallpaperEngineTest() {
    t.monitors.set({display("HDMI-1", kLeft, true), display("DP-2", kRight)});
    config.wallpapers = {item("a"), item("b"), item("c")};
    // The assignment to * covers both monitors, so tests that do not replace it show wallpaper a
    // everywhere.
    config.assignments = {Assignment{"*", "a", FitMode::Cover}};
    config.settings.audio = true;
    config.settings.battery = BatteryPolicy::Keep;
    save();
  }

  // ASSERT_TRUE returns from the function it stands in, so it needs a void function and cannot be
  // used in the constructor itself. Changes to config reach the engine only after this call.
  void save() { ASSERT_TRUE(t.env.store.save_config_file(config)); }
  void pass() { engine.refresh_wallpaper_surfaces(t.app, t.host); }

  // Positions count from 0 while monitor ids count from 1: window(1) belongs to DISPLAY-2. The
  // result is null when no such window is open.
  HeadlessWindow* window(int position) { return t.windows.find(wallpaper_window_label(position)); }
  // Taken before a pass, this count is the starting index for payloads_since, which then returns
  // just what that pass and later ones emitted.
  std::size_t event_count() const { return t.windows.emitted().size(); }
  // The payloads emitted since `from`, parsed.
  std::vector<nlohmann::json> payloads_since(std::size_t from) const {
    std::vector<nlohmann::json> out;
    const auto& emitted = t.windows.emitted();
    for (std::size_t i = from; i < emitted.size(); ++i) {
      // Events of all windows share one log, so any other event in the range fails the test here.
      EXPECT_EQ(emitted[i].event, "lf://wallpaper-state");
      out.push_back(nlohmann::json::parse(emitted[i].payload_json));
    }
    return out;
  }
  // Returns a copy, which later passes do not update. Take a new one after each pass.
  UnixHostState host_copy() {
    return t.host->with_state([](UnixHostState& state) { return state; });
  }

  testing::TestApp t;
  Config config;
  // Both clocks are fixed, so timed pauses and schedule rules give the same result whenever the
  // tests run.
  WallpaperEngine engine{EngineClock{.unix_now_ms = [] { return kNowMs; },
                                     .local_now = [] { return fixed_local_clock(); }}};
};

TEST_F(WallpaperEngineTest, CloneOpensOneWallpaperWindowPerMonitorAndMutesAllButTheFirst) {
  pass();

  for (int i = 0; i < 2; ++i) {
    HeadlessWindow* w = window(i);
    // The assertion stops the test before a missing window is dereferenced.
    ASSERT_NE(w, nullptr) << i;
    EXPECT_EQ(w->spec().kind, platform::WindowKind::Wallpaper);
    EXPECT_EQ(w->spec().title, "Lumiframe Wallpaper " + std::to_string(i + 1));
    EXPECT_EQ(w->spec().page, "index.html?mode=wallpaper&monitor=DISPLAY-" + std::to_string(i + 1));
    EXPECT_TRUE(w->is_visible());
  }
  EXPECT_EQ(window(0)->spec().placement, kLeft);
  EXPECT_EQ(window(1)->spec().placement, kRight);

  const auto payloads = payloads_since(0);
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[0]["monitorId"], "DISPLAY-1");
  EXPECT_EQ(payloads[1]["monitorId"], "DISPLAY-2");
  EXPECT_EQ(payloads[0]["item"], payloads[1]["item"]);
  EXPECT_EQ(payloads[0]["item"]["id"], "a");
  // Sound is on in the settings, yet only the first monitor plays it, so a cloned wallpaper is not
  // heard twice.
  EXPECT_EQ(payloads[0]["muted"], false);
  EXPECT_EQ(payloads[1]["muted"], true);
  // spanBounds covers all monitors and is the same for each, while monitorRect is the monitor's
  // own area. The height is the larger of 1080 and 1440.
  EXPECT_EQ(payloads[1]["spanBounds"], nlohmann::json::parse("[0,0,4480,1440]"));
  EXPECT_EQ(payloads[1]["monitorRect"], nlohmann::json::parse("[1920,0,2560,1440]"));

  const UnixHostState state = host_copy();
  EXPECT_EQ(state.current_assignments, config.assignments);
  ASSERT_EQ(state.surfaces.size(), 2u);
  EXPECT_TRUE(state.surfaces.at("DISPLAY-2").muted);
  // The stored text has to be exactly what was emitted, since a difference would make an unchanged
  // monitor look changed in the next pass.
  EXPECT_EQ(state.sent_surface_json.at("DISPLAY-1"), t.windows.emitted()[0].payload_json);
  EXPECT_EQ(state.sent_surface_json.at("DISPLAY-2"), t.windows.emitted()[1].payload_json);
}

TEST_F(WallpaperEngineTest, APassWithNothingChangedEmitsNothingAndOnlyChangedMonitorsEmit) {
  config.layout = LayoutMode::PerMonitor;
  config.assignments = {Assignment{"DISPLAY-1", "a", FitMode::Cover},
                        Assignment{"DISPLAY-2", "b", FitMode::Contain}};
  save();
  pass();
  ASSERT_EQ(event_count(), 2u);
  HeadlessWindow* first = window(0);

  pass();
  EXPECT_EQ(event_count(), 2u);
  // The window is kept as well: the pass neither closes nor recreates it when nothing has changed.
  EXPECT_EQ(window(0), first);

  // Only the entry for DISPLAY-2 changes, so one event is expected after the two of the first
  // pass.
  config.assignments[1].wallpaperId = "c";
  save();
  pass();
  const auto payloads = payloads_since(2);
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0]["monitorId"], "DISPLAY-2");
  EXPECT_EQ(payloads[0]["item"]["id"], "c");
  EXPECT_EQ(payloads[0]["fit"], "contain");
}

TEST_F(WallpaperEngineTest, AFileSavedByAnotherProcessIsShownByTheNextPass) {
  pass();
  ASSERT_EQ(event_count(), 2u);
  config.wallpapers[1].title = "renamed";
  config.assignments[0].wallpaperId = "b";
  // A second store on the same folder writes the file without going through the application's own
  // store. The pass has to read the file again, or it would still show wallpaper a.
  const ConfigStore other_process(t.env.store.config_path().parent_path());
  ASSERT_TRUE(other_process.save_config_file(config));
  pass();
  const auto payloads = payloads_since(2);
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[0]["item"]["id"], "b");
  EXPECT_EQ(payloads[0]["item"]["title"], "renamed");
}

TEST_F(WallpaperEngineTest, PerMonitorFallsBackToTheFirstEntry) {
  config.layout = LayoutMode::PerMonitor;
  // DISPLAY-1 has no entry and there is none for *, so it takes the first entry of the list,
  // including its fit.
  config.assignments = {Assignment{"DISPLAY-2", "b", FitMode::Center}};
  save();
  pass();
  const auto payloads = payloads_since(0);
  ASSERT_EQ(payloads.size(), 2u);
  for (const auto& payload : payloads) {
    EXPECT_EQ(payload["item"]["id"], "b");
    EXPECT_EQ(payload["fit"], "center");
    EXPECT_EQ(payload["layout"], "perMonitor");
  }
}

TEST_F(WallpaperEngineTest, AnEmptyAssignmentListClosesTheWindowsAndReportsUnset) {
  pass();
  ASSERT_NE(window(0), nullptr);
  const std::size_t events = event_count();

  config.assignments.clear();
  save();
  pass();
  EXPECT_EQ(window(0), nullptr);
  EXPECT_EQ(window(1), nullptr);
  // Only wallpaper windows are closed; the main window stays open.
  EXPECT_NE(t.windows.find("main"), nullptr);
  EXPECT_EQ(event_count(), events);
  const UnixHostState state = host_copy();
  EXPECT_TRUE(state.surfaces.empty());
  // The sent texts go with the windows. If they stayed, a new window whose state matched the old
  // text would not be told what to show.
  EXPECT_TRUE(state.sent_surface_json.empty());
  EXPECT_TRUE(state.current_assignments.empty());
  ASSERT_EQ(state.status.monitors.size(), 2u);
  EXPECT_EQ(state.status.monitors[0].state, "未设置");
  EXPECT_FALSE(state.status.monitors[0].wallpaperId);

  // Assigned again: fresh windows, each with its first state.
  config.assignments = {Assignment{"*", "b", FitMode::Cover}};
  save();
  pass();
  EXPECT_NE(window(0), nullptr);
  EXPECT_EQ(payloads_since(events).size(), 2u);
}

TEST_F(WallpaperEngineTest, AMissingWallpaperKeepsTheWindowWithANullItem) {
  // No wallpaper has this id. Unlike an empty assignment list, this keeps the window open with
  // nothing to show, and the status still names the id that was asked for.
  config.assignments = {Assignment{"*", "gone", FitMode::Cover}};
  save();
  pass();
  ASSERT_NE(window(0), nullptr);
  const auto payloads = payloads_since(0);
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_TRUE(payloads[0]["item"].is_null());
  const UnixHostState state = host_copy();
  EXPECT_EQ(state.status.monitors[0].state, "壁纸不存在");
  EXPECT_EQ(state.status.monitors[0].wallpaperId, "gone");
  EXPECT_FALSE(state.surfaces.at("DISPLAY-1").item);
}

TEST_F(WallpaperEngineTest, AnExpiredTimedPauseEndsInThePass) {
  t.host->with_state([](UnixHostState& state) {
    state.user_paused = true;
    // The deadline counts as reached at the very millisecond: kNowMs ends the pause, while kNowMs
    // + 1 in the next test keeps it running.
    state.paused_until_ms = kNowMs;  // due exactly now
  });
  pass();
  const UnixHostState state = host_copy();
  EXPECT_FALSE(state.user_paused);
  EXPECT_FALSE(state.paused_until_ms);
  EXPECT_FALSE(state.status.paused);
  EXPECT_FALSE(state.status.pausedUntilMs);
  EXPECT_EQ(state.status.monitors[0].state, "播放中");
  EXPECT_FALSE(state.surfaces.at("DISPLAY-1").paused);
}

TEST_F(WallpaperEngineTest, ARunningTimedPausePausesEverySurface) {
  t.host->with_state([](UnixHostState& state) {
    state.user_paused = true;
    state.paused_until_ms = kNowMs + 1;
  });
  pass();
  const UnixHostState state = host_copy();
  EXPECT_TRUE(state.user_paused);
  EXPECT_TRUE(state.status.paused);
  EXPECT_EQ(state.status.pausedUntilMs, kNowMs + 1);
  EXPECT_EQ(state.status.monitors[1].state, "已暂停");
  for (const auto& payload : payloads_since(0))
    EXPECT_EQ(payload["paused"], true);

  // Resuming changes every surface, so each page hears of it.
  t.host->with_state([](UnixHostState& s) {
    s.user_paused = false;
    s.paused_until_ms.reset();
  });
  pass();
  // The first pass emitted two events, so index 2 is where those of the resuming pass begin.
  const auto resumed = payloads_since(2);
  ASSERT_EQ(resumed.size(), 2u);
  EXPECT_EQ(resumed[0]["paused"], false);
}

TEST_F(WallpaperEngineTest, AResizedMonitorHasItsWindowPlacedAnew) {
  pass();
  HeadlessWindow* second = window(1);
  // This monitor now lies to the left of the primary one, so its x is negative. The span runs from
  // -2560 to 1920, again 4480 wide, and is 1600 high.
  const Rect moved{-2560, 0, 2560, 1600};
  t.monitors.set({display("HDMI-1", kLeft, true), display("DP-2", moved)});
  pass();

  EXPECT_EQ(window(1), second);  // the same window, not a new one
  EXPECT_EQ(second->spec().placement, moved);
  EXPECT_EQ(window(0)->spec().placement, kLeft);
  // The span changed for both monitors, so both hear of it.
  const auto payloads = payloads_since(2);
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[1]["monitorRect"], nlohmann::json::parse("[-2560,0,2560,1600]"));
  EXPECT_EQ(payloads[0]["spanBounds"], nlohmann::json::parse("[-2560,0,4480,1600]"));
}

TEST_F(WallpaperEngineTest, AWindowWhoseMonitorIsGoneStaysOpenAndIsReusedWhenItReturns) {
  pass();
  HeadlessWindow* second = window(1);
  t.monitors.set({display("HDMI-1", kLeft, true)});
  pass();

  EXPECT_EQ(window(1), second);
  // The window keeps its old placement while its monitor is away; only the monitor's surface, sent
  // text and status entry are dropped.
  EXPECT_EQ(second->spec().placement, kRight);
  UnixHostState state = host_copy();
  EXPECT_FALSE(state.surfaces.contains("DISPLAY-2"));
  EXPECT_FALSE(state.sent_surface_json.contains("DISPLAY-2"));
  ASSERT_EQ(state.status.monitors.size(), 1u);

  // Counted after the pass without the second monitor, so that events from that pass are not
  // mistaken for those of the return.
  const std::size_t events = event_count();
  t.monitors.set({display("HDMI-1", kLeft, true), display("DP-2", kRight)});
  pass();
  EXPECT_EQ(window(1), second);
  // Its last text was dropped, so the returning monitor gets its state again.
  const auto payloads = payloads_since(events);
  // The number of events is left open, because the span changes for DISPLAY-1 too. The returning
  // monitor comes last in order.
  ASSERT_FALSE(payloads.empty());
  EXPECT_EQ(payloads.back()["monitorId"], "DISPLAY-2");
}

TEST_F(WallpaperEngineTest, NoMonitorsTouchesNoWindow) {
  t.monitors.set({});
  pass();
  EXPECT_EQ(t.windows.windows().size(), 1u);  // the main window only
  EXPECT_EQ(event_count(), 0u);
  // The status follows the monitor list even when it is empty, so no stale monitor is reported.
  EXPECT_TRUE(host_copy().status.monitors.empty());
}

TEST_F(WallpaperEngineTest, StatusSnapshotNamesRulePolicyNoteAndMonitors) {
  ScheduleRule rule;
  rule.id = "rule-1";
  rule.name = "";  // a blank name reads as the generic reason
  // The date is that of the fixed clock, and 22:13 lies between 22:00 and 23:00, so the rule is
  // active during the pass.
  rule.trigger = ExactDate{.year = 2023, .month = 11, .day = 14};
  rule.allDay = false;
  rule.startHhmm = "22:00";
  rule.endHhmm = "23:00";
  rule.wallpaperId = "c";
  config.schedule.rulesEnabled = true;
  config.schedule.rules = {rule};
  config.settings.hdr = true;
  config.settings.lowBatteryPausePercent = 20;
  save();
  // On battery at 15 percent, below the limit of 20 set above, so the low-battery pause applies.
  t.host->with_state([](UnixHostState& state) {
    state.power.on_battery = true;
    state.power.battery_percent = 15;
  });
  t.monitors.set({display("", kLeft), display("", kRight)});
  pass();

  const EngineStatus status = host_copy().status;
  EXPECT_EQ(status.version, kAppVersion);
  // This flag reports the user's own pause only. The battery pause shows in policyNote and in each
  // monitor's state instead.
  EXPECT_FALSE(status.paused);
  EXPECT_FALSE(status.pausedUntilMs);
  EXPECT_EQ(status.activeRule, "定时规则");
  EXPECT_EQ(status.policyNote, "电量仅剩 15%，壁纸已暂停省电，接上电源后自动恢复");
  ASSERT_EQ(status.monitors.size(), 2u);
  const MonitorStatus& first = status.monitors[0];
  EXPECT_EQ(first.id, "DISPLAY-1");
  EXPECT_EQ(first.name, "显示器 1");
  EXPECT_TRUE(first.primary);  // no primary known: the first
  EXPECT_FALSE(status.monitors[1].primary);
  EXPECT_EQ(first.w, 1920u);
  EXPECT_EQ(first.refreshHz, 60u);
  EXPECT_EQ(first.wallpaperId, "c");
  EXPECT_EQ(first.state, "低电量暂停");
  EXPECT_TRUE(first.hdrSupported);
  EXPECT_TRUE(first.hdrActive);
  // The current assignments hold what is really shown: the rule's wallpaper c, not the a from the
  // configuration.
  EXPECT_EQ(host_copy().current_assignments[0].wallpaperId, "c");
}

// Fails to create windows while told to; otherwise the headless window system.
class FlakyWindowSystem final : public platform::WindowSystem {
 public:
  // Keeps a reference and owns nothing, so the inner window system must outlive this object.
  explicit FlakyWindowSystem(platform::WindowSystem& inner) : inner_(inner) {}
  platform::Window* create_window(const platform::WindowSpec& spec) override {
    // A null window is how the failure is reported. The other calls are forwarded, so windows made
    // here later are also found through t.windows.
    return failing ? nullptr : inner_.create_window(spec);
  }
  platform::Window* find_window(const std::string& label) override {
    return inner_.find_window(label);
  }
  std::vector<platform::Window*> windows() override { return inner_.windows(); }
  void emit_event(const std::string& event, const std::string& payload_json) override {
    inner_.emit_event(event, payload_json);
  }
  void set_ipc_handler(platform::IpcHandler handler) override {
    inner_.set_ipc_handler(std::move(handler));
  }
  void set_close_handler(std::function<bool(platform::Window&)> handler) override {
    inner_.set_close_handler(std::move(handler));
  }
  bool failing = true;

 private:
  platform::WindowSystem& inner_;
};

TEST_F(WallpaperEngineTest, AWindowThatCannotBeCreatedIsTriedAgainNextPass) {
  FlakyWindowSystem flaky(t.windows);
  platform::Platform platform{t.loop, flaky, t.tray, t.monitors, t.opener};
  // Works on a copy of the handle with its own platform, leaving t.app as it is. The passes below
  // therefore call the engine directly, since pass() would use t.app and bypass the failing window
  // system.
  AppHandle app = t.app;
  app.platform = &platform;

  engine.refresh_wallpaper_surfaces(app, t.host);
  EXPECT_EQ(window(0), nullptr);
  EXPECT_EQ(event_count(), 0u);
  UnixHostState state = host_copy();
  // Nothing may be recorded as shown or sent while there is no window; otherwise the next pass
  // could take the monitor as up to date and emit nothing. The status still names the assigned
  // wallpaper.
  EXPECT_TRUE(state.surfaces.empty());
  EXPECT_TRUE(state.sent_surface_json.empty());
  ASSERT_EQ(state.status.monitors.size(), 2u);
  EXPECT_EQ(state.status.monitors[0].wallpaperId, "a");

  flaky.failing = false;
  engine.refresh_wallpaper_surfaces(app, t.host);
  EXPECT_NE(window(0), nullptr);
  EXPECT_EQ(event_count(), 2u);
}

TEST_F(WallpaperEngineTest, WithoutAHostStateThePassStillShowsTheWallpapers) {
  // Without a host state there is no sent text to compare with and nowhere to store a status, so
  // the pass has to check the pointer before using it and still emit for both monitors.
  engine.refresh_wallpaper_surfaces(t.app, nullptr);
  EXPECT_NE(window(0), nullptr);
  EXPECT_EQ(event_count(), 2u);
}

}  // namespace
}  // namespace lf
