/*
 * Pins down how a colour is parsed from text, how an accent colour is derived from a single
 * wallpaper item, and how the item is chosen from a library. The item tests cover shader and scene
 * settings and the fixed fallback "#1e293b". The library tests give their items distinct first
 * colours, so the resulting accent tells which item was chosen.
 */
#include "engine/accent_color.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

TEST(ParseHexColor, Table) {
  struct Case {
    std::string text;
    std::optional<RgbColor> color;
  };
  const RgbColor sky{0x38, 0xbd, 0xf8};
  // White space at both ends and any run of leading "#" are dropped, after which exactly six
  // characters must remain. They are read as three pairs, and a pair may be a plus sign and one
  // digit: "+f" is 15, while "f+", "++" and "-1" are refused. "0x38bd" has the right length but
  // "0x" is no hexadecimal pair.
  const std::vector<Case> cases = {
      {"#38bdf8", sky},
      {"38bdf8", sky},
      {"##38BDF8", sky},
      {" \t#38bdf8 \n", sky},
      {"\u3000#38bdf8\u00a0", sky},  // Unicode blanks count as white space
      {"#000000", RgbColor{0, 0, 0}},
      {"#FFffFF", RgbColor{255, 255, 255}},
      {"#+f+f+f", RgbColor{15, 15, 15}},
      {"+0+1+a", RgbColor{0, 1, 10}},
      {"#38bdf", std::nullopt},
      {"#38bdf80", std::nullopt},
      {"#38bgf8", std::nullopt},
      {"#38bd\u00e9", std::nullopt},  // six bytes ending in a two-byte letter
      {"#38bdf8#", std::nullopt},
      {"# 38bdf8", std::nullopt},
      {"#38 df8", std::nullopt},
      {"#f+0000", std::nullopt},
      {"#++0000", std::nullopt},
      {"#-10000", std::nullopt},
      {"0x38bd", std::nullopt},
      {"", std::nullopt},
      {"###", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_hex_color(c.text), c.color) << "[" << c.text << "]";
  }
}

// Sets only the kind and the two colours; the other shader settings keep their defaults.
WallpaperItem shader_item(std::string color_a, std::string color_b) {
  WallpaperItem item;
  item.kind = WallpaperKind::Shader;
  item.shader = ShaderConfig{};
  item.shader->colorA = std::move(color_a);
  item.shader->colorB = std::move(color_b);
  return item;
}

WallpaperItem scene_item(std::string a, std::string b, std::string particles) {
  WallpaperItem item;
  item.kind = WallpaperKind::Scene;
  item.scene = SceneConfig{};
  item.scene->backgroundColorA = std::move(a);
  item.scene->backgroundColorB = std::move(b);
  item.scene->particles.color = std::move(particles);
  return item;
}

// An item without any settings, for the cases where the kind promises settings that are absent.
WallpaperItem of_kind(WallpaperKind kind) {
  WallpaperItem item;
  item.kind = kind;
  return item;
}

