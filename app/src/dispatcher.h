#pragma once

#include "app_handle.h"
#include "platform/ipc_call.h"

namespace lf {

// Hands one call to its command, which answers it exactly once (possibly later, from another
// thread). False when no command has that name: the call is untouched and the caller answers it
// with "Command {} not found".
bool invoke_handler(const AppHandle& app, platform::IpcCall& call);

}  // namespace lf
