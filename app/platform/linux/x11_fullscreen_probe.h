#pragma once

#include <memory>
#include <optional>
#include <string>

namespace lf::platform::linux_desktop {

// Tells whether the window manager's active window is full-screen over the primary monitor,
// through an X connection of its own (never the toolkit's). The connection is opened on the
// first call, once, on the calling thread, and used only by it; X errors on it (a window gone
// between two requests) are swallowed, never fatal.
class X11FullscreenProbe {
 public:
  // `display_name` as XOpenDisplay takes it; none means $DISPLAY.
  explicit X11FullscreenProbe(std::optional<std::string> display_name = std::nullopt);
  ~X11FullscreenProbe();
  X11FullscreenProbe(const X11FullscreenProbe&) = delete;
  X11FullscreenProbe& operator=(const X11FullscreenProbe&) = delete;

  // False without a display, without an active window, or when anything cannot be read.
  bool main_display_captured();

 private:
  struct Connection;

  std::optional<std::string> display_name_;
  bool opened_ = false;
  std::unique_ptr<Connection> connection_;
};

}  // namespace lf::platform::linux_desktop
