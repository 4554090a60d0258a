/*
 * Lists the monitors of the default GDK display, converting GDK's scaled geometry to device
 * pixels; without a display the list is empty.
 */
#include "platform/gtk/gtk_monitors.h"

#include <gdk/gdk.h>

#include <algorithm>

namespace lf::platform::gtk {

std::vector<Display> GtkMonitors::list() {
  std::vector<Display> displays;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return displays;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);  // application pixels
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    const char* model = gdk_monitor_get_model(monitor);
    // Position and size are both multiplied by the integer scale: at scale 2, an area at x 1920
    // measuring 1280 by 720 becomes x 3840 and 2560 by 1440.
    displays.push_back({
        .name = model ? model : "",
        .bounds = {.x = area.x * scale,
                   .y = area.y * scale,
                   .width = static_cast<std::uint32_t>(std::max(0, area.width * scale)),
                   .height = static_cast<std::uint32_t>(std::max(0, area.height * scale))},
        .scale = static_cast<double>(scale),
        .primary = gdk_monitor_is_primary(monitor) == TRUE,
    });
  }
  return displays;
}

}  // namespace lf::platform::gtk
