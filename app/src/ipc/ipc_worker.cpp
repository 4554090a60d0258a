/*
 * Runs command calls one by one on its own thread: submit queues a call and wakes work, which
 * takes the oldest one off and hands it to run_one. The mutex guards the queue and the stop flag,
 * and is released before a call is dispatched or answered. Once the flag is set, submit refuses a
 * call on its caller's thread.
 */
#include "ipc/ipc_worker.h"

#include <pthread.h>

#include <utility>

#include "startup/thread_name.h"

namespace lf {

// The thread is the last member declared, so the queue, mutex and flag exist before work can touch
// them.
IpcWorker::IpcWorker(Dispatch dispatch)
    : dispatch_(std::move(dispatch)), thread_([this] { work(); }) {}

IpcWorker::~IpcWorker() {
  std::deque<platform::IpcCall> left;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    left.swap(queue_);
  }
  wake_.notify_one();
  thread_.join();
  for (auto& call : left) {
    call.reply({.ok = false, .json_text = "the program is shutting down"});
  }
}

void IpcWorker::submit(platform::IpcCall call) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queue_.push_back(std::move(call));
      wake_.notify_one();
      return;
    }
  }
  call.reply({.ok = false, .json_text = "the program is shutting down"});
}

void IpcWorker::work() {
  pthread_setname_np(pthread_self(), "lf-ipc");
  set_thread_name("lf-ipc");
  for (;;) {
    platform::IpcCall call;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      call = std::move(queue_.front());
      queue_.pop_front();
    }
    run_one(call);
  }
}

void IpcWorker::run_one(platform::IpcCall& call) {
  if (!dispatch_(call)) {
    // An unclaimed call with a malformed payload is told about the payload, not the name.
    const bool is_json = platform::parse_json_text(call.payload);
    call.reply({.ok = false,
                .json_text = is_json ? "Command " + call.command + " not found"
                                     : std::string(platform::kNotJsonText)});
  }
}

}  // namespace lf
