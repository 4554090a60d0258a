#pragma once

// The one colour that stands for a wallpaper, taken from the colours stored in its shader or
// scene settings; no picture is ever sampled.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/config.h"
#include "model/wallpaper_item.h"
#include "util/expected.h"

namespace lf {

struct RgbColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  bool operator==(const RgbColor&) const = default;
};

// The accent of items that have no colours of their own.
inline constexpr std::string_view kFallbackAccentColor = "#1e293b";

// Reads "#rrggbb": white space around it is ignored, any number of leading "#" too (none
// included), and each two-digit group may also be "+" and one digit. Anything else gives none.
std::optional<RgbColor> parse_hex_color(std::string_view text);

// Always a lower-case colour text. A stored colour that is passed on keeps its own spelling
// (surrounding blanks, several "#") apart from the case of its letters.
std::string accent_color_of(const WallpaperItem& item);

// The item whose accent the accent command reports: the one with `wallpaper_id` when that is
// given and not blank, else the one of the first assignment, and the first library item when
// neither names one. Null only for an empty library.
const WallpaperItem* accent_color_item(const Config& config,
                                       const std::optional<std::string>& wallpaper_id);

// The accent of accent_color_item, or "壁纸库为空，无法提取主色".
Expected<std::string, std::string> wallpaper_accent_color(
    const Config& config, const std::optional<std::string>& wallpaper_id);

}  // namespace lf
