#pragma once

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

// list_crash_logs: the reports of the crash folder, newest first within a role.
void list_crash_logs_command(const CommandContext& ctx, CommandCall& call);
// clear_crash_logs: deletes them; replies how many were deleted.
void clear_crash_logs_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
