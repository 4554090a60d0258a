#pragma once

#include "platform/dialogs.h"

namespace lf::platform::gtk {

// The native GTK dialogs, modal over the parent's GTK window. Main thread.
class GtkDialogs final : public Dialogs {
 public:
  void open(Window& parent, const nlohmann::json& options, DialogAnswer answer) override;
  void save(Window& parent, const nlohmann::json& options, DialogAnswer answer) override;
  void message(Window& parent, const nlohmann::json& options, MessageButtons buttons,
               DialogAnswer answer) override;
};

}  // namespace lf::platform::gtk
