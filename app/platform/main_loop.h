#pragma once

#include <functional>

namespace lf::platform {

// The main thread's event loop.
class MainLoop {
 public:
  virtual ~MainLoop() = default;

  // Queues a task for the main thread; callable from any thread; returns at once. The task
  // never runs inside this call, also when it is made on the main thread.
  virtual void post(std::function<void()> task) = 0;
  // Makes run() return this status after the current task; callable from any thread.
  virtual void quit(int status) = 0;
  // Runs the loop on the calling (main) thread until quit(); returns the status given there.
  virtual int run() = 0;
  // Regular (shown in the task switcher) or accessory; a no-op where the desktop has no such
  // policy.
  virtual void set_accessory_policy(bool accessory) = 0;
};

}  // namespace lf::platform
