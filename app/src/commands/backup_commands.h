#pragma once

// Configuration backups as commands: written to and restored from a file the user chose. Both
// run on the thread that delivered the call.

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

void export_config_backup_command(const CommandContext& ctx, CommandCall& call);
void import_config_backup_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
