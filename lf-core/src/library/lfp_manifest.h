#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_error.h"
#include "json/traits.h"
#include "model/scene.h"
#include "model/wallpaper_item.h"

namespace lf {

inline constexpr std::uint32_t kLfpFormatVersion = 1;

// One variant entry of a package: the variant's display data and the name of its entry.
struct LfpManifestVariant {
  static constexpr std::string_view json_name = "LfpManifestVariant";

  std::string label;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string file;
  std::optional<std::string> codec;

  template <class V>
  static void fields(V& v) {
    v.required("label", &LfpManifestVariant::label);
    v.required("width", &LfpManifestVariant::width);
    v.required("height", &LfpManifestVariant::height);
    v.required("file", &LfpManifestVariant::file);
    v.field("codec", &LfpManifestVariant::codec);
  }
  bool operator==(const LfpManifestVariant&) const = default;
};

// manifest.json of a package. `kind`, `durationMs`, `fps`, `shader` and `scene` have the same
// types, and so the same JSON forms, as the members of a WallpaperItem. The file members hold
// entry names inside the package.
struct LfpManifest {
  static constexpr std::string_view json_name = "LfpManifest";

  std::uint32_t formatVersion = kLfpFormatVersion;
  std::string title;
  WallpaperKind kind = WallpaperKind::Video;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<std::uint64_t> durationMs;
  std::optional<std::string> codec;
  std::optional<float> fps;
  std::vector<std::string> tags;
  std::optional<std::string> entryFile;
  std::optional<std::string> previewFile;
  std::vector<LfpManifestVariant> variants;
  std::optional<ShaderConfig> shader;
  std::optional<SceneConfig> scene;

  template <class V>
  static void fields(V& v) {
    v.required("formatVersion", &LfpManifest::formatVersion);
    v.required("title", &LfpManifest::title);
    v.required("kind", &LfpManifest::kind);
    v.required("width", &LfpManifest::width);
    v.required("height", &LfpManifest::height);
    v.field("durationMs", &LfpManifest::durationMs);
    v.field("codec", &LfpManifest::codec);
    v.field("fps", &LfpManifest::fps);
    v.field("tags", &LfpManifest::tags);
    v.field("entryFile", &LfpManifest::entryFile);
    v.field("previewFile", &LfpManifest::previewFile);
    v.field("variants", &LfpManifest::variants);
    v.field("shader", &LfpManifest::shader);
    v.field("scene", &LfpManifest::scene);
  }

  static json::Result<LfpManifest> from_json_text(std::string_view text);
  bool operator==(const LfpManifest&) const = default;
};

// The pretty text of manifest.json, ending with the closing brace.
json::Result<std::string> write_manifest_json(const LfpManifest& manifest);

}  // namespace lf
