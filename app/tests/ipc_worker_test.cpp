/*
 * Tests the worker that takes IPC calls from one thread and runs them in turn on another. Each
 * call carries a reply callback that files its answer in a shared Replies collector, and the tests
 * wait on that collector before judging order, overlap and the number of answers. The collector
 * must outlive the worker, because replies can arrive until the worker is gone.
 */
#include "ipc/ipc_worker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

using namespace std::chrono_literals;
using platform::IpcCall;
using platform::IpcReply;

// Every reply of every call, by command name.
class Replies {
 public:
  // The callback holds a plain pointer to this collector and its own copy of the name, so it may
  // run on another thread after the call object is gone, but not after the collector is.
  std::function<void(IpcReply)> for_call(const std::string& command) {
    return [this, command](IpcReply reply) {
      std::lock_guard lock(mutex_);
      replies_[command].push_back(std::move(reply));
      changed_.notify_all();
    };
  }
  // Waits for at least count replies, so a surplus does not block it. After three seconds it
  // returns false, which lets a lost reply fail the test instead of hanging it.
  bool wait_for_total(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 3s, [&] { return total() >= count; });
  }
  std::map<std::string, std::vector<IpcReply>> all() {
    std::lock_guard lock(mutex_);
    return replies_;
  }

 private:
  // Takes no lock itself: the caller must hold mutex_, as the wait predicate does. Locking here
  // would deadlock.
  std::size_t total() const {
    std::size_t n = 0;
    for (const auto& [name, list] : replies_)
      n += list.size();
    return n;
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::vector<IpcReply>> replies_;
};

IpcCall call_of(const std::string& command, Replies& replies) {
  IpcCall call;
  call.command = command;
  call.payload = nlohmann::json::object();
  call.reply = replies.for_call(command);
  return call;
}

TEST(IpcWorkerTest, RunsCallsOneAtATimeInArrivalOrderOffTheCallingThread) {
  std::mutex mutex;
  std::vector<std::string> order;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> on_caller_thread{false};
  const auto caller = std::this_thread::get_id();
  Replies replies;
  {
    IpcWorker worker([&](IpcCall& call) {
      // fetch_add returns the value before the increment, so anything but zero means another
      // dispatch is still inside.
      if (running.fetch_add(1) != 0) overlapped = true;
      if (std::this_thread::get_id() == caller) on_caller_thread = true;
      std::this_thread::sleep_for(1ms);
      {
        std::lock_guard lock(mutex);
        order.push_back(call.command);
      }
      running.fetch_sub(1);
      call.reply({.ok = true, .json_text = "null"});
      return true;
    });
    for (int i = 0; i < 50; ++i)
      worker.submit(call_of("c" + std::to_string(i), replies));
    ASSERT_TRUE(replies.wait_for_total(50));
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 50; ++i)
    expected.push_back("c" + std::to_string(i));
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(on_caller_thread);
}

TEST(IpcWorkerTest, EveryCallGetsExactlyOneReply) {
  Replies replies;
  {
    IpcWorker worker([](IpcCall& call) {
      if (call.command == "known") {
        call.reply({.ok = true, .json_text = "1"});
        return true;
      }
      if (call.command == "later") {
        // Answered from another thread after the dispatch returned, as async commands are.
        std::thread([reply = call.reply] {
          std::this_thread::sleep_for(20ms);
          reply({.ok = true, .json_text = "2"});
        }).detach();
        return true;
      }
      // Returning false without replying marks the command as unknown, and the worker then sends
      // the "not found" answer itself.
      return false;
    });
    worker.submit(call_of("known", replies));
    worker.submit(call_of("nope", replies));
    worker.submit(call_of("later", replies));
    ASSERT_TRUE(replies.wait_for_total(3));
    std::this_thread::sleep_for(50ms);  // room for a wrong second reply
  }
  const auto all = replies.all();
  ASSERT_EQ(all.at("known").size(), 1u);
  EXPECT_EQ(all.at("known")[0].json_text, "1");
  ASSERT_EQ(all.at("later").size(), 1u);
  EXPECT_EQ(all.at("later")[0].json_text, "2");
  ASSERT_EQ(all.at("nope").size(), 1u);
  EXPECT_FALSE(all.at("nope")[0].ok);
  EXPECT_EQ(all.at("nope")[0].json_text, "Command nope not found");
}

TEST(IpcWorkerTest, CallsStillQueuedAtShutdownAreAnswered) {
  Replies replies;
  std::promise<void> started;
  std::promise<void> release;
  auto released = release.get_future().share();
  auto worker = std::make_unique<IpcWorker>([&, released](IpcCall& call) {
    if (call.command == "slow") {
      // Once this is signalled the worker is busy inside the slow call, so the call submitted next
      // has to wait in the queue.
      started.set_value();
      released.wait();
    }
    call.reply({.ok = true, .json_text = "null"});
    return true;
  });
  worker->submit(call_of("slow", replies));
  started.get_future().wait();
  worker->submit(call_of("queued", replies));
  // Destroying the worker may block until the slow call ends, so it happens on a second thread
  // while this one stays free to release that call.
  std::thread stopper([&] { worker.reset(); });
  // Gives the shutdown time to begin while the second call is still queued.
  std::this_thread::sleep_for(20ms);
  release.set_value();
  stopper.join();

  const auto all = replies.all();
  ASSERT_EQ(all.at("slow").size(), 1u);
  EXPECT_TRUE(all.at("slow")[0].ok);
  EXPECT_EQ(all.at("queued").size(), 1u) << "run, or refused as shutting down, but answered";
}

}  // namespace
}  // namespace lf
