#pragma once

// Commands on library media: video variants, the lock-screen picture and the library health
// report. Each runs as a task of the async runtime.

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

void transcode_variant_command(const CommandContext& ctx, CommandCall& call);
// Always rejected on this platform, with the text the work ends with.
void sync_lockscreen_wallpaper_command(const CommandContext& ctx, CommandCall& call);
// Reads the library on the task's thread, then checks it; never fails by itself.
void check_library_health_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
