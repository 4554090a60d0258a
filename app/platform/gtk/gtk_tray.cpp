/*
 * Shows a tray icon with a menu through AppIndicator and reports clicks by entry id. Building
 * first asks the session bus whether a StatusNotifier watcher is running, then turns the entries
 * into GTK menu items that each carry their id. A click reaches on_activate, which reads the id
 * back and passes it to the stored callback.
 */
#include "platform/gtk/gtk_tray.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "platform/gtk/app_icon.h"
#include "platform/gtk/gobject_ptr.h"

namespace lf::platform::gtk {
namespace {

constexpr char kEntryIdKey[] = "lf-entry-id";

// Whether some panel shows StatusNotifier items.
bool status_notifier_host_present() {
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  // Asks only whether the watcher's bus name has an owner. A failed call, or no answer within 2000
  // ms, counts as no.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// Calls itself for submenus, passing the same handler and data down, so an item at any depth
// reports to the same tray.
GtkWidget* build_menu(const std::vector<TrayMenuEntry>& entries, GCallback on_activate,
                      gpointer data) {
  GtkWidget* menu = gtk_menu_new();
  for (const auto& entry : entries) {
    GtkWidget* item = nullptr;
    switch (entry.kind) {
      case TrayMenuEntry::Kind::Separator:
        item = gtk_separator_menu_item_new();
        break;
      case TrayMenuEntry::Kind::Submenu:
        item = gtk_menu_item_new_with_label(entry.label.c_str());
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item),
                                  build_menu(entry.children, on_activate, data));
        break;
      case TrayMenuEntry::Kind::Item:
        item = gtk_menu_item_new_with_label(entry.label.c_str());
        // The item keeps its own copy of the id and frees it when destroyed, so the entries need
        // not outlive the build.
        g_object_set_data_full(G_OBJECT(item), kEntryIdKey, g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item, "activate", on_activate, data);
        break;
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  // GTK 3 widgets start hidden. Each submenu has already been shown by its own call.
  gtk_widget_show_all(menu);
  return menu;
}

}  // namespace

GtkTray::~GtkTray() {
  if (indicator_) g_object_unref(indicator_);
}

bool GtkTray::build(const TraySpec& spec, std::function<void(const std::string&)> on_menu) {
  // A second build is refused while an indicator exists, which leaves the first menu and its
  // callback as they are.
  if (indicator_ || !status_notifier_host_present()) return false;
  on_menu_ = std::move(on_menu);
  AppIndicator* indicator = app_indicator_new(spec.id.c_str(), std::string(kAppIconName).c_str(),
                                              APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (!indicator) return false;
  if (const char* dir = uninstalled_icon_theme_dir())
    app_indicator_set_icon_theme_path(indicator, dir);
  // The tray's own address goes to the click handlers, so the tray must not go away while the menu
  // can still be used.
  GtkWidget* menu = build_menu(spec.menu, G_CALLBACK(on_activate), this);
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  // Stored only after everything is set up; from then on the destructor releases it and further
  // builds fail.
  indicator_ = indicator;
  return true;
}

void GtkTray::on_activate(void* item, void* data) {
  auto& self = *static_cast<GtkTray*>(data);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kEntryIdKey));
  if (id && self.on_menu_) self.on_menu_(id);
}

}  // namespace lf::platform::gtk
