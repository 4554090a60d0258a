#include "platform/gtk/gtk_main_loop.h"

#include <memory>
#include <utility>

namespace lf::platform::gtk {
namespace {

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void post_to_main_thread(std::function<void()> task) {
  // An idle source is always queued, so a task never runs inside the call that posts it.
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, owned.release(), delete_task);
}

GtkMainLoop::GtkMainLoop() : loop_(g_main_loop_new(nullptr, FALSE)) {}

GtkMainLoop::~GtkMainLoop() {
  g_main_loop_unref(loop_);
}

void GtkMainLoop::quit(int status) {
  {
    std::lock_guard lock(mutex_);
    if (!status_) status_ = status;
  }
  // Posted, so that a quit asked for before run() still ends the loop once it runs.
  std::shared_ptr<GMainLoop> loop(g_main_loop_ref(loop_), g_main_loop_unref);
  post_to_main_thread([loop] { g_main_loop_quit(loop.get()); });
}

int GtkMainLoop::run() {
  g_main_loop_run(loop_);
  std::lock_guard lock(mutex_);
  return status_.value_or(0);
}

}  // namespace lf::platform::gtk
