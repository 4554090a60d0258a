/*
 * Runs media imports on the command's own folders and store, then turns the result into a record
 * reply or a rejection. Both commands build a new import environment per call and share one reply
 * path.
 */
#include "commands/import_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "commands/command_reply.h"
#include "commands/library_commands.h"

namespace lf {

namespace {

void reply_import(CommandCall& call, const Expected<ImportResult, std::string>& result) {
  if (!result) return call.reject(result.error());
  reply_record(call, *result);
}

}  // namespace

// The id generator captures nothing, so it does not depend on env staying alive.
ImportEnvironment import_environment(const CommandEnvironment& env) {
  return ImportEnvironment{.folders = env.folders, .store = env.store, .new_id = [] {
                             return uuid_hyphenated_text(random_uuid_v4());
                           }};
}

void import_files_command(const CommandContext& ctx, CommandCall& call) {
  auto paths = call.arg<std::vector<std::string>>("paths");
  // Undecodable paths reject the call before any import starts.
  if (!paths) return call.reject(std::move(paths).error());
  reply_import(call, import_files_blocking(*paths, import_environment(ctx.env)));
}

void scan_wallpaper_dir_command(const CommandContext& ctx, CommandCall& call) {
  reply_import(call, scan_wallpaper_dir_blocking(import_environment(ctx.env)));
}

}  // namespace lf
