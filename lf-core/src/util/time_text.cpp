/*
 * Splits a system clock instant into UTC calendar fields and prints them as RFC 3339 text. The
 * printing works only from the split fields.
 */
#include "util/time_text.h"

#include <cstdio>

namespace lf {

UtcFields utc_fields(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto since_epoch = duration_cast<nanoseconds>(time.time_since_epoch());
  // Rounding down keeps instants before 1970 right: one nanosecond before the epoch gives day -1
  // and 86,399.999999999 s into it, so 1969-12-31T23:59:59.999999999. Truncation would give day 0
  // and a negative time of day.
  const auto day_start = floor<days>(since_epoch);
  const year_month_day date{sys_days{day_start}};
  const auto in_day = since_epoch - day_start;  // never negative thanks to floor
  const auto secs = duration_cast<seconds>(in_day);
  return UtcFields{
      .year = static_cast<int>(date.year()),
      .month = static_cast<unsigned>(date.month()),
      .day = static_cast<unsigned>(date.day()),
      .hour = static_cast<std::uint32_t>(secs.count() / 3600),
      .minute = static_cast<std::uint32_t>(secs.count() / 60 % 60),
      .second = static_cast<std::uint32_t>(secs.count() % 60),
      .nanosecond = static_cast<std::uint32_t>((in_day - secs).count()),
  };
}

std::string rfc3339_utc(std::chrono::system_clock::time_point time) {
  const UtcFields f = utc_fields(time);
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02u:%02u:%02u", f.year, f.month,
                        f.day, f.hour, f.minute, f.second);
  std::string out(buffer, static_cast<std::size_t>(n));
  if (f.nanosecond != 0) {
    // The coarsest unit that divides evenly wins: 250,000,000 ns gives ".250", 250,000 ns gives
    // ".000250" and 250 ns gives ".000000250".
    if (f.nanosecond % 1'000'000 == 0) {
      n = std::snprintf(buffer, sizeof buffer, ".%03u", f.nanosecond / 1'000'000);
    } else if (f.nanosecond % 1'000 == 0) {
      n = std::snprintf(buffer, sizeof buffer, ".%06u", f.nanosecond / 1'000);
    } else {
      n = std::snprintf(buffer, sizeof buffer, ".%09u", f.nanosecond);
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  out += "+00:00";
  return out;
}

}  // namespace lf
