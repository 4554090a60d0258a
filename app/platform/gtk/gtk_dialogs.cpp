#include "platform/gtk/gtk_dialogs.h"

#include <utility>

#include "platform/gtk/gtk_web_window.h"
#include "platform/gtk/native_dialogs.h"

namespace lf::platform::gtk {
namespace {

// Every window of the GTK window system is a GtkWebWindow; any other gets an unparented dialog.
GtkWindow* gtk_window_of(Window& window) {
  auto* web_window = dynamic_cast<GtkWebWindow*>(&window);
  return web_window ? web_window->gtk_window() : nullptr;
}

}  // namespace

void GtkDialogs::open(Window& parent, const nlohmann::json& options, DialogAnswer answer) {
  show_open_dialog(gtk_window_of(parent), options, std::move(answer));
}

void GtkDialogs::save(Window& parent, const nlohmann::json& options, DialogAnswer answer) {
  show_save_dialog(gtk_window_of(parent), options, std::move(answer));
}

void GtkDialogs::message(Window& parent, const nlohmann::json& options, MessageButtons buttons,
                         DialogAnswer answer) {
  show_message_dialog(gtk_window_of(parent), options, buttons, std::move(answer));
}

}  // namespace lf::platform::gtk
