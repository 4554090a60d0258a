// The writing rules of the codec on the model's own records: number and text forms, the compact
// and pretty layouts, left-out optional members, the value writer and the path check.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json_test_support.h"
#include "model/config.h"

namespace lf {
namespace {

using test::compact;
using test::pretty;
using test::value_text;
using ::testing::HasSubstr;
using ::testing::Not;

// JSON has no spelling for these values, so the cases below expect null for NaN and for both
// infinities.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The text writers give the shortest decimal that names the float, while the value writer holds
// numbers as doubles and so shows what the float really is. For example 0.65f comes out as 0.65 in
// one and as 0.6499999761581421 in the other. Values a float holds exactly, such as -0.5 and
// 1920.0, look the same in both.
TEST(JsonWriter, Float32Forms) {
  struct Case {
    float value;
    std::string_view text;     // compact and pretty writers
    std::string_view widened;  // text of the value writer's output
  };
  const std::vector<Case> cases = {
      {0.65f, "0.65", "0.6499999761581421"},
      {0.04f, "0.04", "0.03999999910593033"},
      {0.9f, "0.9", "0.8999999761581421"},
      {1.05f, "1.05", "1.0499999523162842"},
      {0.18f, "0.18", "0.18000000715255737"},
      {0.92f, "0.92", "0.9200000166893005"},
      {60.0f, "60.0", "60.0"},
      {1.0f, "1.0", "1.0"},
      {0.0f, "0.0", "0.0"},
      {-0.5f, "-0.5", "-0.5"},
      {1920.0f, "1920.0", "1920.0"},
      {kNaN, "null", "null"},
      {kInf, "null", "null"},
      {-kInf, "null", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SceneLayer layer;
    layer.depth = c.value;
    // The trailing comma closes the number. Without it the expected 0.9 would also be found inside
    // a longer number such as 0.92, and a writer with too many digits would pass.
    const std::string member = "\"depth\":" + std::string(c.text) + ",";
    EXPECT_THAT(compact(layer), HasSubstr(member));
    EXPECT_THAT(pretty(layer), HasSubstr("\"depth\": " + std::string(c.text) + ",\n"));
    EXPECT_THAT(value_text(layer), HasSubstr("\"depth\":" + std::string(c.widened) + ","));
  }
}

// A double needs no widening, so both kinds of writer must agree on its text. 0.1 stays 0.1 here,
// where a float of the same literal would change in the value writer.
TEST(JsonWriter, Float64Forms) {
  struct Case {
    double value;
    std::string_view text;
  };
  for (const auto& c : std::vector<Case>{{39.9042, "39.9042"},
                                         {116.4074, "116.4074"},
                                         {40.0, "40.0"},
                                         {0.1, "0.1"},
                                         {-33.8688, "-33.8688"},
                                         {std::nan(""), "null"}}) {
    SolarSlots solar;
    solar.latitude = c.value;
    EXPECT_THAT(compact(solar), HasSubstr("\"latitude\":" + std::string(c.text) + ","));
    EXPECT_THAT(value_text(solar), HasSubstr("\"latitude\":" + std::string(c.text) + ","));
  }
}

// Every finite float, whatever its size, is written in a form the reader takes back to the very
// same value, with a decimal point or an exponent.
TEST(JsonWriter, FloatsReadBackExactly) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // These eight come first because random draws would hardly hit them: the largest and smallest
  // magnitudes, the smallest subnormal, and sizes where a decimal form may turn into an exponent
  // form. 123456789.0f is not representable and is stored as 123456792, so the text has to
  // identify the stored value, not the literal.
  std::vector<float> values = {std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::max(),
                               1e-5f,
                               9.9999e-6f,
                               1e16f,
                               123456789.0f};
  while (values.size() < 20000) {
    // Drawing raw bit patterns spreads the values over all exponents. Drawing evenly from the
    // numeric range would give almost nothing but huge numbers.
    const std::uint32_t bits = random();
    float value;
    // Copying the bytes reads the bits as a float without breaking the aliasing rules, which a
    // pointer cast would do.
    std::memcpy(&value, &bits, sizeof value);
    // About one pattern in 256 has all exponent bits set and is an infinity or a NaN. Those are
    // written as null and have no number to read back, so they are dropped and drawn again.
    if (std::isfinite(value)) values.push_back(value);
  }
  for (float value : values) {
    std::string text;
    json::append_float(text, value);
    // A whole value must still look like a float: 60 is written as 60.0, never as a bare 60.
    ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
    auto back = json::from_text<float>(text);
    ASSERT_TRUE(back) << text << ": " << back.error().message;
    // The bytes are compared because == calls -0.0 and 0.0 equal, and a lost sign would go
    // unnoticed.
    ASSERT_EQ(std::memcmp(&*back, &value, sizeof value), 0) << text;
  }
}

TEST(JsonWriter, TextEscapes) {
  struct Case {
    std::string_view raw;
    std::string_view written;
  };
  // The NUL case passes its length explicitly, since a view built from a plain literal would end
  // before the NUL and be empty.
  const std::vector<Case> cases = {
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir", R"("C:\\dir")"},
      {"a\nb", R"("a\nb")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string_view("\x00", 1), R"("\u0000")"},
      {"\x01\x0b\x1b\x1f", R"("\u0001\u000b\u001b\u001f")"},
      {"a/b", R"("a/b")"},
      {"\x7f", "\"\x7f\""},
      {"北京 · 壁纸", "\"北京 · 壁纸\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"\xE2\x80\xA8", "\"\xE2\x80\xA8\""},
  };
  for (const auto& c : cases) {
    AppRule rule;
    rule.process = std::string(c.raw);
    const std::string member = "\"process\":" + std::string(c.written) + ",";
    EXPECT_THAT(compact(rule), HasSubstr(member)) << c.written;
    EXPECT_THAT(pretty(rule), HasSubstr("\"process\": " + std::string(c.written) + ",\n"));
    // Reading the text back shows that the escapes are not only of the expected form but also
    // stand for the original bytes.
    auto back = json::from_text<AppRule>(compact(rule));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->process, c.raw);
  }
}

// Long plain runs are skipped eight bytes at a time: a character that needs care is found at
// every position of a word and across the boundary of two.
TEST(JsonWriter, TextEscapesAtEveryOffset) {
  struct Case {
    std::string_view raw;
    std::string_view written;
  };
  // The written forms have no surrounding quotes here, because they are placed in the middle of a
  // longer text. Bytes that are not valid UTF-8 turn into U+FFFD, which is EF BF BD: one for the
  // lone FF, and two for E5 A3, one for each byte of the cut-off character.
  const std::vector<Case> cases = {
      {"\"", R"(\")"},
      {"\\", R"(\\)"},
      {"\n", R"(\n)"},
      {std::string_view("\x00", 1), R"(\u0000)"},
      {"\x1f", R"(\u001f)"},
      {"\x7f", "\x7f"},
      {" ", " "},
      {"壁", "壁"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xE5\xA3", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    // Counted from the start of the text, offsets 0 to 17 cover both of the first two words and
    // the start of a third. At offset 7 the three bytes of 壁 take positions 7, 8 and 9 and so lie
    // across a word boundary.
    for (std::size_t offset = 0; offset <= 17; ++offset) {
      const std::string before(offset, 'a');
      // The padding keeps the sum of both runs at 19, so at offset 17 there are still two plain
      // bytes behind the tested one. The cut-off character is therefore always followed by a z and
      // not by the end of the text.
      const std::string after(19 - offset, 'z');
      std::string out;
      json::append_quoted(out, before + std::string(c.raw) + after);
      EXPECT_EQ(out, "\"" + before + std::string(c.written) + after + "\"")
          << c.written << " at " << offset;
    }
  }
}

// Members come in a fixed order that is not alphabetical, id before name before wallpaperIds, with
// no space after colons or commas. Default values are written out too.
TEST(JsonWriter, CompactLayout) {
  EXPECT_EQ(compact(Assignment{}), R"({"monitorId":"*","wallpaperId":"","fit":"cover"})");
  Playlist playlist;
  playlist.id = "p";
  playlist.wallpaperIds = {"a", "b"};
  EXPECT_EQ(compact(playlist),
            R"({"id":"p","name":"","wallpaperIds":["a","b"],"intervalSecs":900,"shuffle":false})");
  EXPECT_EQ(compact(std::vector<Assignment>{}), "[]");
}

// Each nesting level adds two spaces and each list element has its own line, but an empty list
// stays on one line as []. The members of a tagged enum stand beside its tag in the same object
// instead of in an object of their own.
TEST(JsonWriter, PrettyLayout) {
  struct Case {
    const char* name;
    std::string written;
    std::string_view expected;
  };
  // The profile has no active playlist, so no activePlaylistId line may appear between
  // taskbarOpacity and createdAt.
  WallpaperProfile profile;
  profile.id = "p";
  profile.assignments = {Assignment{}, Assignment{"DISPLAY-2", "", FitMode::Center}};
  const std::vector<Case> cases = {
      {"one member", pretty(MonthlyDay{15}), "{\n  \"day\": 15\n}"},
      {"empty list", pretty(Weekdays{}), "{\n  \"days\": []\n}"},
      {"list of numbers", pretty(Weekdays{{1, 7}}), "{\n  \"days\": [\n    1,\n    7\n  ]\n}"},
      {"tagged enum", pretty(RuleTrigger{AnnualDate{2, 29}}),
       "{\n  \"triggerType\": \"annualDate\",\n  \"month\": 2,\n  \"day\": 29\n}"},
      {"nested records", pretty(profile), R"({
  "id": "p",
  "name": "",
  "layout": "clone",
  "assignments": [
    {
      "monitorId": "*",
      "wallpaperId": "",
      "fit": "cover"
    },
    {
      "monitorId": "DISPLAY-2",
      "wallpaperId": "",
      "fit": "center"
    }
  ],
  "audio": false,
  "volume": 0.5,
  "hideDesktopIcons": false,
  "taskbarStyle": "system",
  "taskbarColor": "#1e293b",
  "taskbarOpacity": 0.65,
  "createdAt": ""
})"},
      {"empty top-level list", pretty(std::vector<Playlist>{}), "[]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.written, c.expected) << c.name;
}

// A value written at an indentation continues an enclosing pretty text at that level.
TEST(JsonWriter, PrettyAtAnIndentation) {
  // The buffer already ends behind a key, so the opening brace follows directly and only later
  // lines are indented. At level 1 the member sits at four spaces, the list element at six and the
  // closing brace at two, in line with "x".
  std::string out = "{\n  \"x\": ";
  ASSERT_TRUE(json::append_text(out, Weekdays{{3}}, json::Layout::Pretty, 1));
  EXPECT_EQ(out, "{\n  \"x\": {\n    \"days\": [\n      3\n    ]\n  }");
}

// Each entry function adds a member to an object that the caller has opened and will close. The
// layout belongs to the TextWriter, not to the function, so the functions named pretty give
// compact text as well when the writer is compact.
TEST(JsonWriter, MemberWriters) {
  using Entry = std::function<void(json::TextWriter&)>;
  struct Case {
    Entry entry;
    std::string_view compact;
    std::string_view pretty;
  };
  const std::vector<Case> cases = {
      {[](auto& w) { json_port_entry(w, 6742); }, R"({"port":6742})", "{\n  \"port\": 6742\n}"},
      {[](auto& w) { json_layout_entry(w, LayoutMode::PerMonitor); }, R"({"layout":"perMonitor"})",
       "{\n  \"layout\": \"perMonitor\"\n}"},
      {[](auto& w) { pretty_layout_entry(w, LayoutMode::Span); }, R"({"layout":"span"})",
       "{\n  \"layout\": \"span\"\n}"},
      {[](auto& w) { json_fit_entry(w, FitMode::Stretch); }, R"({"fit":"stretch"})",
       "{\n  \"fit\": \"stretch\"\n}"},
      {[](auto& w) { json_taskbar_style_entry(w, TaskbarStyle::Acrylic); },
       R"({"taskbarStyle":"acrylic"})", "{\n  \"taskbarStyle\": \"acrylic\"\n}"},
      {[](auto& w) { pretty_taskbar_style_entry(w, TaskbarStyle::Solid); },
       R"({"taskbarStyle":"solid"})", "{\n  \"taskbarStyle\": \"solid\"\n}"},
      {[](auto& w) { json_assignments_entry(w, {Assignment{}}); },
       R"({"assignments":[{"monitorId":"*","wallpaperId":"","fit":"cover"}]})",
       "{\n  \"assignments\": [\n    {\n      \"monitorId\": \"*\",\n      \"wallpaperId\": \"\",\n"
       "      \"fit\": \"cover\"\n    }\n  ]\n}"},
      {[](auto& w) { pretty_folders_entry(w, {}); }, R"({"folders":[]})",
       "{\n  \"folders\": []\n}"},
      {[](auto& w) {
         // Two entries in a row show that the writer itself puts the comma between members.
         json_profiles_entry(w, {});
         pretty_playlists_entry(w, {});
       },
       R"({"profiles":[],"playlists":[]})", "{\n  \"profiles\": [],\n  \"playlists\": []\n}"},
  };
  for (const auto& c : cases) {
    for (auto layout : {json::Layout::Compact, json::Layout::Pretty}) {
      std::string out;
      json::TextWriter w(out, layout);
      w.begin_object();
      c.entry(w);
      w.end_object();
      EXPECT_EQ(out, layout == json::Layout::Compact ? c.compact : c.pretty);
    }
  }
}

// An optional member that is none is left out by every writer; a present one is written, false
// and zero included.
TEST(JsonWriter, OptionalMembers) {
  struct Case {
    std::string_view key;
    std::function<void(WallpaperItem&)> fill;
    std::string_view present;  // the compact member when filled
  };
  const std::vector<Case> cases = {
      {"durationMs", [](auto& i) { i.durationMs = 0; }, R"("durationMs":0)"},
      {"codec", [](auto& i) { i.codec = ""; }, R"("codec":"")"},
      {"fps", [](auto& i) { i.fps = 0.0f; }, R"("fps":0.0)"},
      {"thumbnail", [](auto& i) { i.thumbnail = "t.png"; }, R"("thumbnail":"t.png")"},
      {"shader", [](auto& i) { i.shader = ShaderConfig{}; }, R"("shader":{"preset":"aurora",)"},
      {"scene", [](auto& i) { i.scene = SceneConfig{}; }, R"("scene":{"backgroundColorA":)"},
      {"lastUsedAt", [](auto& i) { i.lastUsedAt = "2024-01-01"; }, R"("lastUsedAt":"2024-01-01")"},
      {"muteOverride", [](auto& i) { i.adjustments.muteOverride = false; },
       R"("muteOverride":false)"},
      {"volumeOverride", [](auto& i) { i.adjustments.volumeOverride = 0.0f; },
       R"("volumeOverride":0.0)"},
  };
  // One untouched item serves all cases as the proof of absence, while each case fills a fresh
  // item, so no member set by an earlier case can satisfy a later one.
  const WallpaperItem empty;
  for (const auto& c : cases) {
    // The quotes belong to the search text, so a key is matched as a whole name and not as part of
    // a longer one.
    const std::string key = "\"" + std::string(c.key) + "\"";
    EXPECT_THAT(compact(empty), Not(HasSubstr(key)));
    EXPECT_THAT(pretty(empty), Not(HasSubstr(key)));
    EXPECT_THAT(value_text(empty), Not(HasSubstr(key)));
    // Leaving out the key is not enough: no other member of an empty item may show up as null
    // either.
    EXPECT_THAT(value_text(empty), Not(HasSubstr("null")));
    WallpaperItem item;
    c.fill(item);
    EXPECT_THAT(compact(item), HasSubstr(c.present));
    // Only the key is checked here. The value writer sorts nested members and widens floats, so
    // the compact text in the table need not appear in its output.
    EXPECT_THAT(value_text(item), HasSubstr(key + ":"));
  }
}

// The value writer: members sorted by key in every object, floats widened exactly.
TEST(JsonWriter, ValueWriterSortsMembers) {
  SceneConfig scene;
  scene.backgroundImage = "bg.png";
  scene.photoMotion = PhotoMotionConfig{};
  auto value = json::to_value(scene);
  ASSERT_TRUE(value);
  std::vector<std::string> keys;
  for (const auto& [key, member] : value->items())
    keys.push_back(key);
  // ElementsAre fixes the order and also the number of keys, so a member added to the scene has to
  // be added here at its alphabetical place.
  EXPECT_THAT(keys, ::testing::ElementsAre("backgroundColorA", "backgroundColorB",
                                           "backgroundImage", "layers", "parallaxStrength",
                                           "particles", "photoMotion", "widgets"));
  // The expected number is the float 0.18f made into a double, which differs from the double 0.18.
  // A writer that went through the short decimal text would fail here.
  EXPECT_EQ((*value)["particles"]["wind"].get<double>(), static_cast<double>(0.18f));
  EXPECT_THAT(value->dump(), HasSubstr(R"("wind":0.18000000715255737)"));
  EXPECT_THAT(value->dump(), HasSubstr(R"("parallaxStrength":0.03999999910593033)"));

  nlohmann::json object = nlohmann::json::object();
  ASSERT_TRUE(value_scene_entry(object, scene));
  EXPECT_EQ(object["scene"], *value);
}

// A path that is not valid UTF-8 fails the whole write in every writer; the output buffer is
// left as it was. Other texts are never checked.
TEST(JsonWriter, PathsMustBeValidUtf8) {
  // The bytes FF and FE occur in no valid UTF-8 text, so this path cannot be written as JSON text.
  const std::string bad = "/media/\xFF\xFE.mp4";
  using Fill = std::function<void(WallpaperItem&)>;
  const std::vector<std::pair<const char*, Fill>> paths = {
      {"path", [&](auto& i) { i.path = bad; }},
      {"thumbnail", [&](auto& i) { i.thumbnail = bad; }},
      {"variant path",
       [&](auto& i) {
         i.variants = {MediaVariant{"4K", 1, 1, bad, {}}};
       }},
      {"backgroundImage", [&](auto& i) { i.scene.emplace().backgroundImage = bad; }},
      {"imagePath",
       [&](auto& i) {
         i.scene.emplace().layers.resize(2);
         // The bad path is in the second of two layers, so the check has to reach every layer and
         // not just the first.
         i.scene->layers[1].imagePath = bad;
       }},
  };
  for (const auto& [name, fill] : paths) {
    SCOPED_TRACE(name);
    Config config;
    config.wallpapers.resize(2);
    // The second wallpaper carries the bad path, after a good one. A writer that appends as it
    // goes has already produced text by then, and must take it back for the buffer to read "kept"
    // again.
    fill(config.wallpapers[1]);
    for (auto layout : {json::Layout::Compact, json::Layout::Pretty}) {
      std::string out = "kept";
      auto written = json::append_text(out, config, layout);
      ASSERT_FALSE(written);
      EXPECT_EQ(written.error().message, "path contains invalid UTF-8 characters");
      EXPECT_EQ(out, "kept");
    }
    std::string out;
    EXPECT_FALSE(WallpaperItem::serialize(config.wallpapers[1], out));
    EXPECT_FALSE(write_config_json(config));
    auto value = WallpaperItem::to_value(config.wallpapers[1]);
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message, "path contains invalid UTF-8 characters");
    // Only the last two fills create a scene; for the others there is nothing to hand to the scene
    // writer. The object must stay empty on failure, without a half-built "scene" member.
    if (config.wallpapers[1].scene) {
      nlohmann::json object = nlohmann::json::object();
      EXPECT_FALSE(value_scene_entry(object, *config.wallpapers[1].scene));
      EXPECT_TRUE(object.empty());
    }
  }
  WallpaperItem item;
  // The same kind of byte in a title does not fail the write. It is replaced by U+FFFD, and the
  // valid non-ASCII path passes.
  item.title = "bad \xFF title";
  item.path = "/media/好.mp4";
  EXPECT_THAT(compact(item), HasSubstr("\"title\":\"bad \xEF\xBF\xBD title\""));
}

}  // namespace
}  // namespace lf
