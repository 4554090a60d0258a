/*
 * Checks decide_pause(), which turns settings, the user's pause, power readings and a system
 * snapshot into a global reason, a reason and mute flag per monitor, a frame rate cap and an
 * optional note. Most tests are tables: each row starts from base_settings(), changes a few fields
 * and states the expected decision. check() runs the rows that share the DecisionCase shape, while
 * tests of thresholds, caps and muting use small tables of their own. The note texts are compared
 * literally, so rewording one in the engine means changing it here too.
 */
#include "engine/pause_policy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The case tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lf {
namespace {

using R = PauseReason;
using Reasons = std::vector<std::optional<PauseReason>>;

// Spelled out here so that the cases do not lean on the model's defaults.
Settings base_settings() {
  Settings s;
  s.pauseOnFullscreen = true;
  s.pauseOnMaximized = false;
  s.pausePerMonitor = true;
  s.battery = BatteryPolicy::Keep;
  s.pauseOnBatterySaver = true;
  // Cases with battery(15) fall under this threshold and those at 80 percent stay above it, so
  // changing it alters what many rows test.
  s.lowBatteryPausePercent = 20;
  s.fpsLimit = 60;
  s.audio = true;
  s.appRules.clear();
  return s;
}

// Wraps a monitor list in a snapshot whose other fields keep their defaults, so no process is
// named unless with_processes() adds it.
SystemSnapshot monitors(std::vector<MonitorSnapshot> list) {
  SystemSnapshot snapshot;
  snapshot.monitors = std::move(list);
  return snapshot;
}

// The default scene: three monitors with ids alone and no window flags. all() relies on the count
// of three.
SystemSnapshot three_monitors() {
  return monitors({{"DISPLAY-1"}, {"DISPLAY-2"}, {"DISPLAY-3"}});
}

AppRule rule(std::string process, AppRuleCondition condition, AppRuleAction action,
             bool enabled = true) {
  AppRule r;
  // The id is built before process is moved from; after the move the string's content would be
  // unspecified.
  r.id = "app-rule-" + process;
  r.process = std::move(process);
  r.condition = condition;
  r.action = action;
  r.enabled = enabled;
  return r;
}

// Default readings serve as mains power with no low-power mode and no captured display.
constexpr PowerReadings kMains{};
constexpr PowerReadings kCaptured{.main_display_captured = true};
// Readings on battery; pass nullopt for a charge level that is not known.
PowerReadings battery(std::optional<std::uint8_t> percent) {
  return {.on_battery = true, .battery_percent = percent};
}

// Strips the decision down to its reasons, in monitor order, so that a whole decision compares
// with one list.
Reasons reasons_of(const PauseDecision& decision) {
  Reasons out;
  for (const auto& m : decision.monitors)
    out.push_back(m.reason);
  return out;
}

// The expected reasons when the monitors of three_monitors() share one outcome; the length must
// match that snapshot.
Reasons all(std::optional<PauseReason> reason) {
  return Reasons(3, reason);
}

// Prints reasons as their byte codes for failure messages, with a dash for a playing monitor:
// nothing, full screen, nothing reads "- 5 - ".
std::string describe(const Reasons& reasons) {
  std::string out;
  for (const auto& r : reasons) {
    out += r ? std::to_string(pause_reason_code(r)) : "-";
    out += ' ';
  }
  return out;
}

// Pins each reason's byte code and text, and checks that the code converts back to the same
// reason. The codes run from 0 to 10; 255 encodes no reason, and 11, the first value past the end,
// must decode to no reason rather than to an invalid enum value.
TEST(PauseReason, StatusTextsAndByteCodes) {
  struct Case {
    PauseReason reason;
    std::uint8_t code;
    std::string_view text;
  };
  const std::vector<Case> cases = {
      {R::ManualPause, 0, "已暂停"},
      {R::LockScreen, 1, "锁屏暂停"},
      {R::ScreenOff, 2, "息屏暂停"},
      {R::OnBattery, 3, "电池模式暂停"},
      {R::LowPowerMode, 4, "省电模式暂停"},
      {R::FullscreenApp, 5, "全屏应用暂停"},
      {R::MaximizedWindow, 6, "最大化窗口暂停"},
      {R::RemoteSession, 7, "远程桌面暂停"},
      {R::AppRulePause, 8, "应用规则暂停"},
      {R::LowBattery, 9, "低电量暂停"},
      {R::HighCpu, 10, "高负载暂停"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pause_reason_code(c.reason), c.code);
    EXPECT_EQ(pause_reason_from_code(c.code), c.reason);
    EXPECT_EQ(pause_reason_status_text(c.reason), c.text);
    EXPECT_EQ(playback_state_text(c.reason), c.text);
  }
  EXPECT_EQ(pause_reason_code(std::nullopt), 255);
  EXPECT_EQ(pause_reason_from_code(255), std::nullopt);
  EXPECT_EQ(pause_reason_from_code(11), std::nullopt);
  EXPECT_EQ(playback_state_text(std::nullopt), "播放中");
}

// One row for check(): the inputs of decide_pause() followed by the expected outcome. Fields left
// out mean no settings change, no user pause, mains power, three unflagged monitors and no pause
// or note expected. Designated initialisers must follow declaration order, so moving a field here
// breaks the rows that name it.
struct DecisionCase {
  const char* name;
  // A plain function pointer, so a row's lambda cannot capture anything and must write its values
  // out.
  void (*configure)(Settings&) = [](Settings&) {};
  bool user_paused = false;
  PowerReadings power;
  SystemSnapshot snapshot = three_monitors();
  std::optional<PauseReason> global;
  Reasons per_monitor;  // empty: every monitor has the global reason
  std::optional<std::string> note;
};

// Runs each row on fresh settings, so one row's changes cannot leak into the next. Besides the
// reasons and the note it requires one result per monitor, in snapshot order. It has to return
// void because ASSERT_EQ leaves the function with a bare return, which also skips the remaining
// rows.
void check(const std::vector<DecisionCase>& cases) {
  for (const auto& c : cases) {
    Settings settings = base_settings();
    c.configure(settings);
    const PauseDecision d = decide_pause(settings, c.user_paused, c.power, c.snapshot);
    // An empty list expands to the global reason once per monitor. With no monitors this gives an
    // empty list, so the global reason is then checked alone.
    const Reasons expected =
        c.per_monitor.empty() ? Reasons(c.snapshot.monitors.size(), c.global) : c.per_monitor;
    EXPECT_EQ(d.global_reason, c.global) << c.name;
    EXPECT_EQ(reasons_of(d), expected)
        << c.name << ": got " << describe(reasons_of(d)) << "expected " << describe(expected);
    EXPECT_EQ(d.policy_note, c.note) << c.name;
    // Must be fatal: the loop below indexes both lists by the same position.
    ASSERT_EQ(d.monitors.size(), c.snapshot.monitors.size()) << c.name;
    for (std::size_t i = 0; i < d.monitors.size(); ++i) {
      EXPECT_EQ(d.monitors[i].monitor_id, c.snapshot.monitors[i].monitor_id) << c.name;
    }
  }
}

const std::string kLowBatteryNote15 = "电量仅剩 15%，壁纸已暂停省电，接上电源后自动恢复";

// Sets competing causes against each other to fix their order: user pause, low-power mode, battery
// policy, low battery, full screen, then pause rules. A note is expected just where low battery or
// a pause rule wins. Each cause also has to drop out when its setting or power state does not
// apply, letting the next one through.
TEST(DecidePause, ReasonPrecedence) {
  check({
      {.name = "nothing applies"},
      {.name = "user pause", .user_paused = true, .global = R::ManualPause},
      {.name = "user pause beats battery pause",
       .configure = [](Settings& s) { s.battery = BatteryPolicy::Pause; },
       .user_paused = true,
       .power = battery(15),
       .global = R::ManualPause},
      {.name = "user pause beats low-power mode and a captured display",
       .user_paused = true,
       .power = {.low_power_mode = true, .main_display_captured = true},
       .global = R::ManualPause},
      {.name = "low-power mode beats battery pause",
       .configure = [](Settings& s) { s.battery = BatteryPolicy::Pause; },
       .power = {.on_battery = true, .low_power_mode = true, .battery_percent = 10},
       .global = R::LowPowerMode},
      {.name = "low-power mode on mains power",
       .power = {.low_power_mode = true},
       .global = R::LowPowerMode},
      {.name = "low-power mode ignored: falls through to battery pause",
       .configure =
           [](Settings& s) {
             // With the battery saver setting off, low-power mode is passed over. The charge is 80
             // percent, so the reason has to come from the battery policy and not from the
             // low-battery threshold.
             s.pauseOnBatterySaver = false;
             s.battery = BatteryPolicy::Pause;
           },
       .power = {.on_battery = true, .low_power_mode = true, .battery_percent = 80},
       .global = R::OnBattery},
      {.name = "low-power mode ignored: falls through to full screen",
       .configure = [](Settings& s) { s.pauseOnBatterySaver = false; },
       .power = {.low_power_mode = true, .main_display_captured = true},
       .global = R::FullscreenApp},
      {.name = "low-power mode ignored, nothing else",
       .configure = [](Settings& s) { s.pauseOnBatterySaver = false; },
       .power = {.low_power_mode = true}},
      {.name = "battery pause beats low battery, no note",
       .configure = [](Settings& s) { s.battery = BatteryPolicy::Pause; },
       .power = battery(15),
       .global = R::OnBattery},
      {.name = "low battery with keep",
       .power = battery(15),
       .global = R::LowBattery,
       .note = kLowBatteryNote15},
      {.name = "low battery with reduce30",
       .configure = [](Settings& s) { s.battery = BatteryPolicy::Reduce30; },
       .power = battery(15),
       .global = R::LowBattery,
       .note = kLowBatteryNote15},
      {.name = "low battery beats a captured display",
       .power = {.on_battery = true, .battery_percent = 15, .main_display_captured = true},
       .global = R::LowBattery,
       .note = kLowBatteryNote15},
      {.name = "on battery, charged: full screen",
       .power = {.on_battery = true, .battery_percent = 80, .main_display_captured = true},
       .global = R::FullscreenApp},
      {.name = "on battery, charged, keep: nothing", .power = battery(80)},
      {.name = "battery pause policy on mains: nothing",
       .configure = [](Settings& s) { s.battery = BatteryPolicy::Pause; },
       .power = {.battery_percent = 15}},
      {.name = "captured display on mains", .power = kCaptured, .global = R::FullscreenApp},
      {.name = "full screen beats a pause rule, no note",
       .configure =
           [](Settings& s) {
             // The rule matches too, since game is running below, yet the captured display decides
             // first and the rule leaves no note.
             s.appRules = {rule("game", AppRuleCondition::Running, AppRuleAction::Pause)};
           },
       .power = kCaptured,
       .snapshot =
           [] {
             auto s = three_monitors();
             s.running_processes = {"game"};
             return s;
           }(),
       .global = R::FullscreenApp},
      {.name = "pause rule last",
       .configure =
           [](Settings& s) {
             // The padding, capitals and .exe are dropped when matching, so this finds the process
             // game. The note drops just the surrounding blanks and shows Game.exe.
             s.appRules = {rule("  Game.exe\t", AppRuleCondition::Running, AppRuleAction::Pause)};
           },
       .snapshot =
           [] {
             auto s = three_monitors();
             s.running_processes = {"game"};
             return s;
           }(),
       .global = R::AppRulePause,
       .note = "检测到 Game.exe，已按应用规则暂停"},
  });
}

// The charge pauses playback when it is at or below the threshold, and a non-zero threshold is
// held between 5 and 95. A threshold of 0 turns the pause off, even at 0 percent.
TEST(DecidePause, LowBatteryThreshold) {
  struct Case {
    std::uint8_t threshold;
    std::optional<std::uint8_t> percent;
    bool on_battery;
    bool paused;
  };
  // With threshold 20, a charge of 20 pauses and 21 does not. Threshold 3 acts as 5, so 5 percent
  // pauses and 6 does not; 96 and 255 act as 95, so 95 pauses and 96 or 100 does not. An unknown
  // charge or mains power never pauses here.
  const std::vector<Case> cases = {
      {20, 20, true, true},    {20, 21, true, false},
      {20, 0, true, true},     {3, 4, true, true},
      {3, 5, true, true},      {3, 6, true, false},
      {1, 5, true, true},      {5, 5, true, true},
      {0, 0, true, false},     {0, 1, true, false},
      {95, 95, true, true},    {96, 95, true, true},
      {96, 96, true, false},   {255, 95, true, true},
      {255, 100, true, false}, {95, std::nullopt, true, false},
      {20, 15, false, false},
  };
  for (const auto& c : cases) {
    Settings settings = base_settings();
    settings.lowBatteryPausePercent = c.threshold;
    const PowerReadings power{.on_battery = c.on_battery, .battery_percent = c.percent};
    const PauseDecision d = decide_pause(settings, false, power, three_monitors());
    // std::to_string takes the threshold as an integer, so the label shows 20 and not the
    // character with that code.
    const std::string label = "threshold " + std::to_string(c.threshold) + ", percent " +
                              (c.percent ? std::to_string(*c.percent) : "none") +
                              (c.on_battery ? ", on battery" : ", on mains");
    // The reason is wrapped in an optional because a bare PauseReason and nullopt have no common
    // type for the conditional.
    EXPECT_EQ(d.global_reason, c.paused ? std::optional(R::LowBattery) : std::nullopt) << label;
    // Reading the percentage is valid in this branch because each row that expects a pause also
    // gives one.
    if (c.paused) {
      EXPECT_EQ(d.policy_note,
                "电量仅剩 " + std::to_string(*c.percent) + "%，壁纸已暂停省电，接上电源后自动恢复")
          << label;
    } else {
      EXPECT_EQ(d.policy_note, std::nullopt) << label;
    }
  }
}

// Reduce30 on battery lowers the cap to 30 but never raises it: 144 and 31 become 30, while 24 and
// 1 stay. A limit of 0 also becomes 30, so it is not treated as the smaller number. On mains, or
// under the other policies, the limit passes through unchanged, 0 included.
TEST(DecidePause, FrameRateCap) {
  struct Case {
    BatteryPolicy policy;
    bool on_battery;
    std::uint32_t fps_limit;
    std::uint32_t cap;
  };
  const std::vector<Case> cases = {
      {BatteryPolicy::Reduce30, true, 60, 30},  {BatteryPolicy::Reduce30, true, 0, 30},
      {BatteryPolicy::Reduce30, true, 144, 30}, {BatteryPolicy::Reduce30, true, 31, 30},
      {BatteryPolicy::Reduce30, true, 30, 30},  {BatteryPolicy::Reduce30, true, 24, 24},
      {BatteryPolicy::Reduce30, true, 1, 1},    {BatteryPolicy::Reduce30, false, 60, 60},
      {BatteryPolicy::Reduce30, false, 0, 0},   {BatteryPolicy::Keep, true, 60, 60},
      {BatteryPolicy::Keep, true, 0, 0},        {BatteryPolicy::Pause, true, 60, 60},
      {BatteryPolicy::Pause, false, 144, 144},
  };
  for (const auto& c : cases) {
    Settings settings = base_settings();
    settings.battery = c.policy;
    settings.fpsLimit = c.fps_limit;
    // 80 percent is well above the threshold of 20, so the low-battery pause plays no part in
    // these rows.
    const PauseDecision d = decide_pause(
        settings, false, {.on_battery = c.on_battery, .battery_percent = 80}, three_monitors());
    EXPECT_EQ(d.fps_cap, c.cap) << "policy " << static_cast<int>(c.policy) << ", battery "
                                << c.on_battery << ", limit " << c.fps_limit;
  }
}

// The Pause policy stops playback without touching the cap, which stays at the limit of 60. At 90
// percent the low-battery rule does not apply, so no note is expected either.
TEST(DecidePause, BatteryPauseKeepsTheCapAndPausesEveryMonitor) {
  Settings settings = base_settings();
  settings.battery = BatteryPolicy::Pause;
  const PauseDecision d = decide_pause(settings, false, battery(90), three_monitors());
  EXPECT_EQ(reasons_of(d), all(R::OnBattery));
  EXPECT_EQ(d.fps_cap, 60u);
  EXPECT_EQ(d.policy_note, std::nullopt);
}

TEST(DecidePause, FullScreenAndMaximisedWindows) {
  // The positional values after the id are the full-screen flag and then the maximised flag. This
  // snapshot sets the first on DISPLAY-2, the next one sets the second.
  const auto second_full = monitors({{"DISPLAY-1"}, {"DISPLAY-2", true}, {"DISPLAY-3"}});
  const auto second_max = monitors({{"DISPLAY-1"}, {"DISPLAY-2", false, true}, {"DISPLAY-3"}});
  // DISPLAY-2 carries both flags, which shows which of the two reasons wins on a single monitor.
  const auto mixed =
      monitors({{"DISPLAY-1", false, true}, {"DISPLAY-2", true, true}, {"DISPLAY-3"}});
  // Separates the two sources of a full-screen pause. A captured main display names no monitor, so
  // it becomes a global reason; a monitor flag pauses its own monitor and leaves the global reason
  // empty, unless pausePerMonitor is off. If both are present in per-monitor mode, the flag wins
  // and the other monitors keep playing. Maximised windows stay per monitor in either mode.
  check({
      {.name = "per monitor: captured, nothing flagged pauses every monitor",
       .power = kCaptured,
       .global = R::FullscreenApp},
      {.name = "per monitor: only the flagged monitor",
       .snapshot = second_full,
       .per_monitor = {std::nullopt, R::FullscreenApp, std::nullopt}},
      {.name = "per monitor: a flag wins over the captured main display",
       .power = kCaptured,
       .snapshot = second_full,
       .per_monitor = {std::nullopt, R::FullscreenApp, std::nullopt}},
      {.name = "all monitors: captured",
       .configure = [](Settings& s) { s.pausePerMonitor = false; },
       .power = kCaptured,
       .global = R::FullscreenApp},
      {.name = "all monitors: one flag pauses every monitor",
       .configure = [](Settings& s) { s.pausePerMonitor = false; },
       .snapshot = second_full,
       .global = R::FullscreenApp},
      {.name = "full-screen pausing off",
       .configure = [](Settings& s) { s.pauseOnFullscreen = false; },
       .power = kCaptured,
       .snapshot = second_full},
      {.name = "full-screen pausing off, all monitors",
       .configure =
           [](Settings& s) {
             // Switching off full-screen pausing disables both the capture and the flag, and
             // pausePerMonitor must not bring either back.
             s.pauseOnFullscreen = false;
             s.pausePerMonitor = false;
           },
       .power = kCaptured,
       .snapshot = second_full},
      {.name = "maximised window ignored by default", .snapshot = second_max},
      {.name = "maximised window paused",
       .configure = [](Settings& s) { s.pauseOnMaximized = true; },
       .snapshot = second_max,
       .per_monitor = {std::nullopt, R::MaximizedWindow, std::nullopt}},
      {.name = "maximised window pauses per monitor even with pausePerMonitor off",
       .configure =
           [](Settings& s) {
             // Full-screen pausing is off here, so the expected pause can come from the maximised
             // flag alone.
             s.pauseOnMaximized = true;
             s.pausePerMonitor = false;
             s.pauseOnFullscreen = false;
           },
       .snapshot = second_max,
       .per_monitor = {std::nullopt, R::MaximizedWindow, std::nullopt}},
      {.name = "full screen before maximised on one monitor",
       .configure = [](Settings& s) { s.pauseOnMaximized = true; },
       .snapshot = mixed,
       .per_monitor = {R::MaximizedWindow, R::FullscreenApp, std::nullopt}},
      {.name = "a global reason covers the flags",
       .configure = [](Settings& s) { s.pauseOnMaximized = true; },
       .user_paused = true,
       .snapshot = mixed,
       .global = R::ManualPause},
      {.name = "no monitors", .power = kCaptured, .snapshot = {}, .global = R::FullscreenApp},
  });
}

// Sets both process fields on a snapshot. The two are independent: a foreground name is not added
// to the running set, which lets the rule tests tell the conditions apart. Pass nullopt when there
// is no foreground process.
SystemSnapshot with_processes(std::optional<std::string> foreground, std::set<std::string> running,
                              SystemSnapshot snapshot = three_monitors()) {
  snapshot.foreground_process = std::move(foreground);
  snapshot.running_processes = std::move(running);
  return snapshot;
}

using C = AppRuleCondition;
using A = AppRuleAction;

// Covers how rules match and how their actions combine. A Running rule looks in the running set
// and a Foreground rule at the foreground name, so each ignores a match in the other field.
// KeepRunning cancels full-screen and maximised pauses but not the user's or the battery's, and
// loses that effect once a pause rule matches too. A mute rule pauses nothing and yields a note
// only if no monitor is paused.
TEST(DecidePause, ApplicationRules) {
  check({
      {.name = "running rule",
       .configure = [](Settings& s) { s.appRules = {rule("obs", C::Running, A::Pause)}; },
       .snapshot = with_processes(std::nullopt, {"obs"}),
       .global = R::AppRulePause,
       .note = "检测到 obs，已按应用规则暂停"},
      {.name = "running rule, not running",
       .configure = [](Settings& s) { s.appRules = {rule("obs", C::Running, A::Pause)}; },
       .snapshot = with_processes("obs", {"finder"})},
      {.name = "foreground rule",
       .configure = [](Settings& s) { s.appRules = {rule("obs", C::Foreground, A::Pause)}; },
       .snapshot = with_processes("obs", {}),
       .global = R::AppRulePause,
       .note = "检测到 obs，已按应用规则暂停"},
      {.name = "foreground rule, only running",
       .configure = [](Settings& s) { s.appRules = {rule("obs", C::Foreground, A::Pause)}; },
       .snapshot = with_processes("finder", {"obs"})},
      {.name = "disabled rule",
       .configure = [](Settings& s) { s.appRules = {rule("obs", C::Running, A::Pause, false)}; },
       .snapshot = with_processes("obs", {"obs"})},
      {.name = "rule names compare in normal form; the note keeps the rule's text",
       .configure =
           [](Settings& s) {
             // Blanks, quotes, directory, case and extension are ignored when matching, which
             // leaves game. The note trims the outer blanks but keeps the quotes and the path.
             s.appRules = {rule(" \"C:\\Games\\Game.EXE\" ", C::Running, A::Pause)};
           },
       .snapshot = with_processes(std::nullopt, {"game"}),
       .global = R::AppRulePause,
       .note = "检测到 \"C:\\Games\\Game.EXE\"，已按应用规则暂停"},
      {.name = "a rule empty in normal form never matches, even an empty foreground name",
       .configure = [](Settings& s) { s.appRules = {rule(" .EXE ", C::Foreground, A::Pause)}; },
       .snapshot = with_processes("", {""})},
      {.name = "the first matching pause rule names the note",
       .configure =
           [](Settings& s) {
             // The running set sorts a before b, while the rules list b first. Expecting b in the
             // note shows that rule order decides, and that a rule without a match is skipped.
             s.appRules = {rule("absent", C::Running, A::Pause), rule("b", C::Running, A::Pause),
                           rule("a", C::Running, A::Pause)};
           },
       .snapshot = with_processes(std::nullopt, {"a", "b"}),
       .global = R::AppRulePause,
       .note = "检测到 b，已按应用规则暂停"},
      {.name = "keepRunning suppresses the captured display",
       .configure = [](Settings& s) { s.appRules = {rule("vlc", C::Running, A::KeepRunning)}; },
       .power = kCaptured,
       .snapshot = with_processes(std::nullopt, {"vlc"})},
      {.name = "keepRunning suppresses monitor flags",
       .configure =
           [](Settings& s) {
             // Without the rule both monitors would pause, DISPLAY-1 for its full-screen flag and
             // DISPLAY-2 for its maximised one, so the row covers both kinds of suppression.
             s.pauseOnMaximized = true;
             s.appRules = {rule("vlc", C::Foreground, A::KeepRunning)};
           },
       .snapshot =
           with_processes("vlc", {}, monitors({{"DISPLAY-1", true}, {"DISPLAY-2", false, true}}))},
      {.name = "keepRunning does not suppress the user pause or the battery",
       .configure =
           [](Settings& s) {
             // At 50 percent the low-battery threshold is not reached, so the reason comes from
             // the policy. The display is captured as well, which KeepRunning would have
             // suppressed.
             s.battery = BatteryPolicy::Pause;
             s.appRules = {rule("vlc", C::Running, A::KeepRunning)};
           },
       .power = {.on_battery = true, .battery_percent = 50, .main_display_captured = true},
       .snapshot = with_processes(std::nullopt, {"vlc"}),
       .global = R::OnBattery},
      {.name = "keepRunning with a pause rule: no suppression, pause rule",
       .configure =
           [](Settings& s) {
             // Both rules match. The pause rule has to win although KeepRunning stands first in
             // the list.
             s.appRules = {rule("vlc", C::Running, A::KeepRunning),
                           rule("obs", C::Running, A::Pause)};
           },
       .snapshot = with_processes(std::nullopt, {"vlc", "obs"}),
       .global = R::AppRulePause,
       .note = "检测到 obs，已按应用规则暂停"},
      {.name = "keepRunning with a pause rule: full screen still counts",
       .configure =
           [](Settings& s) {
             // The same pair of rules with a captured display: KeepRunning no longer shields
             // against it, and full screen outranks the pause rule, so there is no note.
             s.appRules = {rule("vlc", C::Running, A::KeepRunning),
                           rule("obs", C::Running, A::Pause)};
           },
       .power = kCaptured,
       .snapshot = with_processes(std::nullopt, {"vlc", "obs"}),
       .global = R::FullscreenApp},
      {.name = "keepRunning that does not match suppresses nothing",
       .configure = [](Settings& s) { s.appRules = {rule("vlc", C::Running, A::KeepRunning)}; },
       .power = kCaptured,
       .global = R::FullscreenApp},
      {.name = "mute rule alone: mute note",
       .configure = [](Settings& s) { s.appRules = {rule(" Zoom ", C::Running, A::Mute)}; },
       .snapshot = with_processes(std::nullopt, {"zoom"}),
       .note = "检测到 Zoom，已按应用规则静音"},
      {.name = "mute rule under a global reason: no note",
       .configure = [](Settings& s) { s.appRules = {rule("zoom", C::Running, A::Mute)}; },
       .user_paused = true,
       .snapshot = with_processes(std::nullopt, {"zoom"}),
       .global = R::ManualPause},
      {.name = "mute rule with a paused monitor: no note",
       .configure = [](Settings& s) { s.appRules = {rule("zoom", C::Running, A::Mute)}; },
       .snapshot =
           with_processes(std::nullopt, {"zoom"}, monitors({{"DISPLAY-1"}, {"DISPLAY-2", true}})),
       .per_monitor = {std::nullopt, R::FullscreenApp}},
      {.name = "mute and pause rules: the pause note",
       .configure =
           [](Settings& s) {
             // The mute rule comes first and matches, yet the note must name the process of the
             // pause rule.
             s.appRules = {rule("zoom", C::Running, A::Mute), rule("obs", C::Running, A::Pause)};
           },
       .snapshot = with_processes(std::nullopt, {"zoom", "obs"}),
       .global = R::AppRulePause,
       .note = "检测到 obs，已按应用规则暂停"},
  });
}

// The engine on this platform gives no process names and no window flags.
TEST(DecidePause, ApplicationRulesAreInertWithAnEmptySnapshot) {
  Settings settings = base_settings();
  // Turned on so that a maximised flag would count if there were one; the monitors below have
  // none.
  settings.pauseOnMaximized = true;
  // Adds the six combinations of condition and action for one process name, so none of them may
  // match when no process is known.
  for (auto condition : {C::Foreground, C::Running}) {
    for (auto action : {A::Pause, A::Mute, A::KeepRunning}) {
      settings.appRules.push_back(rule("obs", condition, action));
    }
  }
  const PauseDecision d = decide_pause(settings, false, kMains, three_monitors());
  EXPECT_EQ(d.global_reason, std::nullopt);
  EXPECT_EQ(reasons_of(d), all(std::nullopt));
  EXPECT_EQ(d.policy_note, std::nullopt);
  EXPECT_FALSE(d.mute_rule_matched);
  for (const auto& m : d.monitors) {
    EXPECT_FALSE(m.paused());
    EXPECT_EQ(playback_state_text(m.reason), "播放中");
  }
  // keepRunning cannot suppress anything either: the captured display still pauses.
  EXPECT_EQ(decide_pause(settings, false, kCaptured, three_monitors()).global_reason,
            R::FullscreenApp);
}

// Sound comes from the first monitor alone, so that several monitors do not play it at once.
// Turning audio off or matching a mute rule silences that one as well.
TEST(DecidePause, Muting) {
  struct Case {
    const char* name;
    bool audio;
    bool mute_rule;
    std::vector<bool> muted;
  };
  const std::vector<Case> cases = {
      {"audio on: only the first monitor plays sound", true, false, {false, true, true}},
      {"audio off: all muted", false, false, {true, true, true}},
      {"mute rule: all muted", true, true, {true, true, true}},
  };
  for (const auto& c : cases) {
    Settings settings = base_settings();
    settings.audio = c.audio;
    // The rule is present in each case; what varies is whether zoom is running. This also shows
    // that a mute rule without a match changes nothing.
    settings.appRules = {rule("zoom", C::Running, A::Mute)};
    const auto snapshot = with_processes(
        std::nullopt, c.mute_rule ? std::set<std::string>{"zoom"} : std::set<std::string>{});
    const PauseDecision d = decide_pause(settings, false, kMains, snapshot);
    // The flag reports the rule alone: with audio off and no match it stays false although the
    // monitors are muted.
    EXPECT_EQ(d.mute_rule_matched, c.mute_rule) << c.name;
    std::vector<bool> muted;
    for (const auto& m : d.monitors)
      muted.push_back(m.muted);
    EXPECT_EQ(muted, c.muted) << c.name;
  }
}

// Muting is worked out apart from pausing: under a user pause the first monitor is paused but
// still not marked muted, and the second stays muted as it is during playback.
TEST(DecidePause, PausingDoesNotMuteOrUnmute) {
  Settings settings = base_settings();
  const PauseDecision d = decide_pause(settings, true, kMains, three_monitors());
  // Fatal, because the checks below index the list directly.
  ASSERT_EQ(d.monitors.size(), 3u);
  EXPECT_FALSE(d.monitors[0].muted);
  EXPECT_TRUE(d.monitors[1].muted);
  EXPECT_TRUE(d.monitors[0].paused());
}

}  // namespace
}  // namespace lf
