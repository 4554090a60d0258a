#pragma once

#include <glib.h>

#include <functional>
#include <mutex>
#include <optional>

#include "platform/main_loop.h"

namespace lf::platform::gtk {

// Queues a task on the default main context; any thread, also while no loop object exists.
void post_to_main_thread(std::function<void()> task);

// The GLib main loop of the default context, which GTK and WebKitGTK dispatch from.
class GtkMainLoop final : public MainLoop {
 public:
  GtkMainLoop();
  GtkMainLoop(const GtkMainLoop&) = delete;
  GtkMainLoop& operator=(const GtkMainLoop&) = delete;
  ~GtkMainLoop() override;

  void post(std::function<void()> task) override { post_to_main_thread(std::move(task)); }
  void quit(int status) override;
  int run() override;
  // X11 has no counterpart of an accessory policy.
  void set_accessory_policy(bool) override {}

 private:
  GMainLoop* loop_;
  std::mutex mutex_;
  std::optional<int> status_;
};

}  // namespace lf::platform::gtk
