#pragma once

#include <functional>
#include <string>

#include "platform/tray.h"

namespace lf::platform::gtk {

// A StatusNotifier item through ayatana-appindicator. Main thread.
class GtkTray final : public Tray {
 public:
  GtkTray() = default;
  GtkTray(const GtkTray&) = delete;
  GtkTray& operator=(const GtkTray&) = delete;
  ~GtkTray() override;

  // False when no StatusNotifier host runs on the session bus, or when already built.
  bool build(const TraySpec& spec, std::function<void(const std::string&)> on_menu) override;

 private:
  static void on_activate(void* item, void* data);

  void* indicator_ = nullptr;  // AppIndicator*, kept out of this header
  std::function<void(const std::string&)> on_menu_;
};

}  // namespace lf::platform::gtk
