/*
 * Chooses the colour for a lighting test and converts it between text, channels and brightness.
 * The steps build on each other: a text is chosen, parsed, scaled by the clamped factor and
 * written back as text.
 */
#include "lighting/led_color.h"

#include <algorithm>
#include <cmath>

#include "engine/library_steps.h"
#include "util/hex.h"
#include "util/unicode_text.h"

namespace lf {

namespace {

// The same colour as kDefaultLedColor in channel form; the two must change together.
constexpr RgbColor kDefaultColor{0x38, 0xbd, 0xf8};

std::uint8_t rounded_byte(float value) {
  // The clamp must precede the cast, since converting a float outside the byte range is undefined.
  return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f));
}

}  // namespace

std::string led_color_text(const std::optional<std::string>& hex_color,
                           const std::function<Config()>& load_config) {
  // A text that is not blank wins even if it does not parse; parse_led_color then supplies the
  // default.
  if (hex_color && !trim_unicode_white_space(*hex_color).empty()) return *hex_color;
  const Config config = load_config();
  if (!config.assignments.empty()) {
    const std::string& id = config.assignments.front().wallpaperId;
    if (const WallpaperItem* item = find_wallpaper(config.wallpapers, id))
      return accent_color_of(*item);
  }
  return std::string(kDefaultLedColor);
}

RgbColor parse_led_color(std::string_view text) {
  return parse_hex_color(text).value_or(kDefaultColor);
}

float led_brightness_factor(float brightness) {
  // The argument order matters: a NaN brightness compares false and yields 0.05.
  return std::min(std::max(0.05f, brightness), 1.0f);
}

RgbColor scale_led_color(RgbColor color, float factor) {
  // At factor 0.5 a channel of 189 becomes 94.5 and rounds to 95.
  return RgbColor{.red = rounded_byte(static_cast<float>(color.red) * factor),
                  .green = rounded_byte(static_cast<float>(color.green) * factor),
                  .blue = rounded_byte(static_cast<float>(color.blue) * factor)};
}

std::uint8_t led_brightness_byte(float factor) {
  return rounded_byte(factor * 255.0f);
}

std::string hex_color_text(RgbColor color) {
  std::string text = "#";
  for (const std::uint8_t channel : {color.red, color.green, color.blue}) {
    text += lower_hex_digit(channel >> 4);
    text += lower_hex_digit(channel & 0xF);
  }
  return text;
}

}  // namespace lf
