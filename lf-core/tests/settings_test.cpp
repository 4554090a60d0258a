/*
 * Pins the JSON form of Settings in both directions: what the writers print, and what the readers
 * accept, fill with defaults or refuse. The default text is compared in full, while a table of
 * inputs runs through the Settings readers and names only a telling piece of each outcome. The LED
 * options and two enums have value readers of their own, which are checked separately. Field order
 * matters throughout, because it decides the printed text, the meaning of array input and the
 * indexes from match_field.
 */
#include "model/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json_test_support.h"
#include "model/config.h"

namespace lf {
namespace {

using test::expect_both;
using test::readers_of;

// The full compact text of a default Settings, in field order. wallpaperDir is absent because an
// unset directory is not printed; when set, it stands between hotkeysEnabled and copyOnImport.
// Adding a field or changing a default changes this text.
constexpr std::string_view kDefaultSettings =
    R"({"fpsLimit":60,"audio":false,"volume":0.5,"pauseOnFullscreen":true,)"
    R"("pauseOnMaximized":false,"battery":"reduce30","pauseOnBatterySaver":true,)"
    R"("autostart":false,"hdr":false,"mouseParallax":true,"audioReactive":true,)"
    R"("vramBudgetMb":512,"hideDesktopIcons":false,"autoHideIconsSecs":0,)"
    R"("taskbarStyle":"system","taskbarColor":"#1e293b","taskbarOpacity":0.65,)"
    R"("hotkeysEnabled":true,"copyOnImport":true,"uiTheme":"dark","appRules":[],)"
    R"("muteWhenOtherAudio":false,"pauseOnRemoteSession":true,"pausePerMonitor":true,)"
    R"("transitionStyle":"fade","transitionDurationMs":600,"autoAccentColor":false,)"
    R"("syncWindowsAccent":false,"ledSync":{"enabled":false,"provider":"openRgb",)"
    R"("host":"127.0.0.1","port":6742,"webhookUrl":"","brightness":0.85,"smoothing":0.45},)"
    R"("lowBatteryPausePercent":20,"pauseOnHighCpu":false,"highCpuThreshold":85})";

TEST(Settings, DefaultCompactForm) {
  EXPECT_EQ(test::compact(Settings{}), kDefaultSettings);
  // An empty object and an empty array both leave the fields at their defaults, whether read from
  // text or from a parsed value.
  for (std::string_view input : {"{}", "[]"}) {
    auto read = Settings::from_json_text(input);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Settings{});
    auto value = Settings::from_value(nlohmann::json::parse(input));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, Settings{});
  }
  // A config without a settings member gets the same defaults.
  auto config = Config::from_json_text(R"({"version":3})");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->settings, Settings{});
}

TEST(Settings, EdgeCases) {
  const auto settings = readers_of<Settings>;
  // An outcome starts with ok or error, and a case gives a piece of it. Numbers outside the usual
  // range are kept, not clamped: volume 1.5 stays 1.5. Integer widths are enforced, so 300 is
  // refused for a u8. Null leaves wallpaperDir unset but is an error for ledSync. An array fills
  // fields by position: [30,true,0.25] sets the first three and the rest keep their defaults,
  // while 34 elements are one more than the 33 fields and are refused.
  expect_both({
      {"blurDark reads as acrylic", settings, R"({"taskbarStyle":"blurDark"})",
       R"("taskbarStyle":"acrylic",)"},
      {"Blur", settings, R"({"taskbarStyle":"Blur"})",
       "unknown variant `Blur`, expected one of `system`, `transparent`, `acrylic`, `blurDark`, "
       "`blur`, `solid`"},
      {"glass", settings, R"({"taskbarStyle":"glass"})", "error unknown variant `glass`"},
      {"ledSync with only enabled", settings, R"({"ledSync":{"enabled":true}})",
       R"("ledSync":{"enabled":true,"provider":"openRgb","host":"127.0.0.1","port":6742,)"
       R"("webhookUrl":"","brightness":0.85,"smoothing":0.45})"},
      {"ledSync null", settings, R"({"ledSync":null})", "error invalid type: null"},
      {"app rule from an empty object", settings, R"({"appRules":[{}]})",
       R"("appRules":[{"id":"","process":"","condition":"foreground","action":"pause","enabled":true}])"},
      {"app rule from two elements", settings, R"({"appRules":[["r","Code.exe"]]})",
       R"("appRules":[{"id":"r","process":"Code.exe","condition":"foreground","action":"pause","enabled":true}])"},
      {"wallpaperDir null", settings, R"({"wallpaperDir":null})",
       R"("hotkeysEnabled":true,"copyOnImport":true,)"},
      {"wallpaperDir set", settings, R"({"wallpaperDir":"/data/壁纸"})",
       R"("hotkeysEnabled":true,"wallpaperDir":"/data/壁纸","copyOnImport":true,)"},
      {"volume above one is kept", settings, R"({"volume":1.5,"taskbarOpacity":-2})",
       R"("volume":1.5,)"},
      {"taskbarOpacity below zero is kept", settings, R"({"taskbarOpacity":-2})",
       R"("taskbarOpacity":-2.0,)"},
      {"zero limits", settings, R"({"fpsLimit":0,"highCpuThreshold":0})", R"(ok {"fpsLimit":0,)"},
      {"fpsLimit with a fraction", settings, R"({"fpsLimit":60.5})", "error invalid type"},
      {"battery percent beyond u8", settings, R"({"lowBatteryPausePercent":300})",
       "error invalid value: integer `300`, expected u8"},
      {"port beyond u16", settings, R"({"ledSync":{"port":70000}})",
       "error invalid value: integer `70000`, expected u16"},
      {"unknown enum in a rule", settings, R"({"appRules":[{"action":"stop"}]})",
       "error unknown variant `stop`, expected one of `pause`, `mute`, `keepRunning`"},
      {"app rule of another type", settings, R"({"appRules":["Code.exe"]})",
       R"(error invalid type: string "Code.exe", expected struct AppRule)"},
      {"array form", settings, "[30,true,0.25]",
       R"(ok {"fpsLimit":30,"audio":true,"volume":0.25,)"},
      {"array of 34 elements", settings,
       "[60,false,0.5,true,false,\"reduce30\",true,false,false,true,true,512,false,0,\"system\","
       "\"#1e293b\",0.65,true,null,true,\"dark\",[],false,true,true,\"fade\",600,false,false,{},"
       "20,false,85,1]",
       "error"},
  });
}

