/*
 * Checks the schedule preview, the solar times and the stored wallpaper surface at two levels.
 * Plain functions get a hand-built clock, so exact results can be listed. Commands go through a
 * TestApp and their reply text is compared, which also covers key order and argument errors. The
 * preview and solar commands read the real clock, so their expected values are built from
 * local_clock_now() right after the call. Config and surfaces must be stored before a command is
 * sent.
 */
#include "commands/schedule_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::answer;
using lf::testing::TestApp;

constexpr double kBeijingLatitude = 39.9042;
constexpr double kBeijingLongitude = 116.4074;

// A failed reply is recorded with its text and becomes a null JSON value, because parsing a plain
// error sentence would throw.
nlohmann::json resolved_value(const platform::IpcReply& reply) {
  EXPECT_TRUE(reply.ok) << reply.json_text;
  return reply.ok ? nlohmann::json::parse(reply.json_text) : nlohmann::json();
}

// The fields are taken as given and not checked against each other, so the caller supplies the
// right weekday (1 is Monday, 7 is Sunday) and can also build dates that do not exist.
LocalClock clock_at(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t weekday,
                    std::uint16_t minute, std::int32_t utc_offset_minutes = 480) {
  LocalClock clock;
  clock.year = year;
  clock.month = month;
  clock.day = day;
  clock.weekday = weekday;
  clock.minute_of_day = minute;
  clock.utc_offset_minutes = utc_offset_minutes;
  // The second counts agree with each other but not with the calendar fields. With the default
  // offset unix_seconds is 1,800,000,000 - 480 * 60 = 1,799,971,200.
  clock.local_seconds = 1'800'000'000;
  clock.unix_seconds = clock.local_seconds - utc_offset_minutes * 60;
  return clock;
}

struct Day {
  std::int32_t year;
  std::uint32_t month;
  std::uint32_t day;
  std::uint32_t weekday;
  bool operator==(const Day&) const = default;
};

std::vector<Day> days_of(const std::vector<ScheduleDayPreview>& entries) {
  std::vector<Day> days;
  for (const ScheduleDayPreview& e : entries)
    days.push_back({e.year, e.month, e.day, e.weekday});
  return days;
}

Config config_with_library(std::vector<Assignment> assignments) {
  Config config;
  for (const char* id : {"w1", "w2", "w3"}) {
    WallpaperItem item;
    item.id = id;
    config.wallpapers.push_back(item);
  }
  config.assignments = std::move(assignments);
  return config;
}

// upcoming_schedule_preview

TEST(SchedulePreview, DayCountDefaultsToAWeekWithinOneToThirty) {
  const std::vector<std::pair<std::optional<std::uint32_t>, std::uint32_t>> cases = {
      {std::nullopt, 7}, {0, 1}, {1, 1}, {30, 30}, {31, 30}, {90, 30}, {4294967295u, 30}};
  for (const auto& [days, expected] : cases) {
    EXPECT_EQ(preview_day_count(days), expected) << days.value_or(-1);
  }
}

TEST(SchedulePreview, WalksCalendarDaysAcrossMonthAndYearEnds) {
  const Config config = config_with_library({Assignment{"*", "w2", FitMode::Cover}});
  // The weekday advances with the date: Wednesday, 3, on 30 December is followed by 4, 5 and 6,
  // while the year changes on the third entry.
  EXPECT_EQ(
      days_of(schedule_preview(config, clock_at(2026, 12, 30, 3, 600), 4)),
      (std::vector<Day>{{2026, 12, 30, 3}, {2026, 12, 31, 4}, {2027, 1, 1, 5}, {2027, 1, 2, 6}}));
  EXPECT_EQ(days_of(schedule_preview(config, clock_at(2028, 2, 28, 1, 600), 3)),
            (std::vector<Day>{{2028, 2, 28, 1}, {2028, 2, 29, 2}, {2028, 3, 1, 3}}));
  EXPECT_EQ(days_of(schedule_preview(config, clock_at(2026, 4, 30, 4, 0), 2)),
            (std::vector<Day>{{2026, 4, 30, 4}, {2026, 5, 1, 5}}));
}

TEST(SchedulePreview, TodayUsesTheCurrentMinuteAndLaterDaysNoon) {
  Config config = config_with_library({Assignment{"*", "w1", FitMode::Cover}});
  ScheduleRule morning;
  morning.name = "Morning";
  morning.trigger = Weekdays{};  // every day
  morning.allDay = false;
  morning.startHhmm = "08:00";
  morning.endHhmm = "09:00";
  morning.wallpaperId = "w3";
  config.schedule.rules = {morning};

  // 8 * 60 + 30 is minute 510, inside the rule's 480 to 540, so today matches. The later days are
  // judged at minute 720, where the rule is over and the "*" assignment supplies w1.
  const auto entries = schedule_preview(config, clock_at(2026, 6, 22, 1, 8 * 60 + 30), 3);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].activeRuleLabel, "Morning");
  EXPECT_EQ(entries[0].wallpaperId, "w3");
  for (std::size_t i = 1; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].activeRuleLabel, std::nullopt)
        << "noon lies outside the window, day " << i;
    EXPECT_EQ(entries[i].wallpaperId, "w1") << i;
  }
}

