#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/main_loop.h"

namespace lf::platform::headless {

// A task queue standing in for the main loop: tests pump it, or run() serves it until quit().
class HeadlessMainLoop final : public MainLoop {
 public:
  void post(std::function<void()> task) override;
  void quit(int status) override;
  int run() override;
  void set_accessory_policy(bool accessory) override;

  // Runs the queued tasks, including those they queue, on the calling thread; returns how many.
  int run_pending();
  // Tasks queued and not yet run.
  std::size_t pending() const;
  std::optional<int> quit_status() const;
  std::optional<bool> accessory() const;

 private:
  std::optional<std::function<void()>> take_task();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::optional<int> quit_status_;
  std::optional<bool> accessory_;
};

}  // namespace lf::platform::headless
