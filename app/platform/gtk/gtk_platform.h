#pragma once

#include <memory>
#include <string>

#include "platform/platform_host.h"

namespace lf::platform::gtk {

// Initialises GTK on the calling (main) thread and builds the platform layer on it; fails when
// no display can be opened.
Expected<std::unique_ptr<PlatformHost>, std::string> make_gtk_platform(PlatformOptions options);

}  // namespace lf::platform::gtk
