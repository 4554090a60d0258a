#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/ipc_call.h"

namespace lf {

// The one thread that runs command calls, one at a time in arrival order, off the main thread.
class IpcWorker {
 public:
  // Hands a call to its command; false when no command has that name (the call is untouched).
  using Dispatch = std::function<bool(platform::IpcCall&)>;

  explicit IpcWorker(Dispatch dispatch);
  IpcWorker(const IpcWorker&) = delete;
  IpcWorker& operator=(const IpcWorker&) = delete;
  // Finishes the call in progress, answers the queued ones as refused, and joins the thread.
  ~IpcWorker();

  // Any thread; returns at once.
  void submit(platform::IpcCall call);

 private:
  void work();
  void run_one(platform::IpcCall& call);

  Dispatch dispatch_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<platform::IpcCall> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace lf
