/*
 * Checks that a Config and its JSON text stand for each other exactly. goldens() pairs each stored
 * file with the Config and layout that must produce it, and two tests walk that table: one writes
 * the Config and compares bytes with the file, the other reads the file back through both the text
 * reader and the value reader. full_config() supplies the dense document, while EdgeCases feeds
 * small hand-written inputs to both readers. A change to full_config() or to a default needs the
 * matching stored files changed with it.
 */
#include "model/config.h"

#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json_test_support.h"

namespace lf {
namespace {

using test::expect_both;
using test::readers_of;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Binary mode keeps line ends as stored, which matters because callers compare bytes. A file that
// cannot be opened is recorded as a failure with its name, but the function still returns, with
// empty text, since ASSERT cannot be used in a function that returns a value.
std::string read_data_file(const std::string& name) {
  std::ifstream in(std::string(LF_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A document with every record and every optional member present, most values off their
// defaults, and texts that need escapes.
Config full_config() {
  Config c;
  c.version = 3;

  WallpaperItem& video = c.wallpapers.emplace_back();
  video.id = "w1";
  video.title = "极光 \"Aurora\"";
  video.path = "/media/aurora.mp4";
  video.kind = WallpaperKind::Video;
  video.width = 3840;
  video.height = 2160;
  video.durationMs = 120000;
  video.codec = "h264";
  video.fps = 29.97f;
  video.addedAt = "2024-05-01T08:00:00Z";
  video.thumbnail = "/thumbs/w1.png";
  video.tags = {"自然", "夜晚"};
  video.favorite = true;
  video.variants = {MediaVariant{"1080P", 1920, 1080, "/media/aurora_1080.mp4", "hevc"},
                    MediaVariant{"4K", 3840, 2160, "/media/aurora_4k.mp4", std::nullopt}};
  ShaderConfig& shader = video.shader.emplace();
  shader.preset = "nebula";
  shader.customGlsl = "void main() {\n}";
  shader.customHlsl = "float4 main() : SV_Target { return 0; }";
  shader.speed = 0.9f;
  shader.intensity = 1.05f;
  shader.audioReactive = false;
  shader.mouseParallax = false;
  shader.colorA = "#000000";
  shader.colorB = "#ffffff";
  shader.colorC = "#123456";
  SceneConfig& scene = video.scene.emplace();
  scene.backgroundColorA = "#000001";
  scene.backgroundColorB = "#000002";
  scene.backgroundImage = "/images/bg.png";
  scene.parallaxStrength = 0.08f;
  scene.layers = {SceneLayer{"/images/l1.png", 0.25f, 0.5f, 1.2f}, SceneLayer{}};
  scene.particles = ParticleConfig{ParticleKind::Snow, 300, 1.5f, 2.0f, "#aabbcc", -0.3f, false};
  // Members are filled by position. Swapping two neighbouring bools in the struct would still
  // compile here and would change what this document holds.
  scene.widgets = WidgetConfig{true,
                               false,
                               true,
                               true,
                               true,
                               "新年\t快乐",
                               "2027-01-01",
                               true,
                               true,
                               "你好",
                               WidgetPosition::BottomRight,
                               0.75f};
  scene.photoMotion =
      PhotoMotionConfig{true,
                        1.25f,
                        0.5f,
                        {MotionRegion{0.5f, 0.25f, 0.1f, MotionEffect::WindSway, 2.0f},
                         MotionRegion{0.1f, 0.9f, 0.12f, MotionEffect::DepthFloat, 1.0f}}};
  video.adjustments = WallpaperAdjustments{1.5f,  1.1f,  0.9f, 1.2f, 30.0f, 0.3f, 1.25f,
                                           -0.1f, 0.05f, true, true, false, 0.8f};
  video.lastUsedAt = "2024-06-01T09:30:00Z";

  // Adding an item can move the first one in memory, so video, shader and scene are not used from
  // here on. This item leaves the optional shader and scene empty.
  WallpaperItem& web = c.wallpapers.emplace_back();
  web.id = "w2";
  web.title = "Page";
  web.path = "https://example.com/page?a=1&b=/c";
  web.kind = WallpaperKind::Web;

  c.layout = LayoutMode::PerMonitor;
  c.assignments = {Assignment{"DISPLAY-1", "w1", FitMode::Contain},
                   Assignment{"DISPLAY-2", "w2", FitMode::Center}};

  Settings& s = c.settings;
  s.fpsLimit = 144;
  s.audio = true;
  s.volume = 0.75f;
  s.pauseOnFullscreen = false;
  s.pauseOnMaximized = true;
  s.battery = BatteryPolicy::Pause;
  s.pauseOnBatterySaver = false;
  s.autostart = true;
  s.hdr = true;
  s.mouseParallax = false;
  s.audioReactive = false;
  s.vramBudgetMb = 2048;
  s.hideDesktopIcons = true;
  s.autoHideIconsSecs = 30;
  s.taskbarStyle = TaskbarStyle::Acrylic;
  s.taskbarColor = "#000000";
  // ValueWriterRoundTrip looks for this member's 64-bit expansion in the output, so changing the
  // number means changing that test too.
  s.taskbarOpacity = 0.3f;
  s.hotkeysEnabled = false;
  s.wallpaperDir = "/home/u/壁纸";
  s.copyOnImport = false;
  s.uiTheme = UiTheme::Eyecare;
  s.appRules = {
      AppRule{"rule-1", "Code.exe", AppRuleCondition::Running, AppRuleAction::KeepRunning, false},
      AppRule{"", "C:\\Apps\\Foo.EXE", AppRuleCondition::Foreground, AppRuleAction::Mute, true}};
  s.muteWhenOtherAudio = true;
  s.pauseOnRemoteSession = false;
  s.pausePerMonitor = false;
  s.transitionStyle = TransitionStyle::Zoom;
  s.transitionDurationMs = 1200;
  s.autoAccentColor = true;
  s.syncWindowsAccent = true;
  s.ledSync = LedSyncConfig{
      true, LedProvider::Webhook, "192.168.1.20", 8080, "http://192.168.1.20/json", 0.5f, 0.1f};
  s.lowBatteryPausePercent = 15;
  s.pauseOnHighCpu = true;
  s.highCpuThreshold = 90;

  // w1 appears twice: order and duplicates must both survive, so the list cannot be read as a set.
  c.playlists = {Playlist{"pl1", "夜间", {"w1", "w2", "w1"}, 60, true}};

  ScheduleConfig& schedule = c.schedule;
  schedule.rulesEnabled = false;
  // Four rules with four kinds of trigger, two with a fit of their own and two without. The last
  // one's window runs from 22:00 to 06:00, so an end earlier than the start must come back as
  // given.
  schedule.rules = {ScheduleRule{"r1", "生日", true, ExactDate{2025, 3, 14}, false, "08:00",
                                 "20:30", "w1", "DISPLAY-1", FitMode::Stretch},
                    ScheduleRule{"r2", "Leap", false, AnnualDate{2, 29}, true, "00:00", "23:59",
                                 "w2", "*", std::nullopt},
                    ScheduleRule{"r3", "Monthly", true, MonthlyDay{31}, true, "00:00", "23:59",
                                 "w1", "*", FitMode::Cover},
                    ScheduleRule{"r4", "Weekend", true, Weekdays{{6, 7}}, false, "22:00", "06:00",
                                 "w2", "*", std::nullopt}};
  schedule.solar = SolarSlots{true, 31.2304, 121.4737, "上海", "w1", "w2", "w1", "w2"};
  schedule.playlistEnabled = true;
  schedule.activePlaylistId = "pl1";
  schedule.rotateOnStartup = true;
  schedule.rotateOnUnlock = true;

  c.profiles = {WallpaperProfile{"pf1",
                                 "工作",
                                 LayoutMode::Span,
                                 {Assignment{"*", "w2", FitMode::Stretch}},
                                 true,
                                 0.4f,
                                 true,
                                 TaskbarStyle::Solid,
                                 "#334155",
                                 0.9f,
                                 "pl1",
                                 "2024-06-02T10:00:00Z"}};
  c.activeProfileId = "pf1";
  c.folders = {WallpaperFolder{"f1", "收藏", "#f59e0b", {"w1"}},
               WallpaperFolder{"f2", "空", "", {}}};
  return c;
}

// Whitespace outside of string values.
bool has_layout_whitespace(std::string_view text) {
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the character after a backslash, so an escaped quote does not end the string. In
      // "a\" b" the inner quote is passed over and the space still counts as string content. c
      // keeps the backslash, so the next test does not fire for the skipped character.
      if (c == '\\') ++i;
      if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      return true;
    }
  }
  return false;
}

struct Golden {
  const char* file;
  Config config;
  json::Layout layout;
};

std::vector<Golden> goldens() {
  return {{"config_default_compact.json", Config{}, json::Layout::Compact},
          {"config_default_pretty.json", Config{}, json::Layout::Pretty},
          {"config_full_compact.json", full_config(), json::Layout::Compact},
          {"config_full_pretty.json", full_config(), json::Layout::Pretty}};
}

TEST(Config, GoldenTexts) {
  for (const auto& g : goldens()) {
    SCOPED_TRACE(g.file);
    const std::string golden = read_data_file(g.file);
    auto written = json::to_text(g.config, g.layout);
    // A failure ends the whole test, not just this round, because the next line dereferences the
    // result.
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, golden);
    // The same writers behind the document's named entry points.
    if (g.layout == json::Layout::Pretty) {
      EXPECT_EQ(*write_config_json(g.config), golden);
    } else {
      std::string out;
      ASSERT_TRUE(Config::serialize(g.config, out));
      EXPECT_EQ(out, golden);
      // Checks the stored file itself for stray spaces. A plain search would not do, since a title
      // in the full document has a space inside its string.
      EXPECT_FALSE(has_layout_whitespace(golden));
    }
  }
}

// text -> Config -> text gives the same bytes, and both readers give the same document.
TEST(Config, RoundTripAndReadersAgree) {
  for (const auto& g : goldens()) {
    SCOPED_TRACE(g.file);
    const std::string golden = read_data_file(g.file);
    auto from_text = Config::from_json_text(golden);
    ASSERT_TRUE(from_text) << from_text.error().to_string();
    EXPECT_EQ(*from_text, g.config);
    auto again = json::to_text(*from_text, g.layout);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, golden);
    auto from_value = json::from_value<Config>(nlohmann::json::parse(golden));
    ASSERT_TRUE(from_value) << from_value.error().message;
    EXPECT_EQ(*from_value, *from_text);
  }
}

// The value writer's output holds the same document: read back, it is equal after each float
// went through the 64-bit expansion and back.
TEST(Config, ValueWriterRoundTrip) {
  const Config config = full_config();
  auto value = json::to_value(config);
  ASSERT_TRUE(value);
  // 0.3f is the float nearest to 0.3, and widened to a double it prints as 0.30000001192092896.
  // The comparisons below are therefore between Config values, where narrowing gives the same
  // float again, and not between bytes.
  EXPECT_THAT(value->dump(), HasSubstr(R"("taskbarOpacity":0.30000001192092896)"));
  auto back = json::from_value<Config>(*value);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, config);
  // Crosses the two paths: the value writer's output, indented by two spaces, goes through the
  // text reader, which must narrow the long decimals to the same floats.
  auto reparsed = Config::from_json_text(value->dump(2));
  ASSERT_TRUE(reparsed);
  EXPECT_EQ(*reparsed, config);
}

