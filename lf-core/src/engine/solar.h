#pragma once

// Dawn, sunrise, sunset and dusk of a local day (NOAA general solar position equations with the
// Spencer series for declination and equation of time, once per day), and the day phases.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lf {

// Minutes of the local day, 0-1439.
struct SolarTimes {
  std::uint16_t dawn = 0;
  std::uint16_t sunrise = 0;
  std::uint16_t sunset = 0;
  std::uint16_t dusk = 0;

  bool operator==(const SolarTimes&) const = default;
};

enum class DayPhase : std::uint8_t { Dawn = 0, Day = 1, Dusk = 2, Night = 3 };

// "晨曦", "白昼", "黄昏", "夜晚".
std::string_view day_phase_name(DayPhase phase);

enum class SolarEvent : std::uint8_t { Rising, Setting };

inline constexpr double kSunriseZenith = 90.833;
inline constexpr double kCivilTwilightZenith = 96.0;

// The minute of the local day at which the sun crosses the zenith angle (degrees), or none when
// it never does that day. Latitude north and longitude east positive, in degrees; the offset is
// local minus UTC.
std::optional<std::uint16_t> solar_event_minute(int day_of_year, std::int32_t utc_offset_minutes,
                                                SolarEvent event, double latitude, double longitude,
                                                double zenith);

// Month and day out of range are clamped to the nearest real date of that year. Where the sun
// never rises or sets, sunrise is 360 and sunset 1080; a missing dawn or dusk lies 30 minutes
// before sunrise or after sunset, within the day.
SolarTimes solar_times(std::int32_t year, std::uint8_t month, std::uint8_t day,
                       std::int32_t utc_offset_minutes, double latitude, double longitude);

DayPhase solar_slot_at(const SolarTimes& times, std::uint16_t minute);

}  // namespace lf
