/*
 * Defines the user settings with their defaults, and the spellings that tie each enum to JSON
 * text. Settings owns a nested LedSyncConfig and a list of AppRule values, so copying it copies
 * the whole tree. Each struct names its members once in fields, and the codec works from that list
 * through a visitor. Adding a setting therefore takes a member with a default and a matching line
 * in fields, and adding an enum value takes a spelling as well.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_error.h"
#include "json/text_writer.h"
#include "json/traits.h"

namespace lf {

// Shared by Settings.taskbarColor and WallpaperProfile.taskbarColor.
inline constexpr std::string_view kDefaultTaskbarColor = "#1e293b";

// Enumerators count from 0 in the order written, and the EnumTraits spellings at the end of the
// header follow the same order. A new value has to go at the same position in both.
enum class BatteryPolicy : std::uint8_t { Keep, Reduce30, Pause };
enum class TaskbarStyle : std::uint8_t { System, Transparent, Acrylic, Blur, Solid };
enum class UiTheme : std::uint8_t { Dark, Light, Eyecare, System };
enum class TransitionStyle : std::uint8_t { Fade, Slide, Zoom, None };
enum class LedProvider : std::uint8_t { OpenRgb, RazerChroma, Webhook };
enum class AppRuleCondition : std::uint8_t { Foreground, Running };
enum class AppRuleAction : std::uint8_t { Pause, Mute, KeepRunning };

struct LedSyncConfig {
  static constexpr std::string_view json_name = "LedSyncConfig";

  bool enabled = false;
  LedProvider provider = LedProvider::OpenRgb;
  std::string host = "127.0.0.1";
  std::uint16_t port = 6742;
  std::string webhookUrl;
  // 0.85f is the float nearest to 0.85 and not equal to the double 0.85, so compare it with a
  // float literal.
  float brightness = 0.85f;
  float smoothing = 0.45f;

  template <class V>
  static void fields(V& v) {
    v.field("enabled", &LedSyncConfig::enabled);
    v.field("provider", &LedSyncConfig::provider);
    v.field("host", &LedSyncConfig::host);
    v.field("port", &LedSyncConfig::port);
    v.field("webhookUrl", &LedSyncConfig::webhookUrl);
    v.field("brightness", &LedSyncConfig::brightness);
    v.field("smoothing", &LedSyncConfig::smoothing);
  }

  static json::Result<LedSyncConfig> from_value(const nlohmann::json& value);
  bool operator==(const LedSyncConfig&) const = default;
};

struct AppRule {
  static constexpr std::string_view json_name = "AppRule";

  std::string id;
  std::string process;
  // A default-built rule is already enabled, with Foreground and Pause chosen, while its process
  // is still empty.
  AppRuleCondition condition = AppRuleCondition::Foreground;
  AppRuleAction action = AppRuleAction::Pause;
  bool enabled = true;

  template <class V>
  static void fields(V& v) {
    v.field("id", &AppRule::id);
    v.field("process", &AppRule::process);
    v.field("condition", &AppRule::condition);
    v.field("action", &AppRule::action);
    v.field("enabled", &AppRule::enabled);
  }
  bool operator==(const AppRule&) const = default;
};

struct Settings {
  static constexpr std::string_view json_name = "Settings";

  std::uint32_t fpsLimit = 60;
  // Separate from volume, which keeps its value while audio is off.
  bool audio = false;
  float volume = 0.5f;
  bool pauseOnFullscreen = true;
  bool pauseOnMaximized = false;
  // The initializer matters: Reduce30 is not the first enumerator, and a zeroed BatteryPolicy
  // would be Keep.
  BatteryPolicy battery = BatteryPolicy::Reduce30;
  bool pauseOnBatterySaver = true;
  bool autostart = false;
  bool hdr = false;
  bool mouseParallax = true;
  bool audioReactive = true;
  std::uint32_t vramBudgetMb = 512;
  bool hideDesktopIcons = false;
  std::uint32_t autoHideIconsSecs = 0;
  TaskbarStyle taskbarStyle = TaskbarStyle::System;
  // Braces are needed because the std::string constructor that takes a string_view is explicit;
  // writing it with = would not compile.
  std::string taskbarColor{kDefaultTaskbarColor};
  float taskbarOpacity = 0.65f;
  bool hotkeysEnabled = true;
  // None means no directory is held, which is a different state from an empty path.
  std::optional<std::string> wallpaperDir;
  bool copyOnImport = true;
  UiTheme uiTheme = UiTheme::Dark;
  std::vector<AppRule> appRules;
  bool muteWhenOtherAudio = false;
  bool pauseOnRemoteSession = true;
  bool pausePerMonitor = true;
  TransitionStyle transitionStyle = TransitionStyle::Fade;
  // Units are carried by the names: this one counts milliseconds, so 600 is 0.6 seconds, while
  // autoHideIconsSecs counts seconds.
  std::uint32_t transitionDurationMs = 600;
  bool autoAccentColor = false;
  bool syncWindowsAccent = false;
  LedSyncConfig ledSync;
  std::uint8_t lowBatteryPausePercent = 20;
  bool pauseOnHighCpu = false;
  std::uint8_t highCpuThreshold = 85;

  template <class V>
  static void fields(V& v) {
    // Key text and member pointer are paired by hand. The key is what saved settings contain, so a
    // member can be renamed freely as long as its key stays the same.
    v.field("fpsLimit", &Settings::fpsLimit);
    v.field("audio", &Settings::audio);
    v.field("volume", &Settings::volume);
    v.field("pauseOnFullscreen", &Settings::pauseOnFullscreen);
    v.field("pauseOnMaximized", &Settings::pauseOnMaximized);
    v.field("battery", &Settings::battery);
    v.field("pauseOnBatterySaver", &Settings::pauseOnBatterySaver);
    v.field("autostart", &Settings::autostart);
    v.field("hdr", &Settings::hdr);
    v.field("mouseParallax", &Settings::mouseParallax);
    v.field("audioReactive", &Settings::audioReactive);
    v.field("vramBudgetMb", &Settings::vramBudgetMb);
    v.field("hideDesktopIcons", &Settings::hideDesktopIcons);
    v.field("autoHideIconsSecs", &Settings::autoHideIconsSecs);
    v.field("taskbarStyle", &Settings::taskbarStyle);
    v.field("taskbarColor", &Settings::taskbarColor);
    v.field("taskbarOpacity", &Settings::taskbarOpacity);
    v.field("hotkeysEnabled", &Settings::hotkeysEnabled);
    v.field("wallpaperDir", &Settings::wallpaperDir);
    v.field("copyOnImport", &Settings::copyOnImport);
    v.field("uiTheme", &Settings::uiTheme);
    v.field("appRules", &Settings::appRules);
    v.field("muteWhenOtherAudio", &Settings::muteWhenOtherAudio);
    v.field("pauseOnRemoteSession", &Settings::pauseOnRemoteSession);
    v.field("pausePerMonitor", &Settings::pausePerMonitor);
    v.field("transitionStyle", &Settings::transitionStyle);
    v.field("transitionDurationMs", &Settings::transitionDurationMs);
    v.field("autoAccentColor", &Settings::autoAccentColor);
    v.field("syncWindowsAccent", &Settings::syncWindowsAccent);
    // Nested struct with its own fields list, so LED options are added in LedSyncConfig and need
    // no new line here.
    v.field("ledSync", &Settings::ledSync);
    v.field("lowBatteryPausePercent", &Settings::lowBatteryPausePercent);
    v.field("pauseOnHighCpu", &Settings::pauseOnHighCpu);
    v.field("highCpuThreshold", &Settings::highCpuThreshold);
  }

  static json::Result<Settings> from_json_text(std::string_view text);
  static json::Result<Settings> from_value(const nlohmann::json& value);
  // Index of the field named by a key (exact, case-sensitive), or none.
  static std::optional<std::size_t> match_field(std::string_view key);
  // Writes the member "settings" into a pretty object under construction.
  static void write_pretty(json::TextWriter& w, const Settings& settings);

  // Covers all members, including those of ledSync and each app rule in order, so swapping two
  // different rules counts as a change. A NaN in a float member makes the settings unequal even to
  // themselves.
  bool operator==(const Settings&) const = default;
};

json::Result<UiTheme> ui_theme_from_value(const nlohmann::json& value);
json::Result<TaskbarStyle> taskbar_style_from_value(const nlohmann::json& value);

// Single-member writers.
void json_port_entry(json::TextWriter& w, std::uint16_t port);
void json_taskbar_style_entry(json::TextWriter& w, TaskbarStyle style);
void pretty_taskbar_style_entry(json::TextWriter& w, TaskbarStyle style);

}  // namespace lf

namespace lf::json {

// Spellings match enumerators by position: "reduce30" at index 1 is Reduce30, whose value is 1.
// The length is fixed, so leaving a spelling out would still compile and put an empty one at the
// end, while one too many fails to compile.
template <>
struct EnumTraits<BatteryPolicy> {
  static constexpr std::string_view name = "BatteryPolicy";
  static constexpr std::array<std::string_view, 3> spellings{"keep", "reduce30", "pause"};
};
template <>
struct EnumTraits<TaskbarStyle> {
  static constexpr std::string_view name = "TaskbarStyle";
  static constexpr std::array<std::string_view, 5> spellings{"system", "transparent", "acrylic",
                                                             "blur", "solid"};
  // An extra spelling with no enumerator of its own. "blurDark" maps to Acrylic and not to Blur,
  // despite its name, so it must stay out of the positional list above.
  static constexpr std::array<EnumAlias<TaskbarStyle>, 1> aliases{
      {{"blurDark", TaskbarStyle::Acrylic, 3}}};
};
// "system" is at index 3 here but at index 0 for TaskbarStyle, so the numeric values of the two
// enums must not be mixed.
template <>
struct EnumTraits<UiTheme> {
  static constexpr std::string_view name = "UiTheme";
  static constexpr std::array<std::string_view, 4> spellings{"dark", "light", "eyecare", "system"};
};
// "none" is an ordinary spelling for TransitionStyle::None and is not the same as JSON null.
template <>
struct EnumTraits<TransitionStyle> {
  static constexpr std::string_view name = "TransitionStyle";
  static constexpr std::array<std::string_view, 4> spellings{"fade", "slide", "zoom", "none"};
};
// As in the other enums, a spelling is the enumerator's name with its first letter in lower case,
// so OpenRgb becomes "openRgb".
template <>
struct EnumTraits<LedProvider> {
  static constexpr std::string_view name = "LedProvider";
  static constexpr std::array<std::string_view, 3> spellings{"openRgb", "razerChroma", "webhook"};
};
template <>
struct EnumTraits<AppRuleCondition> {
  static constexpr std::string_view name = "AppRuleCondition";
  static constexpr std::array<std::string_view, 2> spellings{"foreground", "running"};
};
// "pause" is index 0 here and index 2 in BatteryPolicy: the same text, but a different value for
// each enum.
template <>
struct EnumTraits<AppRuleAction> {
  static constexpr std::string_view name = "AppRuleAction";
  static constexpr std::array<std::string_view, 3> spellings{"pause", "mute", "keepRunning"};
};

}  // namespace lf::json
