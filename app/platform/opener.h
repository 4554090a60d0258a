#pragma once

#include <string>

#include "util/expected.h"

namespace lf::platform {

// Callable from any thread; each call may block briefly (process start, D-Bus round trip).
class Opener {
 public:
  virtual ~Opener() = default;
  // Opens a URI or a file path with the desktop's default handler; the error text on failure.
  virtual Expected<void, std::string> open(const std::string& uri_or_path) = 0;
  // Shows a file selected in the file manager, else opens its folder.
  virtual Expected<void, std::string> reveal(const std::string& path) = 0;
};

}  // namespace lf::platform
