#pragma once

// The colour a lighting test sends: which one, and how the brightness setting scales it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/accent_color.h"
#include "model/config.h"

namespace lf {

inline constexpr std::string_view kDefaultLedColor = "#38bdf8";

// The given colour text when it is not blank (as given), else the accent of the wallpaper of
// the first assignment, else the default. The configuration is loaded only when needed.
std::string led_color_text(const std::optional<std::string>& hex_color,
                           const std::function<Config()>& load_config);

// The colour of a text; the default colour when the text does not parse.
RgbColor parse_led_color(std::string_view text);

// The brightness setting clamped to 0.05..1.
float led_brightness_factor(float brightness);
// Each channel times the factor, rounded half away from zero.
RgbColor scale_led_color(RgbColor color, float factor);
// The factor as a byte 0..255, rounded the same way.
std::uint8_t led_brightness_byte(float factor);

// "#" and two lower-case hexadecimal digits per channel.
std::string hex_color_text(RgbColor color);

}  // namespace lf
