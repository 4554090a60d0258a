#pragma once

#include <gtk/gtk.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/ipc_call.h"

namespace lf::platform::gtk {

// Called once with the dialog's answer (JSON text) when the user has chosen; main thread.
using DialogDone = std::function<void(IpcReply)>;

// {title, multiple, directory, defaultPath, filters: [{name, extensions}]} -> a path, an array
// of paths (multiple) or null.
void show_open_dialog(GtkWindow* parent, const nlohmann::json& options, DialogDone done);
// {title, defaultPath, filters} -> a path or null.
void show_save_dialog(GtkWindow* parent, const nlohmann::json& options, DialogDone done);

enum class MessageButtons { Ok, YesNo, OkCancel };
// {message, title, kind: "info" | "warning" | "error"} -> null for Ok, else whether Yes / OK
// was chosen.
void show_message_dialog(GtkWindow* parent, const nlohmann::json& options, MessageButtons buttons,
                         DialogDone done);

}  // namespace lf::platform::gtk
