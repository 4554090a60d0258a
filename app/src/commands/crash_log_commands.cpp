/*
 * Answers crash-report requests by resolving the crash folder from the environment on each call
 * and handing the listing or deletion count straight to the reply.
 */
#include "commands/crash_log_commands.h"

#include "commands/command_reply.h"
#include "json/codec.h"
#include "startup/crash_reporter.h"
#include "store/folders.h"

namespace lf {

void list_crash_logs_command(const CommandContext& ctx, CommandCall& call) {
  reply_record(call, list_crash_logs(crash_dir(ctx.env.folders)));
}

void clear_crash_logs_command(const CommandContext& ctx, CommandCall& call) {
  reply_number(call, clear_crash_logs(crash_dir(ctx.env.folders)));
}

}  // namespace lf