TEST(SchedulePreview, NoAssignmentsGiveNullWallpapersAndABadDateNoEntries) {
  const auto entries = schedule_preview(config_with_library({}), clock_at(2026, 6, 22, 1, 0), 2);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].wallpaperId, std::nullopt);
  EXPECT_EQ(entries[0].activeRuleLabel, std::nullopt);

  // A date that does not exist must give no entries, instead of being rolled over to a valid one.
  for (const LocalClock& bad : {clock_at(2026, 2, 30, 1, 0), clock_at(2026, 13, 1, 1, 0),
                                clock_at(2026, 0, 1, 1, 0), clock_at(2026, 1, 0, 1, 0)}) {
    // month and day are 8-bit integers, which a stream would print as characters without the cast.
    EXPECT_TRUE(schedule_preview(Config{}, bad, 7).empty())
        << int(bad.month) << "-" << int(bad.day);
  }
}

TEST(UpcomingSchedulePreviewCommand, RepliesOneEntryPerDayInKeyOrder) {
  struct Case {
    nlohmann::json payload;
    std::size_t entries;
  };
  // An explicit null counts as a missing count, and 0 and 90 meet the same limits as in
  // preview_day_count.
  for (const Case& c : {Case{nlohmann::json::object(), 7}, Case{{{"days", nullptr}}, 7},
                        Case{{{"days", 0}}, 1}, Case{{{"days", 90}}, 30}}) {
    TestApp t;
    const auto reply = answer(t.call("upcoming_schedule_preview", c.payload));
    const nlohmann::json entries = resolved_value(reply);
    ASSERT_TRUE(entries.is_array()) << c.payload;
    EXPECT_EQ(entries.size(), c.entries) << c.payload;
  }

  // The parsed value above cannot show key order, because nlohmann::json sorts its object keys.
  // This part therefore compares the raw text of a one-day preview.
  TestApp t;
  Config config;
  config.assignments = {Assignment{"*", "w1", FitMode::Cover}};
  ASSERT_TRUE(t.env.store.save_config_file(config));
  const auto reply = answer(t.call("upcoming_schedule_preview", {{"days", 1}}));
  const LocalClock now = local_clock_now();
  ASSERT_TRUE(reply.ok) << reply.json_text;
  EXPECT_EQ(reply.json_text,
            R"([{"year":)" + std::to_string(now.year) + R"(,"month":)" + std::to_string(now.month) +
                R"(,"day":)" + std::to_string(now.day) + R"(,"weekday":)" +
                std::to_string(now.weekday) + R"(,"activeRuleLabel":null,"wallpaperId":"w1"}])")
      << "fails only if the date changed during the test";
}

// The count must fit an unsigned 32-bit number before any limit applies, so -1 is refused where 0
// becomes 1.
TEST(UpcomingSchedulePreviewCommand, ANegativeDayCountIsAnArgumentError) {
  TestApp t;
  const auto reply = answer(t.call("upcoming_schedule_preview", {{"days", -1}}));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json_text,
            "invalid args `days` for command `upcoming_schedule_preview`: invalid value: integer "
            "`-1`, expected u32");
}

// solar_times_today

TEST(SolarTimesToday, BeijingMidsummerTimesAndTheCurrentPhase) {
  struct Case {
    std::uint16_t minute;
    const char* phase;
  };
  // The minutes fall into the stretches around the expected times 253 (04:13), 286 (04:46), 1186
  // (19:46) and 1219 (20:19): 270 lies between dawn and sunrise, 1200 between sunset and dusk, and
  // both 100 and 1300 are night.
  for (const Case& c : {Case{100, "夜晚"}, Case{270, "晨曦"}, Case{720, "白昼"}, Case{1200, "黄昏"},
                        Case{1300, "夜晚"}}) {
    const SolarTimesToday today =
        solar_times_on(clock_at(2026, 6, 21, 7, c.minute), kBeijingLatitude, kBeijingLongitude);
    EXPECT_EQ(today, (SolarTimesToday{253, 286, 1186, 1219, c.phase})) << c.minute;
  }
}

TEST(SolarTimesToday, NearThePoleTheFallbackTimesStillComeBack) {
  // At 80 degrees north the sun does not rise in late December. The fixed times 05:30, 06:00,
  // 18:00 and 18:30 come back instead, and the phase is judged against them, so minute 720 counts
  // as day.
  const SolarTimesToday today = solar_times_on(clock_at(2026, 12, 21, 1, 720), 80, 116);
  EXPECT_EQ(today, (SolarTimesToday{330, 360, 1080, 1110, "白昼"}));
}

