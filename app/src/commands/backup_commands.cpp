/*
 * Saves the configuration to a file named by the page and restores it from one, leaving the file
 * work to the store's backup functions. Export passes the current UTC time along; import passes a
 * probe of the autostart state and a refresh of the wallpaper surfaces.
 */
#include "commands/backup_commands.h"

#include <chrono>
#include <functional>
#include <string>

#include "commands/command_reply.h"
#include "playback/host_state.h"
#include "store/config_backup.h"
#include "util/time_text.h"

namespace lf {

void export_config_backup_command(const CommandContext& ctx, CommandCall& call) {
  auto out_path = call.arg<std::string>("outPath");
  if (!out_path) return call.reject(std::move(out_path).error());
  const std::string exported_at = rfc3339_utc(std::chrono::system_clock::now());
  auto exported = export_config_backup(ctx.env.store, *out_path, exported_at);
  if (!exported) return call.reject(std::move(exported).error());
  reply_null(call);
}

void import_config_backup_command(const CommandContext& ctx, CommandCall& call) {
  auto in_path = call.arg<std::string>("inPath");
  if (!in_path) return call.reject(std::move(in_path).error());
  const CommandEnvironment& env = ctx.env;
  // Without a probe of the login entry the stored flag stays what it was.
  std::function<bool()> autostart_installed = env.autostart_installed;
  // An empty std::function means no probe was injected; its replacement loads the configuration
  // when called, not here.
  if (!autostart_installed) {
    autostart_installed = [&env] { return env.store.load_config().settings.autostart; };
  }
  const AppHandle& app = ctx.app;
  // The callbacks may refer to ctx's members, so they are valid only until this command returns.
  reply_config(call, import_config_backup(env.store, *in_path, autostart_installed,
                                          [&app] { request_surface_refresh(app); }));
}

}  // namespace lf
