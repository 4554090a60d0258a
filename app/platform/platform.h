#pragma once

#include "platform/main_loop.h"
#include "platform/monitors.h"
#include "platform/opener.h"
#include "platform/tray.h"
#include "platform/window_system.h"

namespace lf::platform {

// The desktop services the application runs on: the GTK implementation or the headless twin.
struct Platform {
  MainLoop& loop;
  WindowSystem& windows;
  Tray& tray;
  Monitors& monitors;
  Opener& opener;
};

}  // namespace lf::platform
