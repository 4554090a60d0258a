/*
 * Starts the program on the GTK platform and returns run's exit status.
 */
#include "platform/gtk/gtk_platform.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  return lf::run(argc, argv, {.make_platform = lf::platform::gtk::make_gtk_platform});
}