TEST(Config, EdgeCases) {
  const auto config = readers_of<Config>;
  // Taken from the writer, so rows that expect it only say that the input equals a default Config.
  // The StartsWith check below fixes what the leading defaults are.
  const std::string defaults = test::compact(Config{});
  // Each row runs through both readers, and the expected text is a fragment of the outcome: some
  // begin in the middle of the document. Null is taken as absent for activeProfileId but is an
  // error for settings, wallpapers and schedule. An array fills members by position, so
  // [3,[],"span"] sets version, wallpapers and layout and leaves the rest at defaults. 4294967296
  // is 2 to the 32nd, one more than a u32 can hold. Unknown top-level members are skipped, and one
  // bad item fails the whole document.
  expect_both({
      {"empty object", config, "{}", "ok " + defaults},
      {"empty array", config, "[]", "ok " + defaults},
      {"old version is kept", config, R"({"version":1})", R"(ok {"version":1,"wallpapers":[],)"},
      {"whole float version", config, R"({"version":3.0})", "error invalid type: floating point"},
      {"negative version", config, R"({"version":-1})", "error invalid value: integer `-1`"},
      {"version beyond u32", config, R"({"version":4294967296})", "error invalid value"},
      {"null active profile", config, R"({"activeProfileId":null})", "ok " + defaults},
      {"active profile", config, R"({"activeProfileId":"p"})",
       R"("profiles":[],"activeProfileId":"p","folders":[]})"},
      {"null settings", config, R"({"settings":null})",
       "error invalid type: null, expected struct Settings"},
      {"null wallpapers", config, R"({"wallpapers":null})", "error invalid type: null"},
      {"null schedule", config, R"({"schedule":null})", "expected struct ScheduleConfig"},
      {"layout spelling", config, R"({"layout":"perMonitor"})", R"("layout":"perMonitor",)"},
      {"layout object", config, R"({"layout":{"perMonitor":null}})", R"("layout":"perMonitor",)"},
      {"three elements", config, R"([3,[],"span"])",
       R"(ok {"version":3,"wallpapers":[],"layout":"span","assignments":[],"settings":{"fpsLimit":60,)"},
      {"one bad item fails the document", config, R"({"wallpapers":[{},{"width":"wide"}]})",
       R"(error invalid type: string "wide", expected u32)"},
      {"bad spelling deep in a rule", config,
       R"({"schedule":{"rules":[{"trigger":["weekdays"],"fit":"fill"}]}})",
       "error unknown variant `fill`"},
      {"unknown top-level members", config, R"({"theme":{"a":[1,2]},"version":2,"extra":null})",
       R"(ok {"version":2,)"},
  });
  EXPECT_THAT(defaults, StartsWith(R"({"version":3,"wallpapers":[],"layout":"clone",)"
                                   R"("assignments":[],"settings":{"fpsLimit":60,)"));
  // Enough here because no default value contains a space; text with spaces in its strings needs
  // has_layout_whitespace.
  EXPECT_EQ(defaults.find_first_of(" \n"), std::string::npos);
  const std::string pretty = *write_config_json(Config{});
  EXPECT_THAT(pretty, StartsWith("{\n  \"version\": 3,\n"));
  EXPECT_THAT(pretty, ::testing::EndsWith("\n}"));
}

TEST(Config, MatchFieldAndConfigEntry) {
  EXPECT_EQ(Config::match_field("version"), 0u);
  // The result is a position counted from 0. folders is the last member, so one added before it
  // changes this number. Names match by exact case, and a name that does not match gives nullopt.
  EXPECT_EQ(Config::match_field("folders"), 9u);
  EXPECT_EQ(Config::match_field("Version"), std::nullopt);
  std::string out;
  json::TextWriter w(out, json::Layout::Compact);
  w.begin_object();
  w.key("added");
  w.begin_array();
  w.end_array();
  // Adds both the key and the value to an object that the caller has already opened and must close
  // itself.
  json_config_entry(w, Config{});
  w.end_object();
  EXPECT_EQ(out, "{\"added\":[],\"config\":" + test::compact(Config{}) + "}");
}

}  // namespace
}  // namespace lf
