#pragma once

// Sharing a library item with a phone on the local network: start_lan_push runs as a task of
// the async runtime, stop_lan_push on the thread that delivered its call.

#include <string_view>

#include "commands/command_call.h"
#include "commands/command_environment.h"
#include "commands/command_reply.h"
#include "model/command_replies.h"

namespace lf {

// Offers the item's file, else its thumbnail, else a package of it exported as
// "exports/{id}.lfp" in the library, through a new share server that replaces the running one.
CommandResult<LanPushSession> start_lan_push_blocking(const CommandEnvironment& env,
                                                      std::string_view wallpaper_id);

void start_lan_push_command(const CommandContext& ctx, CommandCall& call);
// Stops the running share server, if any; always answers null.
void stop_lan_push_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
