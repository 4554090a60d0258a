#pragma once

// The long commands. Each body runs as a task of the async runtime, never on the thread that
// delivered the call: it reads its arguments, runs its blocking work and answers once. A work
// that throws is answered by the dispatcher with the join text of the command's table entry.

#include <vector>

#include "commands/command_call.h"
#include "commands/command_environment.h"
#include "model/command_replies.h"

namespace lf {

// This platform reports no running applications and no playing media.
std::vector<RunningApp> list_running_apps_blocking();
NowPlaying media_now_playing_blocking();

void get_wallpaper_storage_info_command(const CommandContext& ctx, CommandCall& call);
// A successful move asks for a refresh of the wallpaper surfaces before it answers.
void set_wallpaper_dir_command(const CommandContext& ctx, CommandCall& call);
void export_lfp_command(const CommandContext& ctx, CommandCall& call);
void extract_wallpaper_accent_color_command(const CommandContext& ctx, CommandCall& call);
void list_running_apps_command(const CommandContext& ctx, CommandCall& call);
void media_now_playing_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
