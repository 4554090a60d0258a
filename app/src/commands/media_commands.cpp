/*
 * Thin commands that decode arguments where there are any, call a blocking library function and
 * pass its outcome to the call. They keep no state: folders and store come from the context.
 */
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

namespace {

struct TranscodeVariantArgs {
  std::string wallpaperId;
  std::uint32_t targetHeight = 0;

  template <class V>
  static void fields(V& v) {
    v.field("wallpaperId", &TranscodeVariantArgs::wallpaperId);
    v.field("targetHeight", &TranscodeVariantArgs::targetHeight);
  }
};

struct SyncLockscreenArgs {
  std::optional<std::string> wallpaperId;
  std::optional<std::string> snapshotDataUrl;

  template <class V>
  static void fields(V& v) {
    v.field("wallpaperId", &SyncLockscreenArgs::wallpaperId);
    v.field("snapshotDataUrl", &SyncLockscreenArgs::snapshotDataUrl);
  }
};

}  // namespace

void transcode_variant_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<TranscodeVariantArgs>();
  if (!args) return call.reject(std::move(args).error());
  // The work gets just the folders and the store, not the whole command environment. Success and
  // failure of the result both go through reply_config.
  const VariantEnvironment env{.folders = ctx.env.folders, .store = ctx.env.store};
  reply_config(call, transcode_variant_blocking(args->wallpaperId, args->targetHeight, env));
}

void sync_lockscreen_wallpaper_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<SyncLockscreenArgs>();
  if (!args) return call.reject(std::move(args).error());
  // The function's return value goes straight to reject, so past the argument check there is one
  // outcome and no success path.
  call.reject(sync_lockscreen_wallpaper_blocking(args->wallpaperId, args->snapshotDataUrl,
                                                 ctx.env.folders, ctx.env.store));
}

void check_library_health_command(const CommandContext& ctx, CommandCall& call) {
  // The list is a local of its own, so the whole report describes one reading of the library;
  // items stored during the check are not in it.
  std::vector<WallpaperItem> library = ctx.env.store.load_config().wallpapers;
  reply_record(call, check_library_health_blocking(library));
}

}  // namespace lf
