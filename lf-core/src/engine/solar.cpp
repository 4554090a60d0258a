/*
 * Computes the sun's events for a date, UTC offset and position, and sorts a minute of the day
 * into one of four phases. solar_times finds the day of the year, asks solar_event_minute for the
 * rising and setting at two zenith angles, and puts substitutes where an event does not occur.
 * solar_slot_at can therefore work on four plain minutes without knowing which were substituted.
 */
#include "engine/solar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/local_clock.h"

namespace lf {

namespace {

constexpr double kDayAngleStep = 0.01721420632103996;  // 2 pi / 365
// Keeps cos(phi) away from zero at the poles, where solar_event_minute divides by it.
constexpr double kMaxLatitude = 89.9;
constexpr int kMinutesPerDay = 1440;
constexpr int kLastMinute = 1439;
constexpr std::uint16_t kFallbackSunrise = 360;
constexpr std::uint16_t kFallbackSunset = 1080;
constexpr int kTwilightFallback = 30;

double radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

double declination(double gamma) {
  return 0.006918 - 0.399912 * std::cos(gamma) + 0.070257 * std::sin(gamma) -
         0.006758 * std::cos(2 * gamma) + 0.000907 * std::sin(2 * gamma) -
         0.002697 * std::cos(3 * gamma) + 0.00148 * std::sin(3 * gamma);
}

double equation_of_time_minutes(double gamma) {
  return 229.18 * (0.000075 + 0.001868 * std::cos(gamma) - 0.032077 * std::sin(gamma) -
                   0.014615 * std::cos(2 * gamma) - 0.040849 * std::sin(2 * gamma));
}

int day_of_year(std::int32_t year, std::uint8_t month, std::uint8_t day) {
  // The month is clamped first because the day's upper limit depends on it. 30 February 2023
  // becomes the 28th, day 59.
  month = std::clamp<std::uint8_t>(month, 1, 12);
  day = std::clamp<std::uint8_t>(day, 1, days_in_month(year, month));
  int count = day;
  for (std::uint8_t m = 1; m < month; ++m)
    count += days_in_month(year, m);
  return count;
}

}  // namespace

std::string_view day_phase_name(DayPhase phase) {
  switch (phase) {
    case DayPhase::Dawn:
      return "晨曦";
    case DayPhase::Day:
      return "白昼";
    case DayPhase::Dusk:
      return "黄昏";
    case DayPhase::Night:
      return "夜晚";
  }
  return "夜晚";
}

std::optional<std::uint16_t> solar_event_minute(int day_of_year, std::int32_t utc_offset_minutes,
                                                SolarEvent event, double latitude, double longitude,
                                                double zenith) {
  const double gamma = kDayAngleStep * (day_of_year - 1);
  const double delta = declination(gamma);
  const double phi = radians(std::clamp(latitude, -kMaxLatitude, kMaxLatitude));
  // A value beyond 1 or below -1 means the sun stays on one side of the zenith angle all day, so
  // there is no event.
  const double cos_hour_angle = std::cos(radians(zenith)) / (std::cos(phi) * std::cos(delta)) -
                                std::tan(phi) * std::tan(delta);
  // Written so that NaN also lands here.
  if (!(std::fabs(cos_hour_angle) <= 1.0)) return std::nullopt;

  const double hour_angle = degrees(std::acos(cos_hour_angle));
  const double signed_angle = event == SolarEvent::Rising ? hour_angle : -hour_angle;
  // 720 is noon, and the sun takes 4 minutes per degree. Leaving out the equation of time, offset
  // 60, longitude 15 and an hour angle of 90 give 780 - 4 * 105 = 360 for rising and 780 + 4 * 75
  // = 1080 for setting.
  double minute = utc_offset_minutes + 720.0 - 4.0 * (longitude + signed_angle) -
                  equation_of_time_minutes(gamma);
  // A longitude that is not finite has no event to give.
  if (!std::isfinite(minute)) return std::nullopt;
  // fmod keeps the sign, so -30 stays -30 and the next step lifts it to 1410.
  minute = std::fmod(minute, kMinutesPerDay);
  if (minute < 0) minute += kMinutesPerDay;
  // Rounding can reach 1440, as from 1439.6; the clamp holds it at 1439.
  return static_cast<std::uint16_t>(std::clamp(std::round(minute), 0.0, double{kLastMinute}));
}

SolarTimes solar_times(std::int32_t year, std::uint8_t month, std::uint8_t day,
                       std::int32_t utc_offset_minutes, double latitude, double longitude) {
  const int doy = day_of_year(year, month, day);
  const auto event = [&](SolarEvent kind, double zenith) {
    return solar_event_minute(doy, utc_offset_minutes, kind, latitude, longitude, zenith);
  };
  SolarTimes times;
  // Sunrise and sunset must be set before dawn and dusk, whose fallbacks are derived from them.
  times.sunrise = event(SolarEvent::Rising, kSunriseZenith).value_or(kFallbackSunrise);
  times.sunset = event(SolarEvent::Setting, kSunriseZenith).value_or(kFallbackSunset);
  times.dawn = event(SolarEvent::Rising, kCivilTwilightZenith)
                   .value_or(static_cast<std::uint16_t>(
                       std::max(int{times.sunrise} - kTwilightFallback, 0)));
  times.dusk = event(SolarEvent::Setting, kCivilTwilightZenith)
                   .value_or(static_cast<std::uint16_t>(
                       std::min(int{times.sunset} + kTwilightFallback, kLastMinute)));
  return times;
}

// The bounds are half-open and follow each other without gaps. Dawn 330, sunrise 360, sunset 1080
// and dusk 1110 give Dawn 330-389, Day 390-1049, Dusk 1050-1124 and Night otherwise.
DayPhase solar_slot_at(const SolarTimes& times, std::uint16_t minute) {
  const int t = minute;
  const int dawn_end = std::min(times.sunrise + 30, int{times.sunset});
  if (times.dawn <= t && t < dawn_end) return DayPhase::Dawn;
  // On a very short day this equals dawn_end, which leaves Day empty and lets Dusk follow Dawn
  // directly.
  const int day_end = std::max(dawn_end, times.sunset < 30 ? 0 : times.sunset - 30);
  if (dawn_end <= t && t < day_end) return DayPhase::Day;
  const int dusk_end = std::min(times.dusk + 15, kLastMinute);
  if (day_end <= t && t < dusk_end) return DayPhase::Dusk;
  return DayPhase::Night;
}

}  // namespace lf
