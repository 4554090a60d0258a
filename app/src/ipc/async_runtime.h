#pragma once

// The runtime of the long commands: a fixed set of worker threads taking detached tasks in the
// order they were spawned.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "util/expected.h"

namespace lf {

// A work that did not complete: it threw. The description names what it threw.
struct JoinError {
  std::string description;
};

// The description of the exception being handled, e.g. "task panicked: disk on fire".
std::string describe_current_exception();

class AsyncRuntime {
 public:
  // Told about every exception a task or a work lets escape, before it is turned into a join
  // failure; runs on the worker thread. The crash reporter goes here.
  using PanicReporter = std::function<void(const std::string& description)>;

  explicit AsyncRuntime(std::size_t workers, PanicReporter report_panic = {});
  // Requests a stop, lets the workers finish the tasks already queued, then joins them.
  ~AsyncRuntime();
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  // Queues a detached task; callable from any thread, returns at once. Tasks start in spawn
  // order, up to one per worker at a time. A task that throws is reported and dropped.
  void spawn(std::function<void()> task);

  // Stopped when the runtime begins to shut down; long tasks (downloads) watch it so that
  // quitting does not wait for them.
  std::stop_token stop_token() const { return stop_.get_token(); }

  // Runs a task's work on the calling thread: its value, or the join failure when it throws
  // (reported first).
  template <class Work>
  auto run_work(Work&& work) -> Expected<std::invoke_result_t<Work>, JoinError> {
    using R = std::invoke_result_t<Work>;
    try {
      if constexpr (std::is_void_v<R>) {
        std::forward<Work>(work)();
        return {};
      } else {
        return std::forward<Work>(work)();
      }
    } catch (...) {
      return unexpected(report(describe_current_exception()));
    }
  }

 private:
  void work_loop();
  JoinError report(std::string description) const;

  PanicReporter report_panic_;
  std::stop_source stop_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace lf
