#pragma once

#include "app_handle.h"
#include "ipc/command_table.h"
#include "platform/ipc_call.h"

namespace lf {

// Hands one call to its command, which answers it exactly once (possibly later, from another
// thread). False when no command has that name, or the command has no body yet: the call is
// untouched and the caller answers it with "Command {} not found". The handle's command
// environment must be set.
bool invoke_handler(const AppHandle& app, platform::IpcCall& call);

// Runs the call as the entry, which has a body, says: inline and synchronous entries answer before
// this returns; an asynchronous one is spawned on the environment's runtime and answers from there.
// Takes over the call.
void run_command(const AppHandle& app, const CommandEntry& entry, platform::IpcCall& call);

}  // namespace lf
