/*
 * Checks the solar calculations at three levels: single events from solar_event_minute, the four
 * minutes of a date from solar_times, and the phase that solar_slot_at picks for a minute. Times
 * are whole minutes of the local day, 0 to 1439. An event that does not occur is nullopt at the
 * first level and becomes a fixed or derived minute at the second. Most tests walk a table of rows
 * and label each with SCOPED_TRACE, so a failure names its row and the rest still run.
 */
#include "engine/solar.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

constexpr double kBeijingLatitude = 39.9042;
// East is positive. 116.4074 lies about 3.6 degrees west of the 120 degree meridian that an offset
// of 480 stands for; at four minutes a degree the sun runs some 14 minutes late, so midsummer
// sunrise 286 and sunset 1186 centre on 736 (12:16), not 720.
constexpr double kBeijingLongitude = 116.4074;

struct TimesCase {
  std::string label;
  std::int32_t year;
  std::uint8_t month;
  std::uint8_t day;
  // Minutes east of UTC, so 480 is UTC+8 and negative values lie west.
  std::int32_t offset;
  double latitude;
  double longitude;
  // In order: start of twilight, sunrise, sunset, end of twilight. The values need not ascend: a
  // fallback or a wrap past midnight can put sunrise before dawn, as in the row with 594 and 360.
  SolarTimes expected;
};

// Expected minutes were worked out separately from the equations; the Beijing midsummer figures
// are 04:13, 04:46, 19:46 and 20:19 local time.
TEST(SolarTimes, FollowsTheNoaaEquationsWithFallbacksAndClamping) {
  // A missing dawn is sunrise minus 30 and a missing dusk is sunset plus 30, held within 0 to
  // 1439: 9 - 30 gives 0, and 1434 + 30 gives 1439. Real events wrap instead: Beijing's sunrise
  // 286 at offset 0 is 286 - 480 = -194, plus 1440 is 1246. The last row combines both: sunrise
  // 129 - 150 wraps to 1419, and dawn is taken from that wrapped value, 1389.
  const std::vector<TimesCase> cases = {
      {"Beijing midsummer",
       2026,
       6,
       21,
       480,
       kBeijingLatitude,
       kBeijingLongitude,
       {253, 286, 1186, 1219}},
      {"Beijing new year",
       2026,
       1,
       1,
       480,
       kBeijingLatitude,
       kBeijingLongitude,
       {425, 456, 1019, 1049}},
      // The sun neither rises nor sets: fixed sunrise and sunset, twilight 30 minutes beside.
      {"polar day", 2026, 6, 21, 480, 80, 0, {330, 360, 1080, 1110}},
      {"polar night", 2026, 12, 21, 480, 80, 116, {330, 360, 1080, 1110}},
      // Below the horizon all day but twilight comes: only sunrise and sunset fall back.
      {"twilight without sunrise", 2026, 12, 21, 0, 70, 0, {594, 360, 1080, 842}},
      // White night: no dawn or dusk; their fallbacks stay inside the day.
      {"white night, dawn clamped at 0", 2026, 6, 21, -120, 62, 0, {0, 9, 1194, 1224}},
      {"white night, dusk clamped at 1439", 2026, 6, 21, 120, 62, 0, {219, 249, 1434, 1439}},
      {"white night, dawn not clamped", 2026, 6, 21, 0, 62, 0, {99, 129, 1314, 1344}},
      // Events past midnight wrap into the day instead of going negative.
      {"far from the zone meridian, wrapped",
       2026,
       6,
       21,
       0,
       kBeijingLatitude,
       kBeijingLongitude,
       {1213, 1246, 706, 739}},
      {"sunrise wrapped to the evening before", 2026, 6, 21, -150, 62, 0, {1389, 1419, 1164, 1194}},
  };
  for (const TimesCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(solar_times(c.year, c.month, c.day, c.offset, c.latitude, c.longitude), c.expected);
  }
}

// Pairs an out-of-range input with the in-range one that must give equal times, so no expected
// minutes are needed here.
struct SameDayCase {
  std::string label;
  std::int32_t year;
  std::uint8_t month;
  std::uint8_t day;
  double latitude;
  std::int32_t same_year;
  std::uint8_t same_month;
  std::uint8_t same_day;
  double same_latitude;
};

TEST(SolarTimes, ClampsDatesAndLatitudes) {
  // The month is clamped before the day, because the day's upper limit depends on it: month 13
  // becomes 12, whose limit turns day 40 into 31.
  const std::vector<SameDayCase> cases = {
      {"month 0 and day 0 are 1 January", 2026, 0, 0, kBeijingLatitude, 2026, 1, 1,
       kBeijingLatitude},
      {"31 April is 30 April", 2026, 4, 31, kBeijingLatitude, 2026, 4, 30, kBeijingLatitude},
      {"29 February of 2025 is 28 February", 2025, 2, 29, kBeijingLatitude, 2025, 2, 28,
       kBeijingLatitude},
      {"month 13 day 40 is 31 December", 2028, 13, 40, kBeijingLatitude, 2028, 12, 31,
       kBeijingLatitude},
      {"latitude 90 is 89.9", 2026, 6, 21, 90, 2026, 6, 21, 89.9},
      {"latitude -95 is -89.9", 2026, 12, 21, -95, 2026, 12, 21, -89.9},
  };
  for (const SameDayCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(solar_times(c.year, c.month, c.day, 480, c.latitude, kBeijingLongitude),
              solar_times(c.same_year, c.same_month, c.same_day, 480, c.same_latitude,
                          kBeijingLongitude));
  }
  // A real 29 February is its own day: sunrise 409 against 411 on 28 February 2025.
  EXPECT_EQ(solar_times(2028, 2, 29, 480, kBeijingLatitude, kBeijingLongitude),
            (SolarTimes{382, 409, 1085, 1112}));
  EXPECT_EQ(solar_times(2025, 2, 28, 480, kBeijingLatitude, kBeijingLongitude),
            (SolarTimes{384, 411, 1084, 1111}));
}

