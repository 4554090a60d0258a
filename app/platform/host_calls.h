#pragma once

// The calls a page makes to the window system itself ("host:dialog_open", "host:open_link",
// "host:close_window", ...): every backend answers them from one table, and the command
// dispatcher never sees them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/ipc_call.h"
#include "platform/opener.h"
#include "platform/window.h"

namespace lf::platform {

inline constexpr std::string_view kHostCallPrefix = "host:";

bool is_host_call(std::string_view command);

// What the host calls act through; each window system gives its own.
struct HostServices {
  Dialogs& dialogs;
  Opener& opener;
  // Asks the window with this label to close as its close button does, on a later turn of the
  // main loop, so that the call's reply goes out first.
  std::function<void(const std::string& label)> close_later;
};

// The window whose page made the call.
struct HostCaller {
  Window& window;
  WindowKind kind;
};

// Answers one host call; the caller is none when no window of ours made it. Only the main
// window's pages may make them ("{command} is not available in this window"); a name the
// table does not hold is "Command {command} not found". Dialogs answer when the user has
// chosen; open_link opens only http, https, mailto and tel links; close_window replies null,
// then closes. Main thread.
void answer_host_call(IpcCall call, std::optional<HostCaller> caller, const HostServices& services);

}  // namespace lf::platform
