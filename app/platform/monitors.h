#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace lf::platform {

struct Display {
  std::string name;  // may be empty
  Rect bounds;       // physical pixels
  double scale = 1.0;
  bool primary = false;
};

class Monitors {
 public:
  virtual ~Monitors() = default;
  // In the order the display server enumerates them; empty when it can't tell. Main thread.
  virtual std::vector<Display> list() = 0;
};

}  // namespace lf::platform
