#pragma once

// The pause and throttle decision of one engine pass: which monitors are paused and why, the
// renderer's frame-rate cap, which surfaces are muted and the notice the main window shows.
// Pure: it reads no clock and touches no window.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings.h"

namespace lf {

// Why a monitor's wallpaper is paused. The byte values are fixed; kNoPauseReasonCode stands
// for no reason where a reason travels as one byte.
enum class PauseReason : std::uint8_t {
  ManualPause = 0,
  LockScreen = 1,  // never produced on this platform
  ScreenOff = 2,   // never produced on this platform
  OnBattery = 3,
  LowPowerMode = 4,
  FullscreenApp = 5,
  MaximizedWindow = 6,
  RemoteSession = 7,  // never produced on this platform
  AppRulePause = 8,
  LowBattery = 9,
  HighCpu = 10,  // never produced on this platform
};

inline constexpr std::uint8_t kNoPauseReasonCode = 255;

std::uint8_t pause_reason_code(std::optional<PauseReason> reason);
// Codes outside 0..10 give no reason.
std::optional<PauseReason> pause_reason_from_code(std::uint8_t code);

// The monitor state shown for a reason, such as "已暂停".
std::string_view pause_reason_status_text(PauseReason reason);
// The state of a monitor that shows its wallpaper: the reason's text, or "播放中" without one.
std::string_view playback_state_text(std::optional<PauseReason> reason);

// The power readings the decision needs; what was not probed is false or none.
struct PowerReadings {
  bool on_battery = false;
  bool low_power_mode = false;
  std::optional<std::uint8_t> battery_percent;  // 0..100
  bool main_display_captured = false;           // by a full-screen application

  bool operator==(const PowerReadings&) const = default;
};

struct MonitorSnapshot {
  std::string monitor_id;
  bool fullscreen = false;
  bool maximized_window = false;

  bool operator==(const MonitorSnapshot&) const = default;
};

// What the system shows of itself. Process names are in the form of normalize_process_name.
struct SystemSnapshot {
  std::vector<MonitorSnapshot> monitors;  // in the order of the monitor list
  std::optional<std::string> foreground_process;
  std::set<std::string> running_processes;
};

struct MonitorPause {
  std::string monitor_id;
  std::optional<PauseReason> reason;
  // Only the first listed monitor may play sound.
  bool muted = false;

  bool paused() const { return reason.has_value(); }
  bool operator==(const MonitorPause&) const = default;
};

struct PauseDecision {
  std::optional<PauseReason> global_reason;
  std::vector<MonitorPause> monitors;  // one per snapshot monitor, in its order
  std::optional<std::string> policy_note;
  std::uint32_t fps_cap = 0;  // 0 = no limit
  bool mute_rule_matched = false;

  bool operator==(const PauseDecision&) const = default;
};

// `user_paused` is the user pause after a timed pause that has run out was ended.
PauseDecision decide_pause(const Settings& settings, bool user_paused, const PowerReadings& power,
                           const SystemSnapshot& snapshot);

}  // namespace lf
