/*
 * Starts GTK and then builds one object that owns the main loop, windows, tray, monitors, opener,
 * power probe and secret store. Callers reach them through the PlatformHost interface.
 */
#include "platform/gtk/gtk_platform.h"

#include <gtk/gtk.h>

#include "platform/gtk/app_icon.h"
#include "platform/gtk/gtk_main_loop.h"
#include "platform/gtk/gtk_monitors.h"
#include "platform/gtk/gtk_opener.h"
#include "platform/gtk/gtk_tray.h"
#include "platform/gtk/gtk_window_system.h"
#include "platform/linux/linux_power_probe.h"
#include "platform/linux/secret_service_store.h"

namespace lf::platform::gtk {
namespace {

class GtkPlatform final : public PlatformHost {
 public:
  explicit GtkPlatform(PlatformOptions options) : windows_(std::move(options.assets), opener_) {}
  Platform& platform() override { return platform_; }
  PowerProbe& power_probe() override { return power_; }
  SecretStore& secret_store() override { return secrets_; }

 private:
  // Members are built in this order and destroyed in reverse: opener_ must exist before windows_
  // receives it, and platform_ comes last because it is made from the others.
  GtkMainLoop loop_;
  GtkOpener opener_;
  GtkMonitors monitors_;
  GtkTray tray_;
  GtkWindowSystem windows_;
  linux_desktop::LinuxPowerProbe power_;
  linux_desktop::SecretServiceStore secrets_;
  Platform platform_{loop_, windows_, tray_, monitors_, opener_};
};

}  // namespace

Expected<std::unique_ptr<PlatformHost>, std::string> make_gtk_platform(PlatformOptions options) {
  // The program name is set before GTK starts, because GDK derives the default X11 window class
  // from it at that point.
  g_set_prgname("lumiframe");
  g_set_application_name("Lumiframe");
  if (!gtk_init_check(nullptr, nullptr)) {
    return unexpected(std::string("cannot open the display"));
  }
  // Needs the default icon theme, which is tied to a screen, so it comes after the display has
  // opened.
  use_app_icon();
  return std::unique_ptr<PlatformHost>(std::make_unique<GtkPlatform>(std::move(options)));
}

}  // namespace lf::platform::gtk
