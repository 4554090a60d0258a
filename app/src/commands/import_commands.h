#pragma once

// Adding media to the library: files the user chose, and the files found in the library's own
// folders. Both run as tasks of the async runtime and answer with the import's result.

#include "commands/command_call.h"
#include "commands/command_environment.h"
#include "library/media_import.h"

namespace lf {

// The import work on the command environment's folders and store, with fresh UUID ids.
ImportEnvironment import_environment(const CommandEnvironment& env);

void import_files_command(const CommandContext& ctx, CommandCall& call);
void scan_wallpaper_dir_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
