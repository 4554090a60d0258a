/*
 * Checks how the LED colour is chosen, parsed and dimmed. A given text is kept as it is, and a
 * blank or absent one makes led_color_text call its loader and take the accent of the first
 * assignment's wallpaper. Text that does not parse becomes #38bdf8. Brightness first becomes a
 * factor, which then feeds both the channel scaling and the brightness byte.
 */
#include "lighting/led_color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lf {
namespace {

WallpaperItem shader_item(std::string id, std::string color) {
  WallpaperItem item;
  item.id = std::move(id);
  item.kind = WallpaperKind::Shader;
  item.shader = ShaderConfig{};
  item.shader->colorA = color;
  item.shader->colorB = color;
  return item;
}

Config library_config(std::vector<std::string> assigned_ids) {
  Config config;
  config.wallpapers = {shader_item("a", "#112233"), shader_item("b", "#445566")};
  for (auto& id : assigned_ids)
    config.assignments.push_back(Assignment{.wallpaperId = id});
  return config;
}

TEST(LedColorText, GivenTextWinsAndOtherwiseTheFirstAssignmentsAccent) {
  struct Case {
    std::optional<std::string> hex;
    std::vector<std::string> assigned;
    std::string text;
    bool loads;
  };
  // The accents come from accent_color_of itself, so these rows pin which wallpaper is picked, not
  // how an accent is worked out.
  const std::vector<Case> cases = {
      {" #ABCDEF ", {"b"}, " #ABCDEF ", false},  // kept as given
      {"zzz", {"b"}, "zzz", false},
      {"   ", {"b", "a"}, accent_color_of(shader_item("b", "#445566")), true},
      {std::nullopt, {"b"}, accent_color_of(shader_item("b", "#445566")), true},
      {"", {}, "#38bdf8", true},
      {std::nullopt, {"missing", "a"}, "#38bdf8", true},  // only the first assignment counts
  };
  for (const Case& c : cases) {
    // Records whether the loader ran, because a usable text must not cost a config load.
    bool loaded = false;
    const std::string text = led_color_text(c.hex, [&] {
      loaded = true;
      return library_config(c.assigned);
    });
    EXPECT_EQ(text, c.text) << c.hex.value_or("<none>");
    EXPECT_EQ(loaded, c.loads) << c.hex.value_or("<none>");
  }
}

TEST(LedColor, UnparsableTextIsTheDefaultColour) {
  EXPECT_EQ(parse_led_color("zzz"), (RgbColor{0x38, 0xbd, 0xf8}));
  EXPECT_EQ(parse_led_color(" #0A0b0C"), (RgbColor{10, 11, 12}));
}

TEST(LedColor, BrightnessIsClampedAndRoundsHalvesUp) {
  struct Case {
    float brightness;
    RgbColor in;
    std::string out;
    int byte;
  };
  // Low values stop at a floor near 0.05, as 255 * 0.05 = 12.75 rounds to 13, and high ones at 1.
  // In the last row 56 * 0.85 = 47.6 gives 48, which is 0x30.
  const std::vector<Case> cases = {
      {0.0f, {255, 255, 255}, "#0d0d0d", 13},      {-3.0f, {255, 255, 255}, "#0d0d0d", 13},
      {2.0f, {0x38, 0xbd, 0xf8}, "#38bdf8", 255},  {1.0f, {0, 1, 255}, "#0001ff", 255},
      {0.5f, {1, 3, 255}, "#010280", 128},  // 0.5 -> 1, 1.5 -> 2, 127.5 -> 128
      {0.85f, {0x38, 0xbd, 0xf8}, "#30a1d3", 217},
  };
  for (const Case& c : cases) {
    const float factor = led_brightness_factor(c.brightness);
    EXPECT_EQ(hex_color_text(scale_led_color(c.in, factor)), c.out) << c.brightness;
    EXPECT_EQ(led_brightness_byte(factor), c.byte) << c.brightness;
  }
}

}  // namespace
}  // namespace lf
