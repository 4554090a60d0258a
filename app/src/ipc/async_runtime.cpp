/*
 * Runs queued tasks on a fixed set of threads. spawn adds to the queue under the mutex and wakes
 * one worker, which takes the front task and runs it through run_work with the lock released, so
 * an exception ends the task and not the thread.
 */
#include "ipc/async_runtime.h"

#include "startup/thread_name.h"

namespace lf {

std::string describe_current_exception() {
  try {
    // Rethrowing needs an exception being handled; outside a catch block it would terminate the
    // program.
    throw;
  } catch (const std::exception& error) {
    return std::string("task panicked: ") + error.what();
  } catch (...) {
    return "task panicked";
  }
}

AsyncRuntime::AsyncRuntime(std::size_t workers, PanicReporter report_panic)
    : report_panic_(std::move(report_panic)) {
  if (workers == 0) workers = 1;
  workers_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i)
    workers_.emplace_back([this] {
      set_thread_name("lf-async");
      work_loop();
    });
}

AsyncRuntime::~AsyncRuntime() {
  stop_.request_stop();
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a worker about to wait cannot miss the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_)
    worker.join();
}

void AsyncRuntime::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void AsyncRuntime::work_loop() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Testing the queue, not stopping_, lets queued tasks run before the worker leaves.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    (void)run_work(task);
  }
}

JoinError AsyncRuntime::report(std::string description) const {
  if (report_panic_) report_panic_(description);
  return JoinError{std::move(description)};
}

}  // namespace lf
