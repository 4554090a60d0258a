#pragma once

// Read-only views of the engine's decisions for the pages: what the schedule will play in the
// coming days, today's sun times at a place, and one monitor's current surface state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_call.h"
#include "commands/command_environment.h"
#include "engine/local_clock.h"
#include "model/config.h"

namespace lf {

inline constexpr std::uint32_t kDefaultPreviewDays = 7;
inline constexpr std::uint32_t kMaxPreviewDays = 30;

// What the schedule plays on one local day.
struct ScheduleDayPreview {
  static constexpr std::string_view json_name = "ScheduleDayPreview";

  std::int32_t year = 1970;
  std::uint32_t month = 1;
  std::uint32_t day = 1;
  std::uint32_t weekday = 1;                   // 1 = Monday .. 7 = Sunday
  std::optional<std::string> activeRuleLabel;  // none: the configured assignments apply
  std::optional<std::string> wallpaperId;      // of the first effective assignment

  template <class V>
  static void fields(V& v) {
    v.field("year", &ScheduleDayPreview::year);
    v.field("month", &ScheduleDayPreview::month);
    v.field("day", &ScheduleDayPreview::day);
    v.field("weekday", &ScheduleDayPreview::weekday);
    v.nullable("activeRuleLabel", &ScheduleDayPreview::activeRuleLabel);
    v.nullable("wallpaperId", &ScheduleDayPreview::wallpaperId);
  }
  bool operator==(const ScheduleDayPreview&) const = default;
};

// Minutes of the local day and the name of the phase the reading's minute falls in.
struct SolarTimesToday {
  static constexpr std::string_view json_name = "SolarTimesToday";

  std::uint32_t dawnMins = 0;
  std::uint32_t sunriseMins = 0;
  std::uint32_t sunsetMins = 0;
  std::uint32_t duskMins = 0;
  std::string currentPhase;

  template <class V>
  static void fields(V& v) {
    v.field("dawnMins", &SolarTimesToday::dawnMins);
    v.field("sunriseMins", &SolarTimesToday::sunriseMins);
    v.field("sunsetMins", &SolarTimesToday::sunsetMins);
    v.field("duskMins", &SolarTimesToday::duskMins);
    v.field("currentPhase", &SolarTimesToday::currentPhase);
  }
  bool operator==(const SolarTimesToday&) const = default;
};

// The requested number of days within 1..30; none asks for 7.
std::uint32_t preview_day_count(std::optional<std::uint32_t> days);

// The reading for the calendar day after the reading's day, at the same minute and offset.
LocalClock next_local_day(const LocalClock& clock);

// From the reading's day on, one entry per day: today at the reading's minute, later days at
// noon, all with no extra playlist steps. Empty when the reading's date is not a real date.
std::vector<ScheduleDayPreview> schedule_preview(const Config& config, const LocalClock& now,
                                                 std::uint32_t days);

SolarTimesToday solar_times_on(const LocalClock& now, double latitude, double longitude);

void upcoming_schedule_preview_command(const CommandContext& ctx, CommandCall& call);
void solar_times_today_command(const CommandContext& ctx, CommandCall& call);
void get_wallpaper_surface_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