TEST(SolarTimesTodayCommand, RepliesFourIntegerMinutesAndThePhaseName) {
  TestApp t;
  const auto reply = answer(t.call(
      "solar_times_today", {{"latitude", kBeijingLatitude}, {"longitude", kBeijingLongitude}}));
  ASSERT_TRUE(reply.ok) << reply.json_text;
  const LocalClock now = local_clock_now();
  // The expected numbers come from the tested function itself, so this checks the wiring and the
  // JSON form; the fixed-clock tests above pin the values.
  const SolarTimesToday expected = solar_times_on(now, kBeijingLatitude, kBeijingLongitude);
  EXPECT_EQ(reply.json_text, R"({"dawnMins":)" + std::to_string(expected.dawnMins) +
                                 R"(,"sunriseMins":)" + std::to_string(expected.sunriseMins) +
                                 R"(,"sunsetMins":)" + std::to_string(expected.sunsetMins) +
                                 R"(,"duskMins":)" + std::to_string(expected.duskMins) +
                                 R"(,"currentPhase":")" + expected.currentPhase + R"("})")
      << "fails only if the minute changed during the test";

  const auto missing = answer(t.call("solar_times_today", {{"latitude", 1.5}}));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.json_text, "command solar_times_today missing required key longitude");
}

// get_wallpaper_surface

SurfaceState sample_surface() {
  // The span covers x from -1920 to 1920 and the monitor is its left half, so negative coordinates
  // are covered too. 0.9 and 0.65 have no exact float value.
  SurfaceState state;
  state.monitorId = "DISPLAY-1";
  WallpaperItem item;
  item.id = "shader-1";
  item.title = "Waves";
  item.kind = WallpaperKind::Shader;
  item.shader = ShaderConfig{};
  item.shader->speed = 0.9f;
  state.item = item;
  state.fit = FitMode::Contain;
  state.volume = 0.65f;
  state.audioReactive = true;
  state.spanBounds = surface_rect(-1920, 0, 3840, 1080);
  state.monitorRect = surface_rect(-1920, 0, 1920, 1080);
  return state;
}

TEST(GetWallpaperSurfaceCommand, RepliesTheStoredStateAsAGenericValue) {
  TestApp t;
  t.host->with_state([](UnixHostState& s) { s.surfaces["DISPLAY-1"] = sample_surface(); });
  const auto reply = answer(t.call("get_wallpaper_surface", {{"monitorId", "DISPLAY-1"}}));
  ASSERT_TRUE(reply.ok) << reply.json_text;
  const std::string& text = reply.json_text;
  // Keys are in alphabetical order here, unlike in the preview reply. The start and end of the
  // text are pinned, while the long item object between them is sampled.
  EXPECT_TRUE(text.starts_with(R"({"audioReactive":true,"fit":"contain","fpsCap":0,"item":{)"))
      << text;
  // The float is widened to double before printing, so 0.65f appears as 0.6499999761581421.
  EXPECT_TRUE(text.ends_with(R"("layout":"clone","monitorId":"DISPLAY-1",)"
                             R"("monitorRect":[-1920,0,1920,1080],"mouseParallax":false,)"
                             R"("muted":false,"paused":false,"spanBounds":[-1920,0,3840,1080],)"
                             R"("volume":0.6499999761581421})"))
      << text;
  EXPECT_NE(text.find(R"("speed":0.8999999761581421)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("id":"shader-1")"), std::string::npos) << text;
}

TEST(GetWallpaperSurfaceCommand, AnItemlessStateRepliesANullItem) {
  TestApp t;
  SurfaceState state = sample_surface();
  state.item.reset();
  // The state still carries DISPLAY-1 as its monitorId but is stored under DISPLAY-2; the lookup
  // goes by the map key.
  t.host->with_state([&](UnixHostState& s) { s.surfaces["DISPLAY-2"] = state; });
  const auto reply = answer(t.call("get_wallpaper_surface", {{"monitorId", "DISPLAY-2"}}));
  ASSERT_TRUE(reply.ok) << reply.json_text;
  EXPECT_NE(reply.json_text.find(R"("fpsCap":0,"item":null,"layout")"), std::string::npos)
      << reply.json_text;
}

TEST(GetWallpaperSurfaceCommand, AnUnknownMonitorOrNoHostStateRepliesNull) {
  TestApp t;
  t.host->with_state([](UnixHostState& s) { s.surfaces["DISPLAY-1"] = sample_surface(); });
  // The id must match exactly: case counts, and "*" does not stand for every monitor here.
  for (const char* id : {"DISPLAY-2", "display-1", "*", ""}) {
    const auto reply = answer(t.call("get_wallpaper_surface", {{"monitorId", id}}));
    EXPECT_TRUE(reply.ok) << id;
    EXPECT_EQ(reply.json_text, "null") << id;
  }
  TestApp before_pass;
  EXPECT_EQ(
      answer(before_pass.call("get_wallpaper_surface", {{"monitorId", "DISPLAY-1"}})).json_text,
      "null");
  // A missing host also answers null, so a caller cannot tell it from an unknown monitor.
  TestApp no_host;
  no_host.app.host = nullptr;
  EXPECT_EQ(answer(no_host.call("get_wallpaper_surface", {{"monitorId", "DISPLAY-1"}})).json_text,
            "null");

  const auto missing = answer(t.call("get_wallpaper_surface"));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.json_text, "command get_wallpaper_surface missing required key monitorId");
}

}  // namespace
}  // namespace lf
