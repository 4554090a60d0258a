#pragma once

// Which assignments are in force at one moment of local time: a schedule rule, else the day
// phase's wallpaper, else the active playlist, else the configured assignments.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/local_clock.h"
#include "engine/wallpaper_index.h"
#include "model/config.h"

namespace lf {

struct ScheduleDecision {
  std::vector<Assignment> assignments;
  std::optional<std::string> reason;  // none when the configured assignments stand

  bool operator==(const ScheduleDecision&) const = default;
};

// "HH:MM" (trimmed; further ":" pieces ignored) as a minute of the day 0-1439, or 1440 for
// "24:00"; none for anything else.
std::optional<std::uint16_t> parse_hhmm(std::string_view text);

bool trigger_applies_on(const RuleTrigger& trigger, const LocalClock& clock);

// 1 for the most specific kind (an exact date) to 4 (weekdays); the lower rank wins.
int trigger_rank(const RuleTrigger& trigger);

// Both ends included; a window whose start lies after its end runs over midnight.
bool rule_window_contains(const ScheduleRule& rule, std::uint16_t minute_of_day);

// The working assignments with the wallpaper put in. A single monitor is honoured only under the
// perMonitor layout; otherwise the result is one assignment for every monitor ("*"). Without a
// fit, a new entry takes the fit of the first working assignment, else cover.
std::vector<Assignment> apply_schedule_hit(std::span<const Assignment> working, LayoutMode layout,
                                           std::string_view monitor_id,
                                           std::string_view wallpaper_id,
                                           std::optional<FitMode> fit);

// Pure: reads nothing but its arguments. rotation_step moves the playlist on by that many items.
ScheduleDecision evaluate_schedule(const Config& config, LayoutMode layout,
                                   std::span<const Assignment> working, const LocalClock& clock,
                                   std::uint64_t rotation_step);
// The same with the library's items looked up in an index over config.wallpapers.
ScheduleDecision evaluate_schedule(const Config& config, const WallpaperIndex& library,
                                   LayoutMode layout, std::span<const Assignment> working,
                                   const LocalClock& clock, std::uint64_t rotation_step);

}  // namespace lf