TEST(AccentColorOf, ShaderItems) {
  struct Case {
    const char* name;
    WallpaperItem item;
    std::string accent;
  };
  WallpaperItem defaults = of_kind(WallpaperKind::Shader);
  defaults.shader = ShaderConfig{};
  // The first colour that parses wins and is returned in its stored spelling, only lower-cased:
  // blanks, doubled "#" and plus signs survive. With neither usable, or without settings, the
  // fallback comes out.
  const std::vector<Case> cases = {
      {"default colours", defaults, "#38bdf8"},
      {"first colour, lower-cased", shader_item("#38BDF8", "#818cf8"), "#38bdf8"},
      {"stored spelling kept", shader_item(" ##ABCDEF ", "#818cf8"), " ##abcdef "},
      {"empty first colour", shader_item("", "#818CF8"), "#818cf8"},
      {"bad first colour", shader_item("sky", "+a+b+c"), "+a+b+c"},
      {"neither colour", shader_item("#12345", "red"), "#1e293b"},
      {"no shader settings", of_kind(WallpaperKind::Shader), "#1e293b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(accent_color_of(c.item), c.accent) << c.name;
}

// Each channel is round(0.25 A + 0.5 B + 0.25 P), halves away from zero.
TEST(AccentColorOf, SceneItems) {
  struct Case {
    const char* name;
    WallpaperItem item;
    std::string accent;
  };
  WallpaperItem defaults = of_kind(WallpaperKind::Scene);
  defaults.scene = SceneConfig{};
  // The mix needs a valid B. Without a valid A, B is returned as stored and the particle colour
  // plays no part; without a valid B the result is the fallback, even when A is fine. An unusable
  // particle colour is replaced by B. In the parsing case "+f" is 15, and 0.25 × 15 = 3.75 rounds
  // to 4.
  const std::vector<Case> cases = {
      // 0 + 127.5 + 63.75 = 191.25
      {"black, white, white", scene_item("#000000", "#ffffff", "#ffffff"), "#bfbfbf"},
      {"particle colour not a colour: B instead", scene_item("#000000", "#ffffff", "snow"),
       "#bfbfbf"},
      // 4 + 16 + 12 = 32, 8 + 24 + 16 = 48, 12 + 32 + 20 = 64
      {"even mix", scene_item("#102030", "#203040", "#304050"), "#203040"},
      // #091124, #142542, #ffffff: 2.25 + 10 + 63.75 = 76, 4.25 + 18.5 + 63.75 = 86.5,
      // 9 + 33 + 63.75 = 105.75
      {"default scene", defaults, "#4c576a"},
      {"a quarter rounds down", scene_item("#010000", "#000000", "#000000"), "#000000"},
      {"a half rounds up", scene_item("#020000", "#000000", "#000000"), "#010000"},
      {"one and a half rounds up", scene_item("#000006", "#000000", "#000000"), "#000002"},
      {"three quarters round up", scene_item("#000000", "#000000", "#000300"), "#000100"},
      {"computed digits are lower-case", scene_item("#AAAAAA", "#AAAAAA", "#AAAAAA"), "#aaaaaa"},
      {"upper bound", scene_item("#FFFFFF", "#FFFFFF", "#FFFFFF"), "#ffffff"},
      {"parsing rules apply", scene_item(" #+f0000", "##000000", "#000000"), "#040000"},
      {"first background not a colour: B as stored", scene_item("", " #ABCDEF ", "#000000"),
       " #abcdef "},
      {"second background not a colour", scene_item("#ABCDEF", "navy", "#ffffff"), "#1e293b"},
      {"no background colours", scene_item("x", "y", "#ffffff"), "#1e293b"},
      {"no scene settings", of_kind(WallpaperKind::Scene), "#1e293b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(accent_color_of(c.item), c.accent) << c.name;
}

// Settings of another kind must not leak in. The first item carries both shader and scene settings
// under kinds that use neither; the other two carry only the settings of the wrong kind.
TEST(AccentColorOf, OnlyTheItemsOwnKindCounts) {
  WallpaperItem video = shader_item("#38bdf8", "#818cf8");
  video.scene = SceneConfig{};
  for (auto kind : {WallpaperKind::Video, WallpaperKind::Image, WallpaperKind::Web}) {
    video.kind = kind;
    EXPECT_EQ(accent_color_of(video), "#1e293b") << static_cast<int>(kind);
  }
  WallpaperItem shader_with_scene = scene_item("#000000", "#ffffff", "#ffffff");
  shader_with_scene.kind = WallpaperKind::Shader;
  EXPECT_EQ(accent_color_of(shader_with_scene), "#1e293b");
  WallpaperItem scene_with_shader = shader_item("#38bdf8", "#818cf8");
  scene_with_shader.kind = WallpaperKind::Scene;
  EXPECT_EQ(accent_color_of(scene_with_shader), "#1e293b");
}

// The first colour is valid in each use below, so it is also the item's accent.
WallpaperItem coloured(std::string id, std::string color) {
  WallpaperItem item = shader_item(std::move(color), "#818cf8");
  item.id = std::move(id);
  return item;
}

// The id "w3" occurs twice with different colours, so that a lookup returning the later one would
// be noticed.
Config library(std::vector<std::string> assigned) {
  Config config;
  config.wallpapers = {coloured("w1", "#111111"), coloured("w2", "#222222"),
                       coloured("w3", "#333333"), coloured("w3", "#444444")};
  for (auto& id : assigned) {
    Assignment a;
    a.wallpaperId = std::move(id);
    config.assignments.push_back(std::move(a));
  }
  return config;
}

TEST(WallpaperAccentColor, ItemChoice) {
  struct Case {
    const char* name;
    Config config;
    std::optional<std::string> wallpaper_id;
    std::string accent;
  };
  // A missing or blank id defers to the first assignment. A given id is matched exactly, and one
  // that matches nothing leads to the first item: " w3" gives w1's "#111111", neither w3's colour
  // nor that of the assigned w2. Only the first assignment is consulted, so "gone" before "w2"
  // also ends at the first item.
  const std::vector<Case> cases = {
      {"given id", library({"w2"}), "w3", "#333333"},
      {"first assignment", library({"w2", "w1"}), std::nullopt, "#222222"},
      {"empty id: first assignment", library({"w2"}), "", "#222222"},
      {"blank id: first assignment", library({"w2"}), " \t", "#222222"},
      {"id compared untrimmed", library({"w2"}), " w3", "#111111"},
      {"unknown id: first item, not the assignment", library({"w2"}), "gone", "#111111"},
      {"no id, no assignments", library({}), std::nullopt, "#111111"},
      {"first assignment names no item", library({"gone", "w2"}), std::nullopt, "#111111"},
      {"first item with the id", library({}), "w3", "#333333"},
  };
  for (const auto& c : cases) {
    const auto accent = wallpaper_accent_color(c.config, c.wallpaper_id);
    ASSERT_TRUE(accent) << c.name;
    EXPECT_EQ(*accent, c.accent) << c.name;
  }
}

TEST(WallpaperAccentColor, EmptyLibraryFails) {
  // The assignment to "w1" stays behind, so neither the given id nor the assignment can find an
  // item.
  Config config = library({"w1"});
  config.wallpapers.clear();
  EXPECT_EQ(accent_color_item(config, "w1"), nullptr);
  for (const std::optional<std::string>& id :
       {std::optional<std::string>("w1"), std::optional<std::string>()}) {
    const auto accent = wallpaper_accent_color(config, id);
    ASSERT_FALSE(accent);
    EXPECT_EQ(accent.error(), "壁纸库为空，无法提取主色");
  }
}

TEST(WallpaperAccentColor, ChosenItemIsTheLibrarysOwn) {
  const Config config = library({"w2"});
  // Compares addresses: the result points into the config's own list and is usable only as long as
  // that list is unchanged. Index 2 is the earlier of the two "w3" items.
  EXPECT_EQ(accent_color_item(config, std::nullopt), &config.wallpapers[1]);
  EXPECT_EQ(accent_color_item(config, "w3"), &config.wallpapers[2]);
}

}  // namespace
}  // namespace lf
