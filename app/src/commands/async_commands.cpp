/*
 * Carries out the long commands, most of them in one shape: read the arguments as a record, reject
 * with the reader's text if that fails, run the blocking work, then reply with its record or its
 * error. The argument records list their fields in reading order, so the first bad one gives the
 * error. The reports on running applications and playing media go through value_or_empty instead
 * and take no arguments.
 */
#include "commands/async_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "commands/command_reply.h"
#include "engine/accent_color.h"
#include "ipc/async_runtime.h"
#include "library/library_folder.h"
#include "library/package_writer.h"
#include "playback/host_state.h"

namespace lf {

namespace {

// The library work on the command environment's folders and store.
LibraryFolderContext library_context(const CommandEnvironment& env) {
  return LibraryFolderContext{.env = env.folders, .store = env.store, .mover = FileMover{}};
}

// Runs a work that cannot fail; when it throws anyway (reported by the runtime) the command
// answers the work's empty value.
template <class Work>
auto value_or_empty(const CommandContext& ctx, Work work) {
  // A throw inside the work shows here as an empty result, so the page cannot tell a failed list
  // from an empty one.
  auto value = ctx.env.async->run_work(work);
  return value ? std::move(value).value() : std::invoke_result_t<Work>{};
}

// newDir may be missing or null, but migrateFiles is not a std::optional, so a call without it is
// rejected; its false is just the value before reading.
struct WallpaperDirArgs {
  std::optional<std::string> newDir;
  bool migrateFiles = false;

  template <class V>
  static void fields(V& v) {
    v.field("newDir", &WallpaperDirArgs::newDir);
    v.field("migrateFiles", &WallpaperDirArgs::migrateFiles);
  }
};

struct ExportLfpArgs {
  std::string wallpaperId;
  std::string outPath;

  template <class V>
  static void fields(V& v) {
    v.field("wallpaperId", &ExportLfpArgs::wallpaperId);
    v.field("outPath", &ExportLfpArgs::outPath);
  }
};

// Both arguments may be left out; a wallpaperId that is absent or null reaches the colour lookup
// as none.
struct AccentColorArgs {
  std::optional<std::string> wallpaperId;
  // Read for its errors; nothing is applied to the system's appearance here.
  std::optional<bool> applySystemAccent;

  template <class V>
  static void fields(V& v) {
    v.field("wallpaperId", &AccentColorArgs::wallpaperId);
    v.field("applySystemAccent", &AccentColorArgs::applySystemAccent);
  }
};

}  // namespace

std::vector<RunningApp> list_running_apps_blocking() {
  return {};
}

NowPlaying media_now_playing_blocking() {
  return {};
}

void get_wallpaper_storage_info_command(const CommandContext& ctx, CommandCall& call) {
  reply_record(call, get_wallpaper_storage_info_blocking(library_context(ctx.env)));
}

void set_wallpaper_dir_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<WallpaperDirArgs>();
  if (!args) return call.reject(std::move(args).error());
  auto moved =
      set_wallpaper_dir_blocking(args->newDir, args->migrateFiles, library_context(ctx.env));
  if (!moved) return call.reject(std::move(moved).error());
  request_surface_refresh(ctx.app);
  reply_record(call, *moved);
}

void export_lfp_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<ExportLfpArgs>();
  if (!args) return call.reject(std::move(args).error());
  // The item is looked up in the configuration as stored now, not in a copy sent by the page.
  const Config config = ctx.env.store.load_config();
  auto exported = export_library_item(config.wallpapers, args->wallpaperId, args->outPath);
  if (!exported) return call.reject(std::move(exported).error());
  reply_null(call);
}

void extract_wallpaper_accent_color_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<AccentColorArgs>();
  if (!args) return call.reject(std::move(args).error());
  auto color = wallpaper_accent_color(ctx.env.store.load_config(), args->wallpaperId);
  if (!color) return call.reject(std::move(color).error());
  reply_record(call, *color);
}

void list_running_apps_command(const CommandContext& ctx, CommandCall& call) {
  // The function itself is passed, not its result, so that it runs inside run_work, where a throw
  // is caught.
  reply_record(call, value_or_empty(ctx, list_running_apps_blocking));
}

void media_now_playing_command(const CommandContext& ctx, CommandCall& call) {
  reply_record(call, value_or_empty(ctx, media_now_playing_blocking));
}

}  // namespace lf
