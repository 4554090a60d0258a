#pragma once

#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/window.h"

namespace lf::platform {

// The dialog's answer as a JSON value; called once, on the main thread, after the call that
// showed the dialog has returned.
using DialogAnswer = std::function<void(nlohmann::json answer)>;

enum class MessageButtons : std::uint8_t { Ok, YesNo, OkCancel };

// Modal dialogs over one of the window system's windows. Main thread; every call returns at
// once and answers when the user has chosen.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // {title, multiple, directory, defaultPath, filters: [{name, extensions}]} -> a path, an
  // array of paths (multiple), or null when cancelled.
  virtual void open(Window& parent, const nlohmann::json& options, DialogAnswer answer) = 0;
  // {title, defaultPath, filters} -> a path, or null when cancelled.
  virtual void save(Window& parent, const nlohmann::json& options, DialogAnswer answer) = 0;
  // {message, title, kind: "info" | "warning" | "error"} -> null for Ok, else whether Yes / OK
  // was chosen.
  virtual void message(Window& parent, const nlohmann::json& options, MessageButtons buttons,
                       DialogAnswer answer) = 0;
};

}  // namespace lf::platform
