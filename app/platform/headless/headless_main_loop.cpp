/*
 * Runs posted tasks in first-in, first-out order, either blocking in run() or drained by
 * run_pending(). One mutex guards the queue, the quit status and the accessory flag, and a
 * condition variable wakes run() when a task or a quit arrives.
 */
#include "platform/headless/headless_main_loop.h"

#include <utility>

namespace lf::platform::headless {

void HeadlessMainLoop::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  wake_.notify_all();
}

void HeadlessMainLoop::quit(int status) {
  std::lock_guard lock(mutex_);
  // The first status wins: quit(1) followed by quit(0) still ends run() with 1.
  if (!quit_status_) quit_status_ = status;
  wake_.notify_all();
}

int HeadlessMainLoop::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_status_ || !tasks_.empty(); });
      // Quitting goes before queued tasks, which stay in the queue unrun.
      if (quit_status_) return *quit_status_;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Called with the lock released, since a task may itself post or quit and the mutex is not
    // recursive.
    task();
  }
}

void HeadlessMainLoop::set_accessory_policy(bool accessory) {
  std::lock_guard lock(mutex_);
  accessory_ = accessory;
}

std::optional<std::function<void()>> HeadlessMainLoop::take_task() {
  std::lock_guard lock(mutex_);
  if (tasks_.empty()) return std::nullopt;
  auto task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

// Takes one task per turn, so tasks queued by a running one are run and counted too. It does not
// look at the quit status.
int HeadlessMainLoop::run_pending() {
  int count = 0;
  while (auto task = take_task()) {
    (*task)();
    ++count;
  }
  return count;
}

std::optional<int> HeadlessMainLoop::quit_status() const {
  std::lock_guard lock(mutex_);
  return quit_status_;
}

std::optional<bool> HeadlessMainLoop::accessory() const {
  std::lock_guard lock(mutex_);
  return accessory_;
}

std::size_t HeadlessMainLoop::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

}  // namespace lf::platform::headless
