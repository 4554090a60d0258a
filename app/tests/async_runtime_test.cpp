/*
 * Checks the worker pool behind the asynchronous commands: task order, stopping, running side by
 * side, and what becomes of exceptions. Several tests keep the runtime in an inner scope because
 * its destructor finishes the queue and ends the workers; after the closing brace, what the tasks
 * wrote can be read without a lock. Where a test must know that a task has begun, it waits on
 * Arrivals before going on.
 */
#include "ipc/async_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace lf {
namespace {

// Counts arrivals and lets a test wait for a number of them, failing instead of hanging.
class Arrivals {
 public:
  void arrive() {
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  bool wait_for(int count) {
    std::unique_lock lock(mutex_);
    // The condition is checked before waiting too, so arrivals that came earlier count; after 20
    // seconds the result is false.
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

TEST(AsyncRuntime, OneWorkerRunsTasksInSpawnOrder) {
  std::vector<int> order;  // only the one worker writes it
  {
    AsyncRuntime runtime(1);
    for (int i = 0; i < 50; ++i)
      runtime.spawn([&order, i] { order.push_back(i); });
  }  // the destructor lets the queue drain
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(order[i], i);
}

TEST(AsyncRuntime, ShuttingDownStopsTheTokenARunningTaskWatches) {
  Arrivals started;
  std::atomic<bool> saw_stop = false;
  {
    AsyncRuntime runtime(1);
    const std::stop_token stop = runtime.stop_token();
    EXPECT_FALSE(stop.stop_requested());
    runtime.spawn([&, stop] {
      started.arrive();
      // The deadline ends the task even if the stop never comes, so a failure shows in saw_stop
      // and not as a hang.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      saw_stop = stop.stop_requested();
    });
    // Makes sure the task is already running when the runtime is destroyed, which is the case
    // under test.
    ASSERT_TRUE(started.wait_for(1));
  }  // would wait the task's whole 20 s if the token were not stopped
  EXPECT_TRUE(saw_stop);
}

TEST(AsyncRuntime, EveryWorkerTakesATaskAtOnce) {
  constexpr int kWorkers = 3;
  AsyncRuntime runtime(kWorkers);
  Arrivals started;
  std::mutex gate_mutex;
  std::condition_variable gate;
  bool open = false;
  // Each task stays at the gate after arriving, so a third arrival needs three workers holding a
  // task at once; two workers would time out.
  for (int i = 0; i < kWorkers; ++i) {
    runtime.spawn([&] {
      started.arrive();
      std::unique_lock lock(gate_mutex);
      gate.wait(lock, [&] { return open; });
    });
  }
  // Not an ASSERT: leaving here would keep the gate shut, and the runtime's destructor would wait
  // for the blocked tasks forever.
  EXPECT_TRUE(started.wait_for(kWorkers)) << "the tasks run side by side";
  {
    std::lock_guard lock(gate_mutex);
    // Set under the lock, so a task cannot check the flag, miss the notification and then sleep
    // on.
    open = true;
  }
  gate.notify_all();
}

TEST(AsyncRuntime, AThrowingTaskIsReportedAndTheWorkerGoesOn) {
  std::vector<std::string> reports;
  Arrivals after;
  {
    AsyncRuntime runtime(1, [&](const std::string& d) { reports.push_back(d); });
    runtime.spawn([] { throw std::runtime_error("boom"); });
    // A thrown value that is not a std::exception has no message, so its report is the bare "task
    // panicked".
    runtime.spawn([] { throw 42; });
    // Runs on the same single worker, so its arrival shows that the two throws did not end that
    // thread.
    runtime.spawn([&] { after.arrive(); });
    EXPECT_TRUE(after.wait_for(1));
  }
  EXPECT_EQ(reports, (std::vector<std::string>{"task panicked: boom", "task panicked"}));
}

TEST(AsyncRuntime, RunWorkGivesTheValueOrTheJoinFailure) {
  AsyncRuntime runtime(1);
  auto value = runtime.run_work([] { return std::string("done"); });
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "done");

  // The body only throws, so the return type is spelled out to give the result a value type.
  auto failed = runtime.run_work([]() -> int { throw std::logic_error("bad state"); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().description, "task panicked: bad state");

  // Work that returns nothing still reports success through the same kind of result.
  EXPECT_TRUE(runtime.run_work([] {}));
}

}  // namespace
}  // namespace lf
