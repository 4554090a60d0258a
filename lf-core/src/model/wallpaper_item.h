/*
 * Describes a wallpaper in the library: its media file, alternative renditions, shader or scene
 * setup and picture adjustments. WallpaperItem is the root and owns all the other parts by value,
 * so a copy is independent of the original. Each struct's fields template is the single list of
 * JSON keys, walked by whatever visitor the codec supplies. Filesystem paths are announced through
 * path and everything else through field, so a visitor has to offer both calls.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_error.h"
#include "json/traits.h"
#include "model/scene.h"

namespace lf {

// The order is shared with the EnumTraits spellings at the end of the header; change both
// together.
enum class WallpaperKind : std::uint8_t { Video, Image, Shader, Scene, Web };

struct MediaVariant {
  static constexpr std::string_view json_name = "MediaVariant";

  std::string label;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string path;
  std::optional<std::string> codec;

  template <class V>
  static void fields(V& v) {
    v.field("label", &MediaVariant::label);
    v.field("width", &MediaVariant::width);
    v.field("height", &MediaVariant::height);
    // Goes through path, like the path and thumbnail of WallpaperItem. A new member that names a
    // file belongs there too, to be treated the same way.
    v.path("path", &MediaVariant::path);
    v.field("codec", &MediaVariant::codec);
  }
  bool operator==(const MediaVariant&) const = default;
};

struct ShaderConfig {
  static constexpr std::string_view json_name = "ShaderConfig";

  // The preset and both custom sources can be held at once; the struct itself sets no precedence
  // among them.
  std::string preset = "aurora";
  std::optional<std::string> customGlsl;
  std::optional<std::string> customHlsl;
  float speed = 1.0f;
  float intensity = 1.0f;
  bool audioReactive = true;
  bool mouseParallax = true;
  // Colours are kept as text, so equality is by characters: "#38BDF8" and "#38bdf8" differ.
  std::string colorA = "#38bdf8";
  std::string colorB = "#818cf8";
  std::string colorC = "#060b16";

  template <class V>
  static void fields(V& v) {
    v.field("preset", &ShaderConfig::preset);
    v.field("customGlsl", &ShaderConfig::customGlsl);
    v.field("customHlsl", &ShaderConfig::customHlsl);
    v.field("speed", &ShaderConfig::speed);
    v.field("intensity", &ShaderConfig::intensity);
    v.field("audioReactive", &ShaderConfig::audioReactive);
    v.field("mouseParallax", &ShaderConfig::mouseParallax);
    v.field("colorA", &ShaderConfig::colorA);
    v.field("colorB", &ShaderConfig::colorB);
    v.field("colorC", &ShaderConfig::colorC);
  }

  // null gives none; an object or an array gives the settings.
  static json::Result<std::optional<ShaderConfig>> from_value(const nlohmann::json& value);
  bool operator==(const ShaderConfig&) const = default;
};

// By default the rates and scales are 1, the shifts and offsets are 0 and both flips are off, so
// resetting an item's adjustments means assigning WallpaperAdjustments{}.
struct WallpaperAdjustments {
  static constexpr std::string_view json_name = "WallpaperAdjustments";

  float playbackRate = 1.0f;
  float brightness = 1.0f;
  float contrast = 1.0f;
  float saturation = 1.0f;
  float hueShift = 0.0f;
  float vignette = 0.0f;
  float zoom = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  bool flipH = false;
  bool flipV = false;
  // Three states: none, false and true. Testing the optional itself only asks whether an override
  // exists, so an override of false passes that test; read the value separately.
  std::optional<bool> muteOverride;
  // An override of 0.0 is a held value and not the same as none.
  std::optional<float> volumeOverride;

  template <class V>
  static void fields(V& v) {
    v.field("playbackRate", &WallpaperAdjustments::playbackRate);
    v.field("brightness", &WallpaperAdjustments::brightness);
    v.field("contrast", &WallpaperAdjustments::contrast);
    v.field("saturation", &WallpaperAdjustments::saturation);
    v.field("hueShift", &WallpaperAdjustments::hueShift);
    v.field("vignette", &WallpaperAdjustments::vignette);
    v.field("zoom", &WallpaperAdjustments::zoom);
    v.field("offsetX", &WallpaperAdjustments::offsetX);
    v.field("offsetY", &WallpaperAdjustments::offsetY);
    v.field("flipH", &WallpaperAdjustments::flipH);
    v.field("flipV", &WallpaperAdjustments::flipV);
    v.field("muteOverride", &WallpaperAdjustments::muteOverride);
    v.field("volumeOverride", &WallpaperAdjustments::volumeOverride);
  }

  static json::Result<WallpaperAdjustments> from_json_text(std::string_view text);
  // Floats are compared exactly, so a value that went through arithmetic can differ from one typed
  // in, and a NaN is unequal to itself.
  bool operator==(const WallpaperAdjustments&) const = default;
};

struct WallpaperItem {
  static constexpr std::string_view json_name = "WallpaperItem";

  std::string id;
  std::string title;
  std::string path;
  WallpaperKind kind = WallpaperKind::Video;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // 64 bits wide because 32 bits of milliseconds run out after about 49.7 days. None leaves the
  // length unstated, which differs from a length of 0.
  std::optional<std::uint64_t> durationMs;
  std::optional<std::string> codec;
  std::optional<float> fps;
  // Plain text that starts empty, while lastUsedAt is optional and starts as none.
  std::string addedAt;
  std::optional<std::string> thumbnail;
  std::vector<std::string> tags;
  bool favorite = false;
  bool builtin = false;
  std::vector<MediaVariant> variants;
  // Shader and scene are independent of kind as far as this struct goes: both can be held or
  // absent whatever kind says, so check the optional before using it.
  std::optional<ShaderConfig> shader;
  std::optional<SceneConfig> scene;
  // Not optional: each item carries a full set, starting from the defaults.
  WallpaperAdjustments adjustments;
  std::optional<std::string> lastUsedAt;

  template <class V>
  static void fields(V& v) {
    v.field("id", &WallpaperItem::id);
    v.field("title", &WallpaperItem::title);
    v.path("path", &WallpaperItem::path);
    v.field("kind", &WallpaperItem::kind);
    v.field("width", &WallpaperItem::width);
    v.field("height", &WallpaperItem::height);
    v.field("durationMs", &WallpaperItem::durationMs);
    v.field("codec", &WallpaperItem::codec);
    v.field("fps", &WallpaperItem::fps);
    v.field("addedAt", &WallpaperItem::addedAt);
    // Passes an optional string, where the item's path passes a plain one, so a visitor's path
    // call must accept both types.
    v.path("thumbnail", &WallpaperItem::thumbnail);
    v.field("tags", &WallpaperItem::tags);
    v.field("favorite", &WallpaperItem::favorite);
    v.field("builtin", &WallpaperItem::builtin);
    v.field("variants", &WallpaperItem::variants);
    v.field("shader", &WallpaperItem::shader);
    v.field("scene", &WallpaperItem::scene);
    v.field("adjustments", &WallpaperItem::adjustments);
    v.field("lastUsedAt", &WallpaperItem::lastUsedAt);
  }

  // Appends the compact form.
  static json::Status serialize(const WallpaperItem& item, std::string& out);
  // Builds a separate JSON tree, for callers that want to go on working with the value and not
  // with text.
  static json::Result<nlohmann::json> to_value(const WallpaperItem& item);
  bool operator==(const WallpaperItem&) const = default;
};

json::Result<WallpaperKind> wallpaper_kind_from_value(const nlohmann::json& value);
json::Result<std::vector<WallpaperItem>> wallpapers_from_value(const nlohmann::json& value);
json::Result<std::vector<WallpaperItem>> wallpapers_from_json_text(std::string_view text);

}  // namespace lf

namespace lf::json {

// Position gives the meaning: "scene" at index 3 is WallpaperKind::Scene, whose value is 3.
template <>
struct EnumTraits<WallpaperKind> {
  static constexpr std::string_view name = "WallpaperKind";
  static constexpr std::array<std::string_view, 5> spellings{"video", "image", "shader", "scene",
                                                             "web"};
};

}  // namespace lf::json
