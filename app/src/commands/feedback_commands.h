#pragma once

// The feedback dialog's commands: send a form, list what was sent, mark answers read. Each
// runs as a task of the async runtime and answers once.

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

// Answers the service's reply to the form, unchanged.
void submit_app_feedback_command(const CommandContext& ctx, CommandCall& call);
// Answers the list value of the service, unchanged.
void list_my_feedbacks_command(const CommandContext& ctx, CommandCall& call);
// Answers null once the service was reached.
void mark_feedback_read_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
