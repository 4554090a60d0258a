#pragma once

// The Updates card's two commands: the check of a release channel and the verified download
// of its installer, which is opened afterwards only when the caller asks for it.

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

void check_for_update_command(const CommandContext& ctx, CommandCall& call);
void download_and_verify_update_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
