#include "engine/local_clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

// Sets TZ for one test and puts the previous value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(is_leap_year(2028));
  EXPECT_TRUE(is_leap_year(2000));
  EXPECT_FALSE(is_leap_year(1900));
  EXPECT_FALSE(is_leap_year(2025));
  EXPECT_TRUE(is_leap_year(-4));
  EXPECT_EQ(days_in_month(2025, 2), 28);
  EXPECT_EQ(days_in_month(2028, 2), 29);
  EXPECT_EQ(days_in_month(2026, 4), 30);
  EXPECT_EQ(days_in_month(2026, 12), 31);
  EXPECT_EQ(days_in_month(2026, 0), 0);
  EXPECT_EQ(days_in_month(2026, 13), 0);
}

struct ClockCase {
  const char* zone;  // POSIX form, so no zone database is needed
  std::int64_t unix_seconds;
  LocalClock expected;
};

TEST(LocalClock, ReadsTheLocalDateTimeWeekdayAndOffset) {
  const std::vector<ClockCase> cases = {
      // 2026-06-21 12:34:56 UTC, a Sunday.
      {"UTC0", 1782045296, {1782045296, 1782045296, 2026, 6, 21, 7, 0, 754}},
      // The same instant at UTC+8 is 20:34 on Sunday.
      {"CST-8", 1782045296, {1782045296, 1782045296 + 8 * 3600, 2026, 6, 21, 7, 480, 1234}},
      // At UTC-10 it is 02:34 on Sunday.
      {"HST10", 1782045296, {1782045296, 1782045296 - 10 * 3600, 2026, 6, 21, 7, -600, 154}},
      // 2026-06-21 23:50 UTC is 05:20 on Monday the 22nd at UTC+5:30.
      {"IST-5:30", 1782085800, {1782085800, 1782085800 + 19800, 2026, 6, 22, 1, 330, 320}},
      // An offset with seconds: the minutes are truncated towards zero, the seconds kept in the
      // local count. 2026-01-01 00:00 UTC is 23:15:30 on Wednesday 31 December at UTC-0:44:30.
      {"LMT0:44:30", 1767225600, {1767225600, 1767225600 - 2670, 2025, 12, 31, 3, -44, 1395}},
      // 29 February 2028, a Tuesday, 00:00 UTC.
      {"UTC0", 1835395200, {1835395200, 1835395200, 2028, 2, 29, 2, 0, 0}},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.zone);
    const ScopedTimeZone zone(c.zone);
    EXPECT_EQ(local_clock_at(c.unix_seconds), c.expected);
  }
}

TEST(LocalClock, NowIsTheReadingOfTheCurrentSecond) {
  const ScopedTimeZone zone("CST-8");
  // Read with the same clock: time() may use a coarse clock that lags system_clock by a tick.
  const auto seconds_now = [] {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())
        .time_since_epoch()
        .count();
  };
  const std::int64_t before = seconds_now();
  const LocalClock now = local_clock_now();
  const std::int64_t after = seconds_now();
  EXPECT_GE(now.unix_seconds, before);
  EXPECT_LE(now.unix_seconds, after);
  EXPECT_EQ(now.utc_offset_minutes, 480);
  EXPECT_EQ(now.local_seconds - now.unix_seconds, 8 * 3600);
  EXPECT_EQ(now, local_clock_at(now.unix_seconds));
}

}  // namespace
}  // namespace lf
