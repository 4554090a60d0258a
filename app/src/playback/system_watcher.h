#pragma once

// The background thread that notices what nothing else reports: config.json changed on disk, a
// timed pause that ran out, a change of power source, power-saving mode or battery level, a
// full-screen application holding the main display, and the turn of the local minute while a
// time-based schedule is in use. Each pass is a step over injected inputs, so that the thread
// itself only gathers them and acts on the outcome.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app_handle.h"
#include "model/config.h"
#include "platform/power_probe.h"
#include "playback/host_state.h"

namespace lf {

// A file's modification time and size; none when its metadata can't be read.
struct FileStamp {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  std::uint64_t size = 0;

  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

using UptimeClock = std::chrono::steady_clock;  // stands still while the machine sleeps

// What the watcher reads of the configuration.
struct WatchedSettings {
  bool needs_power = false;     // a battery policy other than keep, or a low-battery threshold
  bool watch_display = false;   // pause on full-screen
  bool minute_matters = false;  // rules, day-phase slots or an active playlist are enabled

  static WatchedSettings of(const Config& config);
  bool operator==(const WatchedSettings&) const = default;
};

// What the watcher remembers between passes.
struct WatcherState {
  WatchedSettings settings;
  std::optional<FileStamp> stamp;
  UptimeClock::time_point last_power_probe;
  PowerReadings readings;  // the previous power and display readings
  std::int64_t minute = 0;
};

// The state at thread start: the last power probe 30 seconds back, so the first pass probes.
WatcherState initial_watcher_state(const Config& config, std::optional<FileStamp> stamp,
                                   UptimeClock::time_point uptime, std::int64_t local_seconds);

struct WatcherClockReading {
  UptimeClock::time_point uptime;
  std::uint64_t wall_ms = 0;       // Unix milliseconds
  std::int64_t local_seconds = 0;  // local date and time counted as if they were UTC
};

// What one pass reaches outside itself. The pass calls each only when its rules say so.
struct WatcherPorts {
  std::function<Config()> load_config;
  // (power, main display) as PowerProbe::probe.
  std::function<PowerReadings(bool, bool)> probe;
  // Ends the host's timed pause when due at the given wall-clock ms; true when it did.
  std::function<bool(std::uint64_t)> end_expired_pause;
};

struct WatcherPass {
  bool reloaded = false;
  bool pause_ended = false;
  std::optional<PowerReadings> new_readings;  // to store in the host state
  bool refresh = false;
};

// One pass after its sleep: updates `state` and says what changed and whether to refresh.
WatcherPass run_watcher_pass(WatcherState& state, const WatcherClockReading& clock,
                             std::optional<FileStamp> stamp, const WatcherPorts& ports);

// The watcher thread: a pass every 3 seconds until destroyed.
class SystemWatcher {
 public:
  static constexpr std::chrono::seconds kInterval{3};

  SystemWatcher() = default;
  SystemWatcher(const SystemWatcher&) = delete;
  SystemWatcher& operator=(const SystemWatcher&) = delete;
  // Stops the thread and waits for it.
  ~SystemWatcher();

  // Starts the thread once; later calls do nothing. The probe (may be null: nothing is probed)
  // and what the handle points to must outlive this object.
  void start(const AppHandle& app, std::shared_ptr<HostStateHandle> host,
             platform::PowerProbe* probe);
  bool started() const { return thread_.joinable(); }

 private:
  void run(const AppHandle& app, const std::shared_ptr<HostStateHandle>& host,
           platform::PowerProbe* probe);
  // Sleeps one interval; false when asked to stop.
  bool sleep_interval();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace lf
