/*
 * Polls the clocks, the configuration file's stamp and the power probe on a background thread and
 * turns changes into surface refreshes. After each sleep, run passes fresh inputs to
 * run_watcher_pass, which compares them with the WatcherState left by the previous pass. Then run
 * stores new readings in the host and posts the refresh. The WatcherState is local to the thread
 * and needs no lock; the mutex here guards only the stop flag.
 */
#include "playback/system_watcher.h"

#include <pthread.h>
#include <sys/stat.h>

#include <utility>

#include "commands/command_environment.h"
#include "engine/local_clock.h"
#include "startup/thread_name.h"
#include "store/config_store.h"
#include "store/folders.h"

namespace lf {
namespace {

constexpr std::chrono::seconds kPowerProbeInterval{15};
// Longer than the probe interval, so the first pass, about 3 s after start, sees about 33 s
// elapsed and is due.
constexpr std::chrono::seconds kFirstProbeBacklog{30};

std::int64_t minute_of(std::int64_t local_seconds) {
  std::int64_t minute = local_seconds / 60;
  // Division truncates toward zero: -61 gives -1 with remainder -1, so the minute becomes -2.
  // Without this step, -59 to 59 would all count as minute 0.
  if (local_seconds % 60 < 0) --minute;  // rounded down, also before the epoch
  return minute;
}

// Leaves out the display flag, which can be fresh on a pass where the power values are not.
void copy_power_readings(PowerReadings& into, const PowerReadings& from) {
  into.on_battery = from.on_battery;
  into.low_power_mode = from.low_power_mode;
  into.battery_percent = from.battery_percent;
}

PowerReadings probe_with(const WatcherPorts& ports, bool power, bool main_display) {
  return ports.probe ? ports.probe(power, main_display) : PowerReadings{};
}

// This pass's readings; probes power at most every 15 s and only when the settings ask.
PowerReadings read_power(WatcherState& state, UptimeClock::time_point uptime,
                         const WatcherPorts& ports) {
  const WatchedSettings& settings = state.settings;
  // Starting from empty readings drops old battery values once no setting needs them. The probe
  // time is left alone, so power is probed at once if the settings ask for it again 15 s or more
  // after the last probe.
  if (!settings.needs_power) {
    PowerReadings readings;
    if (settings.watch_display) {
      readings.main_display_captured = probe_with(ports, false, true).main_display_captured;
    }
    return readings;
  }
  // The cast drops fractions: 14.9 s counts as 14 and is not due. With 3 s sleeps, power is probed
  // on about every fifth pass.
  const bool due = std::chrono::duration_cast<std::chrono::seconds>(
                       uptime - state.last_power_probe) >= kPowerProbeInterval;
  // Between probes the old power values carry over, so a skipped probe doesn't look like a change.
  PowerReadings readings = state.readings;
  // Cleared first, so that a captured display is forgotten when the settings stop watching it.
  readings.main_display_captured = false;
  if (settings.watch_display) {
    const PowerReadings fresh = probe_with(ports, due, true);
    if (due) copy_power_readings(readings, fresh);
    readings.main_display_captured = fresh.main_display_captured;
  } else if (due) {
    copy_power_readings(readings, probe_with(ports, true, false));
  }
  if (due) state.last_power_probe = uptime;
  return readings;
}

}  // namespace

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
  struct stat info {};
  // A failed stat gives none, which differs from every real stamp, so the file vanishing or coming
  // back counts as a change.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileStamp{.seconds = info.st_mtim.tv_sec,
                   .nanoseconds = info.st_mtim.tv_nsec,
                   .size = static_cast<std::uint64_t>(info.st_size)};
}

WatchedSettings WatchedSettings::of(const Config& config) {
  const Settings& settings = config.settings;
  const ScheduleConfig& schedule = config.schedule;
  // A low-battery threshold of 0 means off. An enabled playlist makes the minute matter only when
  // one is also chosen as active.
  return {.needs_power =
              settings.battery != BatteryPolicy::Keep || settings.lowBatteryPausePercent != 0,
          .watch_display = settings.pauseOnFullscreen,
          .minute_matters = schedule.rulesEnabled || schedule.solar.enabled ||
                            (schedule.playlistEnabled && schedule.activePlaylistId.has_value())};
}

