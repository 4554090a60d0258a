#pragma once

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

// set_autostart: writes or removes the autostart entry and records the choice in the settings.
void set_autostart_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
