#pragma once

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include "platform/dialogs.h"

namespace lf::platform::gtk {

// Each shows a modal dialog over `parent` (none: unparented) and returns at once; `done` gets
// the answer when the user has chosen.
//
// {title, multiple, directory, defaultPath, filters: [{name, extensions}]} -> a path, an array
// of paths (multiple) or null.
void show_open_dialog(GtkWindow* parent, const nlohmann::json& options, DialogAnswer done);
// {title, defaultPath, filters} -> a path or null.
void show_save_dialog(GtkWindow* parent, const nlohmann::json& options, DialogAnswer done);

// {message, title, kind: "info" | "warning" | "error"} -> null for Ok, else whether Yes / OK
// was chosen.
void show_message_dialog(GtkWindow* parent, const nlohmann::json& options, MessageButtons buttons,
                         DialogAnswer done);

}  // namespace lf::platform::gtk
