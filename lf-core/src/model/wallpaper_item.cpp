/*
 * Converts wallpaper items and their parts between JSON and typed values. Lists are read from text
 * or from a parsed value, while a single item is written to a string or to a JSON tree.
 */
#include "model/wallpaper_item.h"

#include "json/codec.h"

namespace lf {

// The optional is part of the requested type, so a successful result can still hold none: check
// the Result first, then the optional.
json::Result<std::optional<ShaderConfig>> ShaderConfig::from_value(const nlohmann::json& value) {
  return json::from_value<std::optional<ShaderConfig>>(value);
}

json::Result<WallpaperAdjustments> WallpaperAdjustments::from_json_text(std::string_view text) {
  return json::from_text<WallpaperAdjustments>(text);
}

json::Status WallpaperItem::serialize(const WallpaperItem& item, std::string& out) {
  return json::append_text(out, item, json::Layout::Compact);
}

json::Result<nlohmann::json> WallpaperItem::to_value(const WallpaperItem& item) {
  return json::to_value(item);
}

json::Result<WallpaperKind> wallpaper_kind_from_value(const nlohmann::json& value) {
  return json::from_value<WallpaperKind>(value);
}

json::Result<std::vector<WallpaperItem>> wallpapers_from_value(const nlohmann::json& value) {
  return json::from_value<std::vector<WallpaperItem>>(value);
}

json::Result<std::vector<WallpaperItem>> wallpapers_from_json_text(std::string_view text) {
  return json::from_text<std::vector<WallpaperItem>>(text);
}

}  // namespace lf
