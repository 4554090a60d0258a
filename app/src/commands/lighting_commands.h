#pragma once

// The lighting test command: one colour sent once to the controller of the settings being
// edited. Runs as a task of the async runtime and blocks on the network there.

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

// Arguments "config" (the lighting settings) and "hexColor" (optional); answers the provider's
// success sentence as a JSON string, or rejects with the failed step's text.
void test_led_sync_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
