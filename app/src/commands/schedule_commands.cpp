/*
 * Answers questions about what the engine would do without changing anything: schedule_preview
 * walks the calendar day by day and evaluates the schedule at each reading, solar_times_on adds
 * the current phase to a day's sun times, and the last command copies one monitor's state out of
 * the host. The calculations take the clock reading as a parameter; the commands read the real
 * clock once and pass it in.
 */
#include "commands/schedule_commands.h"

#include <algorithm>
#include <utility>

#include "commands/command_reply.h"
#include "engine/scheduler.h"
#include "engine/solar.h"
#include "engine/surface_state.h"
#include "json/codec.h"
#include "playback/host_state.h"

namespace lf {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
// In minutes since midnight: 12 * 60.
constexpr std::uint16_t kNoon = 720;

// The month is tested first, so days_in_month is asked about months 1 to 12 and no others.
bool is_real_date(const LocalClock& clock) {
  return clock.month >= 1 && clock.month <= 12 && clock.day >= 1 &&
         clock.day <= days_in_month(clock.year, clock.month);
}

// Runs the schedule with the configured layout and assignments as its base and zero extra playlist
// steps. The wallpaper stays empty when the decision holds no assignment.
ScheduleDayPreview preview_of(const Config& config, const LocalClock& clock) {
  const ScheduleDecision decision =
      evaluate_schedule(config, config.layout, config.assignments, clock, 0);
  ScheduleDayPreview entry{.year = clock.year,
                           .month = clock.month,
                           .day = clock.day,
                           .weekday = clock.weekday,
                           .activeRuleLabel = decision.reason,
                           .wallpaperId = std::nullopt};
  if (!decision.assignments.empty()) entry.wallpaperId = decision.assignments.front().wallpaperId;
  return entry;
}

}  // namespace

// None gives 7, 0 is raised to 1, and 90 is lowered to 30.
std::uint32_t preview_day_count(std::optional<std::uint32_t> days) {
  return std::clamp(days.value_or(kDefaultPreviewDays), std::uint32_t{1}, kMaxPreviewDays);
}

LocalClock next_local_day(const LocalClock& clock) {
  LocalClock next = clock;
  // Both counts move by the same amount, which keeps the distance between them.
  next.unix_seconds += kSecondsPerDay;
  next.local_seconds += kSecondsPerDay;
  // Wednesday 3 gives 3 % 7 + 1 = 4; Sunday 7 gives 7 % 7 + 1 = 1, Monday.
  next.weekday = static_cast<std::uint8_t>(clock.weekday % 7 + 1);
  // 28 February 2024 stops here with day 29. 31 December 2024 falls through to day 1, then month 1
  // of 2025.
  if (clock.day < days_in_month(clock.year, clock.month)) {
    next.day = static_cast<std::uint8_t>(clock.day + 1);
    return next;
  }
  next.day = 1;
  if (clock.month < 12) {
    next.month = static_cast<std::uint8_t>(clock.month + 1);
  } else {
    next.month = 1;
    next.year = clock.year + 1;
  }
  return next;
}

std::vector<ScheduleDayPreview> schedule_preview(const Config& config, const LocalClock& now,
                                                 std::uint32_t days) {
  std::vector<ScheduleDayPreview> entries;
  // Checked once, before the loop: next_local_day keeps a real date real, so the later days need
  // no check.
  if (!is_real_date(now)) return entries;
  LocalClock clock = now;
  for (std::uint32_t i = 0; i < days; ++i) {
    // Today keeps its own minute, so its entry shows what applies now; noon is set after each step
    // to a later day.
    if (i > 0) {
      clock = next_local_day(clock);
      clock.minute_of_day = kNoon;
    }
    entries.push_back(preview_of(config, clock));
  }
  return entries;
}

SolarTimesToday solar_times_on(const LocalClock& now, double latitude, double longitude) {
  const SolarTimes times =
      solar_times(now.year, now.month, now.day, now.utc_offset_minutes, latitude, longitude);
  // The phase is taken from the same times that are reported, so the two agree within one reply.
  return SolarTimesToday{
      .dawnMins = times.dawn,
      .sunriseMins = times.sunrise,
      .sunsetMins = times.sunset,
      .duskMins = times.dusk,
      .currentPhase = std::string(day_phase_name(solar_slot_at(times, now.minute_of_day)))};
}

void upcoming_schedule_preview_command(const CommandContext& ctx, CommandCall& call) {
  const auto days = call.optional_arg<std::uint32_t>("days");
  // A missing "days" is no error: it arrives as an empty optional inside a successful result, and
  // preview_day_count replaces it.
  if (!days) return call.reject(days.error());
  const Config config = ctx.env.store.load_config();
  reply_record(call, schedule_preview(config, local_clock_now(), preview_day_count(*days)));
}

namespace {

struct SolarTimesArgs {
  double latitude = 0;
  double longitude = 0;

  template <class V>
  static void fields(V& v) {
    v.field("latitude", &SolarTimesArgs::latitude);
    v.field("longitude", &SolarTimesArgs::longitude);
  }
};

}  // namespace

void solar_times_today_command(const CommandContext&, CommandCall& call) {
  const auto args = call.args<SolarTimesArgs>();
  if (!args) return call.reject(args.error());
  reply_record(call, solar_times_on(local_clock_now(), args->latitude, args->longitude));
}

void get_wallpaper_surface_command(const CommandContext& ctx, CommandCall& call) {
  const auto monitor_id = call.arg<std::string>("monitorId");
  if (!monitor_id) return call.reject(monitor_id.error());
  const auto host = host_state(ctx.app);
  // No host and an unknown monitor are both answered with null, not with an error.
  if (!host) return reply_null(call);
  // The entry is copied out of the map, so nothing below refers to the host's state once
  // with_state has returned.
  const auto surface = host->with_state([&](const UnixHostState& state) {
    const auto found = state.surfaces.find(*monitor_id);
    return found == state.surfaces.end() ? std::nullopt : std::optional(found->second);
  });
  if (!surface) return reply_null(call);
  auto value = json::to_value(*surface);
  if (!value) return call.reject(value.error().to_string());
  reply_json(call, std::move(value).value());
}

}  // namespace lf
