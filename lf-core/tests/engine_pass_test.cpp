/*
 * Drives compute_engine_pass with made-up monitors, settings, host input and clock, and checks
 * what it decides for each monitor. Fixture holds a neutral starting point; a test changes a few
 * members, calls run() and reads the result: one plan per monitor with the surface state and its
 * JSON text, a status snapshot, and the assignments that were in effect. The plan and the status
 * entry of a monitor share the same index. resolve_assignment and span_bounds are also tested on
 * their own with tables.
 */
#include "engine/engine_pass.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/codec.h"

namespace lf {
namespace {

WallpaperItem item(std::string id) {
  WallpaperItem wallpaper;
  wallpaper.title = "壁纸 " + id;
  wallpaper.path = "/media/" + id + ".mp4";
  // Moved last, because title and path above are built from id.
  wallpaper.id = std::move(id);
  return wallpaper;
}

MonitorInfo monitor(int position, std::int32_t x, std::int32_t y, std::uint32_t w,
                    std::uint32_t h) {
  MonitorInfo m;
  // Assignments name monitors by this id, so an entry for DISPLAY-2 targets monitor(2, ...).
  m.id = "DISPLAY-" + std::to_string(position);
  m.name = "显示器 " + std::to_string(position);
  m.x = x;
  m.y = y;
  m.w = w;
  m.h = h;
  m.primary = position == 1;
  return m;
}

Assignment assign(std::string monitor_id, std::string wallpaper_id, FitMode fit = FitMode::Cover) {
  return Assignment{std::move(monitor_id), std::move(wallpaper_id), fit};
}

// tm counts years from 1900 and months from 0, so 123 and 10 mean November 2023, and weekday 2 is
// Tuesday. Fixed fields keep date-dependent results independent of the machine's clock and time
// zone.
LocalClock noon_of_14_november_2023() {
  std::tm local{};
  local.tm_year = 123;
  local.tm_mon = 10;
  local.tm_mday = 14;
  local.tm_wday = 2;
  local.tm_hour = 12;
  local.tm_min = 30;
  return local_clock_from_tm(1'700'000'000, local);
}

// Two side-by-side 1920x1080 monitors, a library of three items, every pause trigger off and
// sound on, so that only what a test changes takes effect.
struct Fixture {
  Config config;
  std::vector<MonitorInfo> monitors{monitor(1, 0, 0, 1920, 1080), monitor(2, 1920, 0, 1920, 1080)};
  PassHostInput host;
  LocalClock clock = noon_of_14_november_2023();

  Fixture() {
    config.wallpapers = {item("a"), item("b"), item("c")};
    config.assignments = {assign("*", "a")};
    config.settings.audio = true;
    config.settings.volume = 0.75f;
    config.settings.fpsLimit = 60;
    config.settings.battery = BatteryPolicy::Keep;
  }
  // Computes afresh from the current members on each call, so a test can change the fixture and
  // run again.
  EnginePassResult run() const { return compute_engine_pass(config, monitors, host, clock); }
};

std::string json_of(const SurfaceState& state) {
  std::string out;
  EXPECT_TRUE(write_surface_state_json(state, out));
  return out;
}

TEST(EnginePass, CloneShowsTheSameItemEverywhereAndOnlyTheFirstMonitorPlaysSound) {
  Fixture f;
  f.config.assignments = {assign("*", "b", FitMode::Contain)};
  const EnginePassResult result = f.run();

  ASSERT_EQ(result.monitors.size(), 2u);
  // References into result, which has to outlive them. The size check above guards the indexing.
  const SurfaceState& first = *result.monitors[0].surface;
  const SurfaceState& second = *result.monitors[1].surface;
  EXPECT_EQ(first.monitorId, "DISPLAY-1");
  EXPECT_EQ(second.monitorId, "DISPLAY-2");
  ASSERT_TRUE(first.item && second.item);
  EXPECT_EQ(first.item->id, "b");
  EXPECT_EQ(*first.item, *second.item);
  EXPECT_FALSE(first.muted);
  EXPECT_TRUE(second.muted);
  EXPECT_EQ(first.fit, FitMode::Contain);
  EXPECT_EQ(first.layout, LayoutMode::Clone);
  EXPECT_FALSE(first.paused);
  EXPECT_EQ(first.fpsCap, 60u);
  EXPECT_FLOAT_EQ(first.volume, 0.75f);
  // Two 1920-wide monitors side by side give 1920 + 1920 = 3840, while monitorRect stays per
  // monitor.
  EXPECT_EQ(first.spanBounds, surface_rect(0, 0, 3840, 1080));
  EXPECT_EQ(second.monitorRect, surface_rect(1920, 0, 1920, 1080));
  EXPECT_EQ(result.monitors[1].surface_json, json_of(second));
  EXPECT_TRUE(result.monitors[1].surface_json.ends_with(
      R"("muted":true,"volume":0.75,"mouseParallax":true,"audioReactive":true,)"
      R"("spanBounds":[0,0,3840,1080],"monitorRect":[1920,0,1920,1080]})"))
      << result.monitors[1].surface_json;
  EXPECT_EQ(result.status.monitors[0].state, "播放中");
  EXPECT_EQ(result.status.monitors[1].wallpaperId, "b");
  EXPECT_EQ(result.assignments, f.config.assignments);
  EXPECT_FALSE(result.active_rule);
}

TEST(EnginePass, SoundOffMutesEveryMonitor) {
  Fixture f;
  f.config.settings.audio = false;
  const EnginePassResult result = f.run();
  EXPECT_TRUE(result.monitors[0].surface->muted);
  EXPECT_TRUE(result.monitors[1].surface->muted);
}

TEST(ResolveAssignment, PicksByLayoutAndFallsBack) {
  const std::vector<Assignment> own_and_every = {assign("DISPLAY-2", "own"), assign("*", "every")};
  const std::vector<Assignment> only_second = {assign("DISPLAY-2", "second"),
                                               assign("DISPLAY-3", "third")};
  // Under perMonitor the order is the monitor's own entry, then *, then the first in the list.
  // clone and span pass over own entries, so with only_second a span on DISPLAY-3 gets "second"
  // although "third" names that monitor.
  struct Case {
    const char* name;
    const std::vector<Assignment>* list;
    LayoutMode layout;
    const char* monitor;
    const char* expected;
  } cases[] = {
      {"perMonitor own entry", &own_and_every, LayoutMode::PerMonitor, "DISPLAY-2", "own"},
      {"perMonitor falls back to *", &own_and_every, LayoutMode::PerMonitor, "DISPLAY-1", "every"},
      {"perMonitor falls back to the first", &only_second, LayoutMode::PerMonitor, "DISPLAY-1",
       "second"},
      {"clone ignores own entries", &own_and_every, LayoutMode::Clone, "DISPLAY-2", "every"},
      {"span without * takes the first", &only_second, LayoutMode::Span, "DISPLAY-3", "second"},
  };
  for (const Case& c : cases) {
    const Assignment* found = resolve_assignment(*c.list, c.layout, c.monitor);
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->wallpaperId, c.expected) << c.name;
  }
  // With an empty list the fallbacks run out, and the answer is a null pointer that callers must
  // check for.
  EXPECT_EQ(resolve_assignment({}, LayoutMode::PerMonitor, "DISPLAY-1"), nullptr);
}

TEST(EnginePass, PerMonitorWithOnlyTheSecondMonitorAssignedShowsItOnBoth) {
  Fixture f;
  f.config.layout = LayoutMode::PerMonitor;
  // With no * entry and none for DISPLAY-1, the first monitor ends at the first-in-list fallback
  // and takes over the fit as well as the item.
  f.config.assignments = {assign("DISPLAY-2", "c", FitMode::Stretch)};
  const EnginePassResult result = f.run();
  for (const MonitorPlan& plan : result.monitors) {
    ASSERT_TRUE(plan.surface && plan.surface->item);
    EXPECT_EQ(plan.surface->item->id, "c");
    EXPECT_EQ(plan.surface->fit, FitMode::Stretch);
    EXPECT_EQ(plan.surface->layout, LayoutMode::PerMonitor);
  }
}

TEST(SpanBounds, IsTheUnionOfTheMonitorRectangles) {
  // The union runs from the smallest left and top to the largest right and bottom. With the second
  // monitor at -1280, -200 and 1280 by 1024 in size, the left edge is -1280, the top -200, the
  // right max(1920, 0) = 1920 and the bottom max(1080, 824) = 1080, which gives 3200 by 1280. Gaps
  // count as covered, a zero size is raised to 1 by 1, and no monitors give 1920 by 1080 at the
  // origin.
  struct Case {
    const char* name;
    std::vector<MonitorInfo> monitors;
    SurfaceRect expected;
  } cases[] = {
      {"no monitors", {}, surface_rect(0, 0, 1920, 1080)},
      {"one monitor", {monitor(1, 0, 0, 2560, 1440)}, surface_rect(0, 0, 2560, 1440)},
      {"left of and above the primary",
       {monitor(1, 0, 0, 1920, 1080), monitor(2, -1280, -200, 1280, 1024)},
       surface_rect(-1280, -200, 3200, 1280)},
      {"a gap between monitors",
       {monitor(1, 0, 0, 1000, 500), monitor(2, 3000, 100, 1000, 900)},
       surface_rect(0, 0, 4000, 1000)},
      {"a zero-sized monitor", {monitor(1, 50, 60, 0, 0)}, surface_rect(50, 60, 1, 1)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(span_bounds(c.monitors), c.expected) << c.name;
}

TEST(EnginePass, OneMonitorSpanEqualsItsRectangle) {
  Fixture f;
  f.monitors = {monitor(1, 0, 0, 2560, 1440)};
  const EnginePassResult result = f.run();
  const SurfaceState& surface = *result.monitors[0].surface;
  EXPECT_EQ(surface.spanBounds, surface.monitorRect);
  EXPECT_EQ(surface.spanBounds, surface_rect(0, 0, 2560, 1440));
}

TEST(EnginePass, AnEmptyAssignmentListLeavesEveryMonitorUnset) {
  Fixture f;
  f.config.assignments.clear();
  // With HDR switched on, the false hdrActive below comes from the missing surface and not from
  // the setting.
  f.config.settings.hdr = true;
  const EnginePassResult result = f.run();
  ASSERT_EQ(result.monitors.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(result.monitors[i].surface);
    EXPECT_TRUE(result.monitors[i].surface_json.empty());
    const MonitorStatus& status = result.status.monitors[i];
    EXPECT_EQ(status.state, "未设置");
    EXPECT_FALSE(status.wallpaperId);
    EXPECT_FALSE(status.hdrActive);
    EXPECT_TRUE(status.hdrSupported);
  }
}

TEST(EnginePass, AMissingWallpaperGivesANullItemAndKeepsTheId) {
  Fixture f;
  f.config.assignments = {assign("*", "deleted")};
  f.host.user_paused = true;  // the missing item wins over the pause text
  const EnginePassResult result = f.run();
  const MonitorPlan& plan = result.monitors[0];
  // Unlike an unset monitor, this one still has a surface, with a null item, and its status keeps
  // the id that was not found.
  ASSERT_TRUE(plan.surface);
  EXPECT_FALSE(plan.surface->item);
  EXPECT_TRUE(
      plan.surface_json.starts_with(R"({"monitorId":"DISPLAY-1","item":null,"fit":"cover")"))
      << plan.surface_json;
  EXPECT_EQ(result.status.monitors[0].state, "壁纸不存在");
  EXPECT_EQ(result.status.monitors[0].wallpaperId, "deleted");
}

TEST(EnginePass, StatusSnapshotCarriesPauseRuleNoteAndMonitors) {
  Fixture f;
  f.config.settings.hdr = true;
  f.host.user_paused = true;
  f.host.paused_until_ms = 1'700'000'600'000;
  EnginePassResult result = f.run();
  EXPECT_EQ(result.status.version, kAppVersion);
  EXPECT_TRUE(result.status.paused);
  EXPECT_EQ(result.status.pausedUntilMs, 1'700'000'600'000u);
  EXPECT_FALSE(result.status.activeRule);
  EXPECT_FALSE(result.status.audioActive);
  EXPECT_FALSE(result.status.iconsHidden);
  ASSERT_EQ(result.status.monitors.size(), 2u);
  const MonitorStatus& second = result.status.monitors[1];
  EXPECT_EQ(second.id, "DISPLAY-2");
  EXPECT_EQ(second.name, "显示器 2");
  EXPECT_EQ(second.x, 1920);
  EXPECT_EQ(second.w, 1920u);
  // monitor() sets no refresh rate, so this 60 is a default.
  EXPECT_EQ(second.refreshHz, 60u);
  EXPECT_FALSE(second.primary);
  EXPECT_TRUE(result.status.monitors[0].primary);
  EXPECT_EQ(second.state, "已暂停");
  EXPECT_TRUE(second.hdrActive);
  EXPECT_TRUE(result.monitors[1].surface->paused);

  // An open-ended pause has no deadline; a deadline without the pause is not reported.
  f.host.paused_until_ms.reset();
  EXPECT_FALSE(f.run().status.pausedUntilMs);
  f.host.user_paused = false;
  f.host.paused_until_ms = 5;
  // Replaces the result that second refers to, so second must not be read after this.
  result = f.run();
  EXPECT_FALSE(result.status.paused);
  EXPECT_FALSE(result.status.pausedUntilMs);
  EXPECT_EQ(result.status.monitors[0].state, "播放中");
}

TEST(EnginePass, LowBatteryPausesWithItsNoteAndTheBatteryCapApplies) {
  Fixture f;
  // The 12 percent below is under this threshold of 20. The fixture's battery policy is Keep, so
  // the pause comes from this setting.
  f.config.settings.lowBatteryPausePercent = 20;
  f.host.power.on_battery = true;
  f.host.power.battery_percent = 12;
  EnginePassResult result = f.run();
  EXPECT_EQ(result.status.policyNote, "电量仅剩 12%，壁纸已暂停省电，接上电源后自动恢复");
  EXPECT_EQ(result.status.monitors[0].state, "低电量暂停");
  EXPECT_TRUE(result.monitors[0].surface->paused);

  // 80 is above the threshold, so the pause note goes away and the battery policy takes effect,
  // lowering the cap from 60 to 30.
  f.host.power.battery_percent = 80;
  f.config.settings.battery = BatteryPolicy::Reduce30;
  result = f.run();
  EXPECT_FALSE(result.status.policyNote);
  EXPECT_EQ(result.monitors[0].surface->fpsCap, 30u);
}

TEST(EnginePass, AScheduleRuleReplacesTheAssignmentsAndNamesItself) {
  Fixture f;
  ScheduleRule rule;
  rule.id = "rule-1";
  rule.name = "午间";
  rule.trigger = Weekdays{};  // every day
  rule.wallpaperId = "c";
  f.config.schedule.rulesEnabled = true;
  f.config.schedule.rules = {rule};
  const EnginePassResult result = f.run();
  // The rule is reported by its name, not by its id rule-1.
  EXPECT_EQ(result.active_rule, "午间");
  EXPECT_EQ(result.status.activeRule, "午间");
  // The configured list, which showed item a, is replaced as a whole and not merged.
  ASSERT_EQ(result.assignments.size(), 1u);
  EXPECT_EQ(result.assignments[0].wallpaperId, "c");
  EXPECT_EQ(result.monitors[1].surface->item->id, "c");
  EXPECT_EQ(result.status.monitors[1].wallpaperId, "c");
}

TEST(EnginePass, EqualInputGivesEqualTexts) {
  Fixture f;
  // Two separate passes over the same input must give the same bytes, or comparing texts could not
  // show whether a surface changed.
  EXPECT_EQ(f.run().monitors[0].surface_json, f.run().monitors[0].surface_json);
}

}  // namespace
}  // namespace lf
