/*
 * Checks the RFC 3339 text and the calendar fields made from system clock instants, down to the
 * nanosecond, on a leap day and before 1970.
 */
#include "util/time_text.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace lf {
namespace {

using namespace std::chrono;

// The cast cuts to the clock's own tick. The cases of a single nanosecond therefore need a clock
// that counts nanoseconds.
system_clock::time_point at(sys_days day, nanoseconds in_day) {
  return system_clock::time_point{
      duration_cast<system_clock::duration>(day.time_since_epoch() + in_day)};
}

TEST(Rfc3339Utc, WritesTheFewestFractionDigitsThatHoldTheTime) {
  const sys_days leap_day = 2024y / February / 29;
  const nanoseconds base = 23h + 59min + 7s;
  struct Case {
    nanoseconds fraction;
    std::string text;
  };
  // A fraction has no digits or 3, 6 or 9 of them. So 250 ms stays ".250" and is not cut to ".25",
  // while 100'000'010 ns needs all nine because of its last digits.
  const Case cases[] = {
      {0ns, "2024-02-29T23:59:07+00:00"},
      {250ms, "2024-02-29T23:59:07.250+00:00"},
      {1ms, "2024-02-29T23:59:07.001+00:00"},
      {1us, "2024-02-29T23:59:07.000001+00:00"},
      {123'456us, "2024-02-29T23:59:07.123456+00:00"},
      {1ns, "2024-02-29T23:59:07.000000001+00:00"},
      {999'999'999ns, "2024-02-29T23:59:07.999999999+00:00"},
      {100'000'010ns, "2024-02-29T23:59:07.100000010+00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rfc3339_utc(at(leap_day, base + c.fraction)), c.text) << c.fraction.count();
  }
}

TEST(Rfc3339Utc, HandlesTheEpochAndTimesBeforeIt) {
  EXPECT_EQ(rfc3339_utc(system_clock::time_point{}), "1970-01-01T00:00:00+00:00");
  // Needs rounding down, not towards zero: -1 ms belongs to second -1 with a fraction of .999.
  EXPECT_EQ(rfc3339_utc(system_clock::time_point{} - 1ms), "1969-12-31T23:59:59.999+00:00");
  EXPECT_EQ(rfc3339_utc(at(1900y / January / 1, 1s)), "1900-01-01T00:00:01+00:00");
}

TEST(UtcFields, BreaksAnInstantIntoCalendarFields) {
  const auto fields = utc_fields(at(2031y / December / 31, 5h + 4min + 3s + 2ns));
  EXPECT_EQ(fields, (UtcFields{.year = 2031,
                               .month = 12,
                               .day = 31,
                               .hour = 5,
                               .minute = 4,
                               .second = 3,
                               .nanosecond = 2}));
}

}  // namespace
}  // namespace lf
