#pragma once

#include <memory>

#include "platform/platform.h"

namespace lf {

struct AppContext;
struct CommandEnvironment;
struct HostStateHandle;
class SurfaceEngine;

// The application handle: everything a command, the tray handler or the
// watcher needs to reach windows, the shared host state and the engine. Cheap to copy.
struct AppHandle {
  platform::Platform* platform = nullptr;
  const AppContext* context = nullptr;
  std::shared_ptr<HostStateHandle> host;  // none until start-up has created it
  SurfaceEngine* engine = nullptr;        // runs refresh passes on the main thread
  // What the IPC commands work on; invoke_handler needs it.
  const CommandEnvironment* commands = nullptr;
};

}  // namespace lf
