/*
 * Keeps posted tasks in a queue until run_pending drains it on the caller's thread; one mutex
 * guards the queue, the quit status and the accessory flag. Quitting only records the status: it
 * neither drops queued tasks nor stops a drain.
 */
#include "platform/headless/headless_main_loop.h"

#include <utility>

namespace lf::platform {

void HeadlessMainLoop::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

void HeadlessMainLoop::quit(int status) {
  std::lock_guard lock(mutex_);
  quit_status_ = status;
}

void HeadlessMainLoop::set_accessory_policy(bool accessory) {
  std::lock_guard lock(mutex_);
  accessory_ = accessory;
}

std::size_t HeadlessMainLoop::run_pending() {
  std::size_t ran = 0;
  while (true) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return ran;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs with the mutex released, because a task may call post or quit, which lock it again.
    task();
    ++ran;
  }
}

std::size_t HeadlessMainLoop::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

std::optional<int> HeadlessMainLoop::quit_status() const {
  std::lock_guard lock(mutex_);
  return quit_status_;
}

bool HeadlessMainLoop::accessory() const {
  std::lock_guard lock(mutex_);
  return accessory_;
}

}  // namespace lf::platform
