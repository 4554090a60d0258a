/*
 * Evaluates the schedule as a chain of three sources, rules, day phase and playlist; the first
 * that yields a decision ends the search, and the working assignments pass through unchanged when
 * none does. Each source checks its own switch and ignores wallpapers that the library index does
 * not hold, so a stale id falls through to the next candidate or source. A hit becomes a list of
 * assignments in apply_schedule_hit, the one place here that looks at the layout. Time comes in
 * only through the LocalClock argument and nothing is kept between calls, so a playlist needs no
 * stored position.
 */
#include "engine/scheduler.h"

#include "util/unicode_text.h"

#include <algorithm>
#include <charconv>
#include <type_traits>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "engine/library_steps.h"
#include "engine/solar.h"

namespace lf {

namespace {

constexpr std::uint16_t kLastMinute = 1439;
constexpr std::uint16_t kEndOfDay = 1440;
// Lower bound applied in playlist_position; it also keeps a stored interval of 0 from becoming a
// division by zero.
constexpr std::uint64_t kMinPlaylistIntervalSecs = 10;
constexpr std::string_view kEveryMonitor = "*";
constexpr std::string_view kUnnamedRuleReason = "定时规则";
constexpr std::string_view kDayPhaseReason = "昼夜节律 · ";
constexpr std::string_view kPlaylistReason = "播放列表 · ";

// An unsigned 16-bit decimal with an optional leading "+".
std::optional<std::uint16_t> parse_u16(std::string_view piece) {
  // std::from_chars does not accept a plus sign, so one is taken off here; "++5" still fails
  // because the second one remains.
  if (piece.starts_with('+')) piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::uint16_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The error covers text without leading digits and values above 65535; the end check rejects
  // leftovers, as in "12a" or "7 ".
  if (error != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

// The result refers into `slots`, so it is valid only as long as the configuration it came from.
// Night is returned after the switch so that every path gives a slot.
const std::optional<std::string>& slot_wallpaper_id(const SolarSlots& slots, DayPhase phase) {
  switch (phase) {
    case DayPhase::Dawn:
      return slots.dawnWallpaperId;
    case DayPhase::Day:
      return slots.dayWallpaperId;
    case DayPhase::Dusk:
      return slots.duskWallpaperId;
    case DayPhase::Night:
      break;
  }
  return slots.nightWallpaperId;
}

std::string concat(std::string_view head, std::string_view tail) {
  std::string text(head);
  text += tail;
  return text;
}

bool exists(const WallpaperIndex& library, std::string_view wallpaper_id) {
  return library.find(wallpaper_id) != nullptr;
}

// The library check belongs here rather than after the choice of a winner: a rule whose wallpaper
// is gone must not beat a lower-ranked rule that can still be shown.
bool is_rule_candidate(const ScheduleRule& rule, const WallpaperIndex& library,
                       const LocalClock& clock) {
  return rule.enabled && !rule.wallpaperId.empty() && trigger_applies_on(rule.trigger, clock) &&
         (rule.allDay || rule_window_contains(rule, clock.minute_of_day)) &&
         exists(library, rule.wallpaperId);
}

std::optional<ScheduleDecision> rule_hit(const Config& config, const WallpaperIndex& library,
                                         LayoutMode layout, std::span<const Assignment> working,
                                         const LocalClock& clock) {
  const ScheduleConfig& schedule = config.schedule;
  if (!schedule.rulesEnabled) return std::nullopt;
  const ScheduleRule* winner = nullptr;
  for (const ScheduleRule& rule : schedule.rules) {
    if (!is_rule_candidate(rule, library, clock)) continue;
    // The strict comparison lets the earlier rule win among equal ranks. With a monthly rule (3)
    // followed by two exact-date rules (1 and 1), the second rule in the list wins.
    if (winner == nullptr || trigger_rank(rule.trigger) < trigger_rank(winner->trigger))
      winner = &rule;
  }
  if (winner == nullptr) return std::nullopt;
  // Trimming only decides whether the name counts as blank; a name with other characters is
  // reported with its spaces intact.
  const bool unnamed = trim_unicode_white_space(winner->name).empty();
  return ScheduleDecision{
      apply_schedule_hit(working, layout, winner->monitorId, winner->wallpaperId, winner->fit),
      unnamed ? std::string(kUnnamedRuleReason) : winner->name};
}

std::optional<ScheduleDecision> day_phase_hit(const Config& config, const WallpaperIndex& library,
                                              LayoutMode layout,
                                              std::span<const Assignment> working,
                                              const LocalClock& clock) {
  const SolarSlots& slots = config.schedule.solar;
  if (!slots.enabled) return std::nullopt;
  const SolarTimes times = solar_times(clock.year, clock.month, clock.day, clock.utc_offset_minutes,
                                       slots.latitude, slots.longitude);
  const DayPhase phase = solar_slot_at(times, clock.minute_of_day);
  const std::optional<std::string>& id = slot_wallpaper_id(slots, phase);
  // An unset slot or an id missing from the library ends only this source, so the playlist still
  // gets its turn.
  if (!id || !exists(library, *id)) return std::nullopt;
  return ScheduleDecision{apply_schedule_hit(working, layout, kEveryMonitor, *id, std::nullopt),
                          concat(kDayPhaseReason, day_phase_name(phase))};
}

// Derives the position from the clock by counting whole intervals since the Unix epoch, so it
// survives a restart without saved state. With an interval of 600, 6000 seconds and a rotation
// step of 1 it gives 1 + 10 = 11, which is index 2 in an unshuffled list of three.
std::uint64_t playlist_position(const Playlist& playlist, const LocalClock& clock,
                                std::uint64_t rotation_step) {
  // A negative time would turn into a huge unsigned number, so times before the epoch count as 0.
  const auto seconds = static_cast<std::uint64_t>(std::max<std::int64_t>(clock.unix_seconds, 0));
  const std::uint64_t interval = std::max(playlist.intervalSecs, kMinPlaylistIntervalSecs);
  return rotation_step + seconds / interval;
}

std::optional<ScheduleDecision> playlist_hit(const Config& config, const WallpaperIndex& library,
                                             LayoutMode layout, std::span<const Assignment> working,
                                             const LocalClock& clock, std::uint64_t rotation_step) {
  const ScheduleConfig& schedule = config.schedule;
  if (!schedule.playlistEnabled || !schedule.activePlaylistId) return std::nullopt;
  const auto playlist =
      std::ranges::find(config.playlists, *schedule.activePlaylistId, &Playlist::id);
  if (playlist == config.playlists.end()) return std::nullopt;
  // Filtering before the modulo means a missing wallpaper takes up no turn; an id listed twice
  // keeps both of its turns. The views point into the configuration's strings.
  std::vector<std::string_view> ids;
  for (const std::string& id : playlist->wallpaperIds) {
    if (exists(library, id)) ids.push_back(id);
  }
  if (ids.empty()) return std::nullopt;
  const std::uint64_t v = playlist_position(*playlist, clock, rotation_step);
  const std::uint64_t n = ids.size();
  std::uint64_t index = v % n;
  // Shuffling hashes the position instead of drawing a number, so repeated evaluations within one
  // interval agree on the pick. Neighbouring positions may still land on the same item.
  if (playlist->shuffle) index = n == 1 ? 0 : splitmix64(v) % n;
  return ScheduleDecision{
      apply_schedule_hit(working, layout, kEveryMonitor, ids[index], std::nullopt),
      concat(kPlaylistReason, playlist->name)};
}

}  // namespace

std::optional<std::uint16_t> parse_hhmm(std::string_view text) {
  text = trim_unicode_white_space(text);
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(colon + 1);
  const std::optional<std::uint16_t> hour = parse_u16(text.substr(0, colon));
  // Without a second colon, find gives npos and substr takes all that is left. "7:5" therefore
  // gives 425, and "07:30:59" gives 450.
  const std::optional<std::uint16_t> minute = parse_u16(rest.substr(0, rest.find(':')));
  if (!hour || !minute) return std::nullopt;
  if (*hour <= 23 && *minute <= 59) return static_cast<std::uint16_t>(*hour * 60 + *minute);
  // As a window end, 1440 lies beyond the last minute of the day: "22:00" to "24:00" becomes 1320
  // to 1440 and includes 1439.
  if (*hour == 24 && *minute == 0) return kEndOfDay;
  return std::nullopt;
}

bool trigger_applies_on(const RuleTrigger& trigger, const LocalClock& clock) {
  return std::visit(
      [&](const auto& t) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, ExactDate>) {
          return t.year == clock.year && t.month == clock.month && t.day == clock.day;
        } else if constexpr (std::is_same_v<T, AnnualDate>) {
          if (t.month == clock.month && t.day == clock.day) return true;
          // 29 February falls on the 28th in other years.
          return t.month == 2 && t.day == 29 && clock.month == 2 && clock.day == 28 &&
                 !is_leap_year(clock.year);
        } else if constexpr (std::is_same_v<T, MonthlyDay>) {
          // There is no shift to the month's last day as there is for 29 February: day 31 has no
          // match in a 30-day month.
          return t.day == clock.day;
        } else {
          // An empty list of weekdays means every day.
          return t.days.empty() || std::ranges::find(t.days, clock.weekday) != t.days.end();
        }
      },
      trigger);
}

// Rank has no catch-all overload, so a new trigger kind does not compile until it is given a rank.
// The final else in trigger_applies_on, by contrast, takes whatever kind is left.
int trigger_rank(const RuleTrigger& trigger) {
  struct Rank {
    int operator()(const ExactDate&) const { return 1; }
    int operator()(const AnnualDate&) const { return 2; }
    int operator()(const MonthlyDay&) const { return 3; }
    int operator()(const Weekdays&) const { return 4; }
  };
  return std::visit(Rank{}, trigger);
}

bool rule_window_contains(const ScheduleRule& rule, std::uint16_t minute_of_day) {
  if (rule.allDay) return true;
  // An unreadable bound opens its side of the window: the start falls back to 0 and the end to
  // 1439, so two unreadable bounds cover the whole day.
  const std::uint16_t start = parse_hhmm(rule.startHhmm).value_or(0);
  const std::uint16_t end = parse_hhmm(rule.endHhmm).value_or(kLastMinute);
  // Equal bounds mean the whole day, not a single minute.
  if (start == end) return true;
  if (start < end) return start <= minute_of_day && minute_of_day <= end;
  // Reached only when the window crosses midnight. For 22:00 to 06:00 (1320 and 360), 23:30 (1410)
  // passes the first test, 06:00 (360) the second, and noon (720) neither.
  return minute_of_day >= start || minute_of_day <= end;
}

std::vector<Assignment> apply_schedule_hit(std::span<const Assignment> working, LayoutMode layout,
                                           std::string_view monitor_id,
                                           std::string_view wallpaper_id,
                                           std::optional<FitMode> fit) {
  // Used only where an assignment is created; an existing entry for the monitor keeps its own fit
  // unless the hit brings one.
  const FitMode new_fit = fit ? *fit : working.empty() ? FitMode::Cover : working.front().fit;
  if (layout == LayoutMode::PerMonitor && monitor_id != kEveryMonitor) {
    std::vector<Assignment> result(working.begin(), working.end());
    const auto entry = std::ranges::find(result, monitor_id, &Assignment::monitorId);
    if (entry != result.end()) {
      entry->wallpaperId = wallpaper_id;
      if (fit) entry->fit = *fit;
    } else {
      result.push_back(Assignment{std::string(monitor_id), std::string(wallpaper_id), new_fit});
    }
    return result;
  }
  // The whole list is replaced, so under perMonitor a hit for "*" also drops the single-monitor
  // entries from the result. The working assignments themselves stay untouched.
  return {Assignment{std::string(kEveryMonitor), std::string(wallpaper_id), new_fit}};
}

// Builds a new index on each call; a caller that evaluates often can keep one and use the other
// overload, as long as config.wallpapers does not change.
ScheduleDecision evaluate_schedule(const Config& config, LayoutMode layout,
                                   std::span<const Assignment> working, const LocalClock& clock,
                                   std::uint64_t rotation_step) {
  return evaluate_schedule(config, WallpaperIndex(config.wallpapers), layout, working, clock,
                           rotation_step);
}

ScheduleDecision evaluate_schedule(const Config& config, const WallpaperIndex& library,
                                   LayoutMode layout, std::span<const Assignment> working,
                                   const LocalClock& clock, std::uint64_t rotation_step) {
  // The order of these calls is the precedence of the sources. The moves hand over the assignment
  // list instead of copying it.
  if (auto hit = rule_hit(config, library, layout, working, clock)) return std::move(*hit);
  if (auto hit = day_phase_hit(config, library, layout, working, clock)) return std::move(*hit);
  if (auto hit = playlist_hit(config, library, layout, working, clock, rotation_step))
    return std::move(*hit);
  return ScheduleDecision{{working.begin(), working.end()}, std::nullopt};
}

}  // namespace lf
