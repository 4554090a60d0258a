/*
 * Imports a package in an order that touches the stored configuration last: folders, then
 * unpacking, then the insert. A package that cannot be read therefore leaves the stored library
 * list as it was.
 */
#include "commands/package_commands.h"

#include <filesystem>

#include "library/package_reader.h"
#include "store/folders.h"

namespace lf {

CommandResult<std::pair<Config, WallpaperItem>> import_lfp_blocking(const CommandEnvironment& env,
                                                                    const std::string& lfp_path) {
  (void)ensure_data_dirs(env.folders);
  // Used just to find the library root. The insert below edits the configuration update_config
  // hands to the callback, since this one may be out of date after unpacking.
  const Config loaded = env.store.load_config();
  const std::filesystem::path root =
      resolve_wallpaper_dir(loaded.settings.wallpaperDir, env.folders);
  (void)ensure_library_dirs(root);

  auto item = import_package(lfp_path, root / "packages", root / "thumbs");
  if (!item) return unexpected(std::move(item).error());

  auto written = env.store.update_config(
      [&](Config& config) { config.wallpapers.insert(config.wallpapers.begin(), *item); });
  if (!written) return unexpected("保存壁纸库失败: " + written.error().to_string());
  // The callback copied the item, so it is still whole here and can be moved.
  return std::pair{std::move(written).value(), std::move(item).value()};
}

void import_lfp_command(const CommandContext& ctx, CommandCall& call) {
  auto lfp_path = call.arg<std::string>("lfpPath");
  if (!lfp_path) return call.reject(std::move(lfp_path).error());
  reply_config_and_item(call, import_lfp_blocking(ctx.env, *lfp_path));
}

}  // namespace lf
