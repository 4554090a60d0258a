#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ipc_call.h"
#include "platform/window.h"

namespace lf::platform {

// Windows, webviews and page events. Main thread only, except where a comment says otherwise.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The window stays owned by the window system; the pointer lives as long as the window.
  // None when the label is empty or already taken.
  virtual Window* create_window(const WindowSpec& spec) = 0;
  virtual Window* find_window(const std::string& label) = 0;
  virtual std::vector<Window*> windows() = 0;

  // Delivers an application event to every page that listens for it; payload_json must be JSON
  // text (anything else is dropped).
  virtual void emit_event(const std::string& event, const std::string& payload_json) = 0;

  // Command calls from pages; the handler runs on a thread of the window system and must
  // return quickly (it hands the call on). The window system answers its own calls (dialogs,
  // links, closing a window) itself; without a handler every other call is "not found".
  virtual void set_ipc_handler(IpcHandler handler) = 0;
  // Close requests of a window: return true to let the window close.
  virtual void set_close_handler(std::function<bool(Window&)> handler) = 0;
};

}  // namespace lf::platform
