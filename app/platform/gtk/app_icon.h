#pragma once

#include <string_view>

namespace lf::platform::gtk {

// The icon-theme name of the application icon (data/cn.oxta.lumiframe.svg).
inline constexpr std::string_view kAppIconName = "cn.oxta.lumiframe";

// The folder holding the icon in an icon-theme layout when the program runs from its build tree
// (installed, the icon sits in the system's theme); none when it does not exist.
const char* uninstalled_icon_theme_dir();

// Makes the icon the default of every window, finding it in the build tree when not installed.
// Main thread, after gtk_init.
void use_app_icon();

}  // namespace lf::platform::gtk
