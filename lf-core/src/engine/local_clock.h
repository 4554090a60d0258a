#pragma once

// One reading of the local clock, the input of the schedule and the sun computations.

#include <cstdint>
#include <ctime>

namespace lf {

struct LocalClock {
  std::int64_t unix_seconds = 0;   // seconds since the Unix epoch, UTC based
  std::int64_t local_seconds = 0;  // the local date and time counted as if they were UTC
  std::int32_t year = 1970;
  std::uint8_t month = 1;               // 1-12
  std::uint8_t day = 1;                 // day of the month
  std::uint8_t weekday = 4;             // 1 = Monday .. 7 = Sunday
  std::int32_t utc_offset_minutes = 0;  // local minus UTC, seconds truncated
  std::uint16_t minute_of_day = 0;      // hour * 60 + minute, 0-1439

  bool operator==(const LocalClock&) const = default;
};

bool is_leap_year(std::int32_t year);

// 28 to 31; 0 for a month outside 1-12.
std::uint8_t days_in_month(std::int32_t year, std::uint8_t month);

// The clock reading for an instant and its broken-down local time (as localtime_r fills it).
LocalClock local_clock_from_tm(std::int64_t unix_seconds, const std::tm& local);

// The reading for an instant in the process's time zone (TZ). An instant the system cannot break
// down reads as UTC.
LocalClock local_clock_at(std::int64_t unix_seconds);

LocalClock local_clock_now();

}  // namespace lf
