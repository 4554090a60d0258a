#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/main_loop.h"

namespace lf::platform {

// A main loop without a display: posted tasks wait in a queue until the owner runs them.
class HeadlessMainLoop final : public MainLoop {
 public:
  void post(std::function<void()> task) override;
  void quit(int status) override;
  void set_accessory_policy(bool accessory) override;

  // Runs queued tasks on the calling thread, in posting order, including those they post,
  // until the queue is empty; gives how many ran.
  std::size_t run_pending();
  std::size_t pending() const;
  std::optional<int> quit_status() const;
  bool accessory() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::optional<int> quit_status_;
  bool accessory_ = false;
};

}  // namespace lf::platform
