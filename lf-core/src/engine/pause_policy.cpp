/*
 * Decides from settings, power readings and a system snapshot whether wallpapers pause, which
 * monitors are muted and what frame rate applies. App rules are matched first, because they feed
 * both the suppression of window-based pauses and the global reason. A global reason then
 * overrides the per-monitor checks, and the note is written last from the finished decision.
 */
#include "engine/pause_policy.h"

#include "util/unicode_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "model/app_rule_normalization.h"

namespace lf {

namespace {

// Indexed by the numeric value of PauseReason, so the order must follow the enumeration. The size
// also limits which codes pause_reason_from_code accepts, here 0 to 10.
constexpr std::array<std::string_view, 11> kStatusTexts{
    "已暂停",       "锁屏暂停",     "息屏暂停",       "电池模式暂停",
    "省电模式暂停", "全屏应用暂停", "最大化窗口暂停", "远程桌面暂停",
    "应用规则暂停", "低电量暂停",   "高负载暂停",
};

constexpr std::uint32_t kReducedFps = 30;
constexpr std::uint8_t kMinLowBatteryThreshold = 5;
constexpr std::uint8_t kMaxLowBatteryThreshold = 95;

// Each slot keeps the first matching rule of its action, in the order of the rule list.
struct RuleHits {
  std::optional<std::string> pause;  // the rule's process text, trimmed
  std::optional<std::string> mute;
  std::optional<std::string> keep_running;
};

// Compares exactly against an already normalized name, so the snapshot's process names must be in
// the same normalized form.
bool rule_matches(const AppRule& rule, const std::string& name, const SystemSnapshot& snapshot) {
  switch (rule.condition) {
    case AppRuleCondition::Running:
      return snapshot.running_processes.contains(name);
    case AppRuleCondition::Foreground:
      return snapshot.foreground_process == name;
  }
  return false;
}

RuleHits match_app_rules(const std::vector<AppRule>& rules, const SystemSnapshot& snapshot) {
  RuleHits hits;
  for (const AppRule& rule : rules) {
    if (!rule.enabled) continue;
    const std::string name = normalize_process_name(rule.process);
    // A rule whose name normalizes to nothing is skipped.
    if (name.empty() || !rule_matches(rule, name, snapshot)) continue;
    std::optional<std::string>& slot = rule.action == AppRuleAction::Pause  ? hits.pause
                                       : rule.action == AppRuleAction::Mute ? hits.mute
                                                                            : hits.keep_running;
    // Keeps the user's own spelling rather than the normalized name, because the text appears in
    // the policy note.
    if (!slot) slot = std::string(trim_unicode_white_space(rule.process));
  }
  return hits;
}

bool fullscreen_signal(const Settings& settings, bool suppressed, const PowerReadings& power,
                       const SystemSnapshot& snapshot) {
  if (!settings.pauseOnFullscreen || suppressed) return false;
  const bool any_flagged = std::any_of(snapshot.monitors.begin(), snapshot.monitors.end(),
                                       [](const MonitorSnapshot& m) { return m.fullscreen; });
  // Per monitor, flagged monitors pause on their own; the captured main display stands for
  // every monitor only when no monitor says which one is covered.
  if (settings.pausePerMonitor) return power.main_display_captured && !any_flagged;
  return power.main_display_captured || any_flagged;
}

// A setting of 0 turns the check off, and an unknown charge never pauses.
bool low_battery(const Settings& settings, const PowerReadings& power) {
  if (!power.on_battery || settings.lowBatteryPausePercent == 0 || !power.battery_percent) {
    return false;
  }
  // A setting of 2 acts as 5 and one of 99 as 95; the charge pauses at the threshold itself, not
  // just below it.
  const std::uint8_t threshold =
      std::clamp(settings.lowBatteryPausePercent, kMinLowBatteryThreshold, kMaxLowBatteryThreshold);
  return *power.battery_percent <= threshold;
}

// The order is the priority, and the first match is the one reported. On battery at 3 percent with
// the Pause policy the reason is OnBattery, so the low-battery note does not appear. A
// keep-running rule has no say over the manual, power and battery reasons.
std::optional<PauseReason> global_pause_reason(const Settings& settings, bool user_paused,
                                               const PowerReadings& power, bool fullscreen,
                                               const RuleHits& hits) {
  if (user_paused) return PauseReason::ManualPause;
  if (power.low_power_mode && settings.pauseOnBatterySaver) return PauseReason::LowPowerMode;
  if (power.on_battery && settings.battery == BatteryPolicy::Pause) return PauseReason::OnBattery;
  if (low_battery(settings, power)) return PauseReason::LowBattery;
  if (fullscreen) return PauseReason::FullscreenApp;
  if (hits.pause) return PauseReason::AppRulePause;
  return std::nullopt;
}

std::optional<PauseReason> monitor_pause_reason(const Settings& settings, bool suppressed,
                                                const MonitorSnapshot& monitor) {
  if (suppressed) return std::nullopt;
  if (monitor.fullscreen && settings.pauseOnFullscreen) return PauseReason::FullscreenApp;
  if (monitor.maximized_window && settings.pauseOnMaximized) return PauseReason::MaximizedWindow;
  return std::nullopt;
}

std::optional<std::string> policy_note(const PauseDecision& decision, const PowerReadings& power,
                                       const RuleHits& hits) {
  if (decision.global_reason == PauseReason::LowBattery) {
    return "电量仅剩 " + std::to_string(power.battery_percent.value_or(0)) +
           "%，壁纸已暂停省电，接上电源后自动恢复";
  }
  if (decision.global_reason == PauseReason::AppRulePause) {
    // The rule text is present here, since AppRulePause is only chosen when a pause rule matched.
    return "检测到 " + *hits.pause + "，已按应用规则暂停";
  }
  const bool any_paused = std::any_of(decision.monitors.begin(), decision.monitors.end(),
                                      [](const MonitorPause& m) { return m.paused(); });
  // Muting is mentioned only while nothing is paused.
  if (!decision.global_reason && !any_paused && hits.mute) {
    return "检测到 " + *hits.mute + "，已按应用规则静音";
  }
  return std::nullopt;
}

// Reducing never raises a lower limit: on battery with Reduce30, 60 becomes 30 and 24 stays 24. A
// limit of 0 does not count as within the reduced range and becomes 30 too.
std::uint32_t fps_cap(const Settings& settings, const PowerReadings& power) {
  const bool within_reduced = settings.fpsLimit >= 1 && settings.fpsLimit <= kReducedFps;
  if (power.on_battery && settings.battery == BatteryPolicy::Reduce30 && !within_reduced) {
    return kReducedFps;
  }
  return settings.fpsLimit;
}

}  // namespace

std::uint8_t pause_reason_code(std::optional<PauseReason> reason) {
  return reason ? static_cast<std::uint8_t>(*reason) : kNoPauseReasonCode;
}

std::optional<PauseReason> pause_reason_from_code(std::uint8_t code) {
  if (code >= kStatusTexts.size()) return std::nullopt;
  return static_cast<PauseReason>(code);
}

std::string_view pause_reason_status_text(PauseReason reason) {
  return kStatusTexts[static_cast<std::size_t>(reason)];
}

std::string_view playback_state_text(std::optional<PauseReason> reason) {
  return reason ? pause_reason_status_text(*reason) : "播放中";
}

PauseDecision decide_pause(const Settings& settings, bool user_paused, const PowerReadings& power,
                           const SystemSnapshot& snapshot) {
  const RuleHits hits = match_app_rules(settings.appRules, snapshot);
  // A matching pause rule beats a keep-running rule, so suppression applies only without one.
  const bool suppressed = hits.keep_running && !hits.pause;
  const bool fullscreen = fullscreen_signal(settings, suppressed, power, snapshot);

  PauseDecision decision;
  decision.global_reason = global_pause_reason(settings, user_paused, power, fullscreen, hits);
  decision.mute_rule_matched = hits.mute.has_value();
  decision.fps_cap = fps_cap(settings, power);
  for (std::size_t i = 0; i < snapshot.monitors.size(); ++i) {
    const MonitorSnapshot& monitor = snapshot.monitors[i];
    MonitorPause& out = decision.monitors.emplace_back();
    out.monitor_id = monitor.monitor_id;
    out.reason = decision.global_reason ? decision.global_reason
                                        : monitor_pause_reason(settings, suppressed, monitor);
    // Only the first listed monitor can be unmuted, so at most one plays sound.
    out.muted = i > 0 || !settings.audio || decision.mute_rule_matched;
  }
  // Has to follow the loop, because the mute note depends on whether any monitor is paused.
  decision.policy_note = policy_note(decision, power, hits);
  return decision;
}

}  // namespace lf
