/*
 * Chooses a wallpaper and derives one accent colour text from its settings. wallpaper_accent_color
 * picks the item, then accent_color_of sends it down the shader or scene path, or gives the
 * fallback colour. A colour that does not parse moves the choice on to the next candidate, so an
 * empty library is the only error.
 */
#include "engine/accent_color.h"

#include "util/unicode_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lf {

namespace {

constexpr std::string_view kEmptyLibraryError = "壁纸库为空，无法提取主色";

std::optional<std::uint8_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// A plus sign in the high place adds nothing: "+f" gives 15, while "f+" gives none.
std::optional<std::uint8_t> hex_byte(char high, char low) {
  const auto low_digit = hex_digit(low);
  if (!low_digit) return std::nullopt;
  if (high == '+') return low_digit;
  const auto high_digit = hex_digit(high);
  if (!high_digit) return std::nullopt;
  return static_cast<std::uint8_t>(*high_digit * 16 + *low_digit);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The weights add up to one, so 10, 20 and 30 give 2.5 + 10 + 7.5 = 20. Halves round up: 0, 1 and
// 0 give 0.5, which becomes 1.
std::uint8_t mix_channel(std::uint8_t a, std::uint8_t b, std::uint8_t p) {
  const float mixed = 0.25f * a + 0.5f * b + 0.25f * p;
  return static_cast<std::uint8_t>(std::clamp(std::round(mixed), 0.0f, 255.0f));
}

std::string color_text(RgbColor color) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out = "#";
  for (std::uint8_t channel : {color.red, color.green, color.blue}) {
    out += kDigits[channel >> 4];
    out += kDigits[channel & 0xf];
  }
  return out;
}

// Parsing serves only as the check; the configured text itself is returned, in lower case.
std::string shader_accent(const ShaderConfig& shader) {
  if (parse_hex_color(shader.colorA)) return ascii_lower(shader.colorA);
  if (parse_hex_color(shader.colorB)) return ascii_lower(shader.colorB);
  return std::string(kFallbackAccentColor);
}

// A quarter of the first background colour, half of the second and a quarter of the
// particles' colour.
std::string scene_accent(const SceneConfig& scene) {
  const auto a = parse_hex_color(scene.backgroundColorA);
  const auto b = parse_hex_color(scene.backgroundColorB);
  // The second background colour decides: without it the first is not used either. An invalid
  // particle colour is replaced by it, so #000000 and #808080 then mix to 0 + 64 + 32 = 96 per
  // channel, "#606060".
  if (!b) return std::string(kFallbackAccentColor);
  if (!a) return ascii_lower(scene.backgroundColorB);
  const RgbColor p = parse_hex_color(scene.particles.color).value_or(*b);
  return color_text({mix_channel(a->red, b->red, p.red), mix_channel(a->green, b->green, p.green),
                     mix_channel(a->blue, b->blue, p.blue)});
}

// The pointer leads into the config's own list, so it holds only while that list is alive and
// unchanged. With duplicate ids the first item wins.
const WallpaperItem* find_item(const Config& config, std::string_view id) {
  const auto it = std::find_if(config.wallpapers.begin(), config.wallpapers.end(),
                               [&](const WallpaperItem& item) { return item.id == id; });
  return it == config.wallpapers.end() ? nullptr : &*it;
}

}  // namespace

std::optional<RgbColor> parse_hex_color(std::string_view text) {
  text = trim_unicode_white_space(text);
  // Any number of leading # signs is dropped. For empty text or nothing but # signs the search
  // gives npos, which min cuts to the length so that the removal stays in range.
  text.remove_prefix(std::min(text.find_first_not_of('#'), text.size()));
  if (text.size() != 6) return std::nullopt;
  const auto red = hex_byte(text[0], text[1]);
  const auto green = hex_byte(text[2], text[3]);
  const auto blue = hex_byte(text[4], text[5]);
  if (!red || !green || !blue) return std::nullopt;
  return RgbColor{*red, *green, *blue};
}

std::string accent_color_of(const WallpaperItem& item) {
  if (item.kind == WallpaperKind::Shader && item.shader) return shader_accent(*item.shader);
  if (item.kind == WallpaperKind::Scene && item.scene) return scene_accent(*item.scene);
  return std::string(kFallbackAccentColor);
}

const WallpaperItem* accent_color_item(const Config& config,
                                       const std::optional<std::string>& wallpaper_id) {
  std::optional<std::string_view> wanted;
  // A blank id counts as none given, but a non-blank one is compared untrimmed, spaces included.
  if (wallpaper_id && !trim_unicode_white_space(*wallpaper_id).empty()) {
    wanted = *wallpaper_id;
  } else if (!config.assignments.empty()) {
    wanted = config.assignments.front().wallpaperId;
  }
  if (wanted) {
    // An id that matches no item leads to the first wallpaper; a requested id that is unknown does
    // not fall back to the first assignment.
    if (const WallpaperItem* item = find_item(config, *wanted)) return item;
  }
  return config.wallpapers.empty() ? nullptr : &config.wallpapers.front();
}

Expected<std::string, std::string> wallpaper_accent_color(
    const Config& config, const std::optional<std::string>& wallpaper_id) {
  const WallpaperItem* item = accent_color_item(config, wallpaper_id);
  if (!item) return unexpected(std::string(kEmptyLibraryError));
  return accent_color_of(*item);
}

}  // namespace lf
