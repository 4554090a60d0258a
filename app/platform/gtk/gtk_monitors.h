#pragma once

#include "platform/monitors.h"

namespace lf::platform::gtk {

// The monitors of the default GDK display. Main thread.
class GtkMonitors final : public Monitors {
 public:
  std::vector<Display> list() override;
};

}  // namespace lf::platform::gtk
