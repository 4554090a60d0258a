/*
 * Converts an instant into the calendar fields, weekday and offset of the local time zone. The
 * current time goes through local_clock_at, which breaks it down and hands the result to
 * local_clock_from_tm.
 */
#include "engine/local_clock.h"

#include <chrono>

namespace lf {

// By these rules 2000 is a leap year and 1900 is not.
bool is_leap_year(std::int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint8_t days_in_month(std::int32_t year, std::uint8_t month) {
  constexpr std::uint8_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && is_leap_year(year)) return 29;
  return kLengths[month - 1];
}

LocalClock local_clock_from_tm(std::int64_t unix_seconds, const std::tm& local) {
  LocalClock clock;
  clock.unix_seconds = unix_seconds;
  // The offset is in seconds east of UTC: at UTC+8 it adds 28800 here and gives 480 minutes below.
  clock.local_seconds = unix_seconds + local.tm_gmtoff;
  clock.year = static_cast<std::int32_t>(local.tm_year) + 1900;
  clock.month = static_cast<std::uint8_t>(local.tm_mon + 1);
  clock.day = static_cast<std::uint8_t>(local.tm_mday);
  // The C library counts Sunday as 0, while the clock wants 7.
  clock.weekday = static_cast<std::uint8_t>(local.tm_wday == 0 ? 7 : local.tm_wday);
  clock.utc_offset_minutes = static_cast<std::int32_t>(local.tm_gmtoff / 60);
  clock.minute_of_day = static_cast<std::uint16_t>(local.tm_hour * 60 + local.tm_min);
  return clock;
}

LocalClock local_clock_at(std::int64_t unix_seconds) {
  const std::time_t time = static_cast<std::time_t>(unix_seconds);
  std::tm broken{};
  if (localtime_r(&time, &broken) == nullptr && gmtime_r(&time, &broken) == nullptr) {
    // When both conversions fail, the date fields keep their defaults.
    LocalClock clock;
    clock.unix_seconds = unix_seconds;
    clock.local_seconds = unix_seconds;
    return clock;
  }
  return local_clock_from_tm(unix_seconds, broken);
}

LocalClock local_clock_now() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Floor also rounds down before the epoch, so -0.5 seconds becomes -1, not 0.
  return local_clock_at(std::chrono::floor<std::chrono::seconds>(now).count());
}

}  // namespace lf