WatcherState initial_watcher_state(const Config& config, std::optional<FileStamp> stamp,
                                   UptimeClock::time_point uptime, std::int64_t local_seconds) {
  return {.settings = WatchedSettings::of(config),
          .stamp = stamp,
          .last_power_probe = uptime - kFirstProbeBacklog,
          .readings = {},
          .minute = minute_of(local_seconds)};
}

WatcherPass run_watcher_pass(WatcherState& state, const WatcherClockReading& clock,
                             std::optional<FileStamp> stamp, const WatcherPorts& ports) {
  WatcherPass pass;
  // Compares for difference, not for newer, so a file restored with an older time is noticed too.
  if (stamp != state.stamp) {
    state.stamp = stamp;
    // Reloaded before the power step, so that this pass already probes by the new settings.
    if (ports.load_config) state.settings = WatchedSettings::of(ports.load_config());
    pass.reloaded = true;
  }
  pass.pause_ended = ports.end_expired_pause && ports.end_expired_pause(clock.wall_ms);
  const PowerReadings readings = read_power(state, clock.uptime, ports);
  if (readings != state.readings) {
    state.readings = readings;
    pass.new_readings = readings;
  }
  const std::int64_t minute = minute_of(clock.local_seconds);
  const bool changed = pass.reloaded || pass.pause_ended || pass.new_readings.has_value();
  // A turn from 10:05:58 to 10:06:01 refreshes only while a schedule needs it. The minute is
  // stored either way, so enabling a schedule later doesn't react to turns long past.
  pass.refresh = changed || (minute != state.minute && state.settings.minute_matters);
  state.minute = minute;
  return pass;
}

SystemWatcher::~SystemWatcher() {
  {
    // Setting the flag under the mutex keeps the wake-up from falling between the sleeper's check
    // and its wait. A pass already running is finished before the join returns.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SystemWatcher::start(const AppHandle& app, std::shared_ptr<HostStateHandle> host,
                          platform::PowerProbe* probe) {
  if (thread_.joinable()) return;
  thread_ = std::thread([this, app, host = std::move(host), probe] { run(app, host, probe); });
}

bool SystemWatcher::sleep_interval() {
  std::unique_lock lock(mutex_);
  // wait_for gives the predicate's value: false after a plain timeout, so the loop goes on, and
  // true as soon as a stop is requested.
  return !wake_.wait_for(lock, kInterval, [this] { return stopping_; });
}

void SystemWatcher::run(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host,
                        platform::PowerProbe* probe) {
  pthread_setname_np(pthread_self(), "lf-watcher");
  set_thread_name("lf-watcher");

  const ConfigStore* store = app.commands ? &app.commands->store : nullptr;
  const auto stamp_now = [store]() -> std::optional<FileStamp> {
    if (!store) return std::nullopt;
    return file_stamp(store->config_path());
  };
  WatcherPorts ports{.load_config = [store] { return store ? store->load_config() : Config{}; },
                     .probe =
                         [probe](bool power, bool display) {
                           return probe ? probe->probe(power, display) : PowerReadings{};
                         },
                     .end_expired_pause =
                         [&host](std::uint64_t now_ms) {
                           return host && host->with_state([now_ms](UnixHostState& state) {
                             return end_expired_pause(state, now_ms);
                           });
                         }};

  // Stamped before the configuration is loaded: a write between the two leaves an outdated stamp,
  // and the next pass reloads. In the other order that write would go unnoticed.
  const auto initial_stamp = stamp_now();
  WatcherState state = initial_watcher_state(ports.load_config(), initial_stamp, UptimeClock::now(),
                                             local_clock_now().local_seconds);
  while (sleep_interval()) {
    const WatcherClockReading clock{.uptime = UptimeClock::now(),
                                    .wall_ms = unix_now_ms(),
                                    .local_seconds = local_clock_now().local_seconds};
    const WatcherPass pass = run_watcher_pass(state, clock, stamp_now(), ports);
    if (pass.new_readings && host) {
      // Stored before the refresh is posted, so the pass on the main thread finds the new readings
      // in place.
      host->with_state([&](UnixHostState& shared) { shared.power = *pass.new_readings; });
    }
    if (pass.refresh) post_surface_refresh(app, host);
  }
}

}  // namespace lf
