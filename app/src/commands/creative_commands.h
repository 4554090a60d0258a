#pragma once

// Saving a shader or scene made in the studio as a library item, with its thumbnail and a
// package file in the library's "studio" folder.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_call.h"
#include "commands/command_environment.h"
#include "commands/command_reply.h"
#include "model/config.h"

namespace lf {

// The arguments of save_creative_wallpaper.
struct CreativeWallpaperInput {
  std::optional<std::string> id;
  std::string title;
  WallpaperKind kind = WallpaperKind::Shader;
  std::vector<std::string> tags;
  std::optional<ShaderConfig> shader;
  std::optional<SceneConfig> scene;
  std::optional<std::string> thumbnail_base64;

  template <class V>
  static void fields(V& v) {
    v.field("id", &CreativeWallpaperInput::id);
    v.field("title", &CreativeWallpaperInput::title);
    v.field("kind", &CreativeWallpaperInput::kind);
    v.field("tags", &CreativeWallpaperInput::tags);
    v.field("shader", &CreativeWallpaperInput::shader);
    v.field("scene", &CreativeWallpaperInput::scene);
    v.field("thumbnailBase64", &CreativeWallpaperInput::thumbnail_base64);
  }
};

// The package's file name: from the title, else from the id; none when the id would be needed
// and cannot serve as a file name.
std::optional<std::string> studio_package_name(std::string_view title, std::string_view id);

// Writes the thumbnail and the package, then replaces the item with the id (keeping its place)
// or puts the new item first, and requests a refresh.
CommandResult<std::pair<Config, WallpaperItem>> save_creative_wallpaper(
    const CommandContext& ctx, CreativeWallpaperInput input);

void save_creative_wallpaper_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
