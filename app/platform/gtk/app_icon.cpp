/*
 * Finds the application icon by its theme name and makes it the default for windows, first adding
 * the build tree's icon folder to GTK's search path when that folder exists.
 */
#include "platform/gtk/app_icon.h"

#include <gtk/gtk.h>

#include <string>

namespace lf::platform::gtk {

const char* uninstalled_icon_theme_dir() {
#ifdef LF_BUILD_ICON_THEME_DIR
  if (g_file_test(LF_BUILD_ICON_THEME_DIR, G_FILE_TEST_IS_DIR)) return LF_BUILD_ICON_THEME_DIR;
#endif
  return nullptr;
}

void use_app_icon() {
  if (const char* dir = uninstalled_icon_theme_dir()) {
    gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), dir);
  }
  gtk_window_set_default_icon_name(std::string(kAppIconName).c_str());
}

}  // namespace lf::platform::gtk
