#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lf::platform {

struct TrayMenuEntry {
  enum class Kind { Item, Submenu, Separator } kind = Kind::Item;
  std::string id;
  std::string label;
  std::vector<TrayMenuEntry> children;  // Submenu
};

struct TraySpec {
  std::string id;
  std::string tooltip;
  std::vector<TrayMenuEntry> menu;
};

class Tray {
 public:
  virtual ~Tray() = default;
  // Builds the tray icon with its menu; false when the desktop offers no tray. Menu events run
  // on the main thread with the entry's id.
  virtual bool build(const TraySpec& spec, std::function<void(const std::string&)> on_menu) = 0;
};

}  // namespace lf::platform
