#pragma once

// The package import command. Its body runs as a task of the async runtime.

#include <string>
#include <utility>

#include "commands/command_call.h"
#include "commands/command_environment.h"
#include "commands/command_reply.h"
#include "model/config.h"
#include "model/wallpaper_item.h"

namespace lf {

// Unpacks the package at `lfp_path` into the library and puts the new item first in the
// stored library. Gives the configuration as written and the item; the package reader's error
// unchanged, or "保存壁纸库失败: {}" when the configuration cannot be stored (the unpacked
// files stay then).
CommandResult<std::pair<Config, WallpaperItem>> import_lfp_blocking(const CommandEnvironment& env,
                                                                    const std::string& lfp_path);

void import_lfp_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