TEST(Settings, ArgumentReaders) {
  // The positions are enabled, provider, host, port and webhookUrl. The array ends there, so
  // brightness keeps its default.
  auto led = LedSyncConfig::from_value(nlohmann::json::parse(R"([true,"webhook","h",1,"u"])"));
  ASSERT_TRUE(led);
  EXPECT_TRUE(led->enabled);
  EXPECT_EQ(led->provider, LedProvider::Webhook);
  EXPECT_EQ(led->port, 1);
  EXPECT_EQ(led->webhookUrl, "u");
  EXPECT_EQ(led->brightness, 0.85f);

  // An enum may also be written as an object whose single key is the variant and whose value is
  // null.
  auto theme = ui_theme_from_value(nlohmann::json::parse(R"({"eyecare":null})"));
  ASSERT_TRUE(theme);
  EXPECT_EQ(*theme, UiTheme::Eyecare);
  EXPECT_FALSE(ui_theme_from_value(nlohmann::json("Dark")));

  auto style = taskbar_style_from_value(nlohmann::json("blurDark"));
  ASSERT_TRUE(style);
  EXPECT_EQ(*style, TaskbarStyle::Acrylic);
  EXPECT_FALSE(taskbar_style_from_value(nlohmann::json(nullptr)));
}

TEST(Settings, MatchField) {
  struct Case {
    std::string_view key;
    std::optional<std::size_t> index;
  };
  // Indexes count from 0 in field order and include wallpaperDir, although the default text leaves
  // it out; every field after it is therefore one higher than its place in that text. Case must
  // match exactly, and enabled belongs to nested objects, not to Settings itself.
  for (const auto& c : std::vector<Case>{{"fpsLimit", 0},
                                         {"wallpaperDir", 18},
                                         {"ledSync", 29},
                                         {"highCpuThreshold", 32},
                                         {"FpsLimit", std::nullopt},
                                         {"enabled", std::nullopt},
                                         {"", std::nullopt}}) {
    EXPECT_EQ(Settings::match_field(c.key), c.index) << c.key;
  }
}

TEST(Settings, PrettyMemberWriter) {
  Settings settings;
  settings.appRules = {AppRule{}};
  std::string out;
  json::TextWriter w(out, json::Layout::Pretty);
  w.begin_object();
  // write_pretty writes the "settings" key together with the value, so it must be called inside an
  // open object.
  Settings::write_pretty(w, settings);
  w.end_object();
  EXPECT_THAT(out, ::testing::StartsWith("{\n  \"settings\": {\n    \"fpsLimit\": 60,\n"));
  // The member is indented by four spaces, and the pattern starts at the last two of them. The one
  // default rule is there to show how nested objects are indented.
  EXPECT_THAT(out, ::testing::HasSubstr("  \"appRules\": [\n      {\n        \"id\": \"\",\n"));
  EXPECT_THAT(out, ::testing::EndsWith("    \"highCpuThreshold\": 85\n  }\n}"));
}

}  // namespace
}  // namespace lf
