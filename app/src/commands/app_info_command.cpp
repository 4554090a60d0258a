/*
 * Builds one JSON object from the program's constants, the environment's folders and a freshly
 * loaded configuration, and sends it as the call's reply; nothing is kept between calls.
 */
#include "commands/app_info_command.h"

#include <string>

#include "commands/command_reply.h"
#include "commands/end_user_terms.h"
#include "store/folders.h"
#include "util/app_version.h"

namespace lf {

nlohmann::json app_info(const CommandEnvironment& env) {
  const Config config = env.store.load_config();
  nlohmann::json info = nlohmann::json::object();
  info["version"] = std::string(kAppVersion);
  info["eula"] = std::string(end_user_terms());
  info["dataDir"] = app_data_dir(env.folders).string();
  // Resolved from the stored setting, so it can differ from defaultWallpaperDir, which depends on
  // the folders alone.
  info["wallpaperDir"] = resolve_wallpaper_dir(config.settings.wallpaperDir, env.folders).string();
  info["defaultWallpaperDir"] = default_wallpaper_dir(env.folders).path.string();
  info["exeDir"] = exe_dir(env.folders).string();
  info["platform"] = "linux";
  return info;
}

void app_info_command(const CommandContext& ctx, CommandCall& call) {
  reply_json(call, app_info(ctx.env));
}

}  // namespace lf