// Day 172 is 151 days for January to May plus 21. The first two results repeat the sunrise and
// dusk of the Beijing midsummer row, tying this function to solar_times.
TEST(SolarEventMinute, GivesNothingWhereTheSunNeverReachesTheZenith) {
  // Day 172 is 21 June 2026.
  EXPECT_EQ(solar_event_minute(172, 480, SolarEvent::Rising, kBeijingLatitude, kBeijingLongitude,
                               kSunriseZenith),
            286);
  EXPECT_EQ(solar_event_minute(172, 480, SolarEvent::Setting, kBeijingLatitude, kBeijingLongitude,
                               kCivilTwilightZenith),
            1219);
  EXPECT_EQ(solar_event_minute(172, 0, SolarEvent::Rising, 80, 0, kSunriseZenith), std::nullopt);
  // At latitude 62 the sun does rise that day (minute 129 in the table above), yet it stays too
  // high for civil twilight, so the answer depends on the zenith asked for.
  EXPECT_EQ(solar_event_minute(172, 0, SolarEvent::Rising, 62, 0, kCivilTwilightZenith),
            std::nullopt);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN has to be caught before any conversion to a whole minute, since converting it to an
  // integer is undefined in C++.
  EXPECT_EQ(solar_event_minute(172, 0, SolarEvent::Rising, nan, 0, kSunriseZenith), std::nullopt);
  EXPECT_EQ(solar_event_minute(172, 0, SolarEvent::Rising, 40, nan, kSunriseZenith), std::nullopt);
  // With an infinite longitude none of the four events can be computed, so the result equals that
  // of a polar day.
  EXPECT_EQ(solar_times(2026, 6, 21, 0, 40, std::numeric_limits<double>::infinity()),
            (SolarTimes{330, 360, 1080, 1110}));
}

struct SlotCase {
  SolarTimes times;
  std::uint16_t minute;
  DayPhase expected;
};

// Dawn runs from the first time to sunrise + 30, day to sunset - 30, dusk to the last time + 15,
// each end excluded. For the ordinary times the changes fall at 370, 430, 1070 and 1145.
TEST(SolarSlotAt, ClassifiesEachMinuteWithHalfOpenBounds) {
  const SolarTimes ordinary{370, 400, 1100, 1130};
  const SolarTimes polar{330, 360, 1080, 1110};
  // Sunrise and sunset only 20 minutes apart: no day phase at all.
  const SolarTimes short_day{700, 710, 730, 760};
  // Sunset before 00:30: the day phase would end before midnight, so it has no minutes.
  const SolarTimes early_sunset{0, 5, 20, 50};
  // Dusk + 15 would be 1454; the end stops at 1439 instead of running into the next day, which
  // leaves that last minute to night.
  const SolarTimes late_dusk{219, 249, 1434, 1439};
  const std::vector<SlotCase> cases = {
      {ordinary, 0, DayPhase::Night},     {ordinary, 369, DayPhase::Night},
      {ordinary, 370, DayPhase::Dawn},    {ordinary, 429, DayPhase::Dawn},
      {ordinary, 430, DayPhase::Day},     {ordinary, 1069, DayPhase::Day},
      {ordinary, 1070, DayPhase::Dusk},   {ordinary, 1144, DayPhase::Dusk},
      {ordinary, 1145, DayPhase::Night},  {ordinary, 1439, DayPhase::Night},
      {polar, 329, DayPhase::Night},      {polar, 330, DayPhase::Dawn},
      {polar, 390, DayPhase::Day},        {polar, 1050, DayPhase::Dusk},
      {polar, 1124, DayPhase::Dusk},      {polar, 1125, DayPhase::Night},
      {short_day, 709, DayPhase::Dawn},   {short_day, 729, DayPhase::Dawn},
      {short_day, 730, DayPhase::Dusk},   {short_day, 774, DayPhase::Dusk},
      {short_day, 775, DayPhase::Night},  {early_sunset, 0, DayPhase::Dawn},
      {early_sunset, 19, DayPhase::Dawn}, {early_sunset, 20, DayPhase::Dusk},
      {early_sunset, 64, DayPhase::Dusk}, {early_sunset, 65, DayPhase::Night},
      {late_dusk, 1438, DayPhase::Dusk},  {late_dusk, 1439, DayPhase::Night},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.minute);
    EXPECT_EQ(solar_slot_at(c.times, c.minute), c.expected);
  }
}

TEST(DayPhase, NamesThePhasesInOrder) {
  // Pins the numeric ends of the enumeration, so a change that moves either one fails here.
  EXPECT_EQ(static_cast<int>(DayPhase::Dawn), 0);
  EXPECT_EQ(static_cast<int>(DayPhase::Night), 3);
  EXPECT_EQ(day_phase_name(DayPhase::Dawn), "晨曦");
  EXPECT_EQ(day_phase_name(DayPhase::Day), "白昼");
  EXPECT_EQ(day_phase_name(DayPhase::Dusk), "黄昏");
  EXPECT_EQ(day_phase_name(DayPhase::Night), "夜晚");
}

}  // namespace
}  // namespace lf
