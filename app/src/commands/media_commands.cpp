#include "commands/media_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_reply.h"
#include "library/library_health.h"
#include "library/lockscreen_image.h"
#include "library/video_variant.h"

namespace lf {

void transcode_variant_command(const CommandContext& ctx, CommandCall& call) {
  auto wallpaper_id = call.arg<std::string>("wallpaperId");
  if (!wallpaper_id) return call.reject(std::move(wallpaper_id).error());
  auto target_height = call.arg<std::uint32_t>("targetHeight");
  if (!target_height) return call.reject(std::move(target_height).error());
  const VariantEnvironment env{.folders = ctx.env.folders, .store = ctx.env.store};
  reply_config(call, transcode_variant_blocking(*wallpaper_id, *target_height, env));
}

void sync_lockscreen_wallpaper_command(const CommandContext& ctx, CommandCall& call) {
  auto wallpaper_id = call.optional_arg<std::string>("wallpaperId");
  if (!wallpaper_id) return call.reject(std::move(wallpaper_id).error());
  auto snapshot = call.optional_arg<std::string>("snapshotDataUrl");
  if (!snapshot) return call.reject(std::move(snapshot).error());
  call.reject(
      sync_lockscreen_wallpaper_blocking(*wallpaper_id, *snapshot, ctx.env.folders, ctx.env.store));
}

void check_library_health_command(const CommandContext& ctx, CommandCall& call) {
  std::vector<WallpaperItem> library = ctx.env.store.load_config().wallpapers;
  reply_record(call, check_library_health_blocking(library));
}

}  // namespace lf
