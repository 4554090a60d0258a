/*
 * Checks the shared playback state: its starting values, the end of a timed pause, the lock behind
 * with_state, and the posting of surface refreshes to the main thread. The refresh tests depend on
 * asking and running being separate steps: a request only joins a queue in TestApp, and
 * run_main_thread later runs what is queued and returns how many tasks that was. Nothing therefore
 * shows in the fake engine until the test drains the queue.
 */
#include "playback/host_state.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::TestApp;

TEST(HostState, StartsUnpausedWithTheInitialSnapshot) {
  const UnixHostState state;
  EXPECT_FALSE(state.user_paused);
  EXPECT_FALSE(state.paused_until_ms);
  EXPECT_TRUE(state.current_assignments.empty());
  EXPECT_TRUE(state.surfaces.empty());
  EXPECT_TRUE(state.sent_surface_json.empty());
  EXPECT_EQ(state.rotation_step, 0u);
  EXPECT_EQ(state.random_counter, 1u);
  EXPECT_EQ(state.power, PowerReadings{});
  EXPECT_FALSE(state.power.battery_percent);

  std::string text;
  ASSERT_TRUE(EngineStatus::serialize(state.status, text));
  EXPECT_EQ(
      text,
      R"({"version":"1.1.13","paused":false,"activeRule":null,"audioActive":false,"iconsHidden":false,)"
      R"("monitors":[]})");
}

// The deadline is inclusive: with 1000 set, a now of 999 keeps the pause and 1000 ends it. A pause
// without a deadline outlasts even UINT64_MAX, and a deadline on an unpaused state is neither
// acted on nor cleared.
TEST(HostState, EndsOnlyATimedPauseWhoseDeadlineHasCome) {
  struct Case {
    bool paused;
    std::optional<std::uint64_t> deadline;
    std::uint64_t now;
    bool ends;
  };
  const std::vector<Case> cases = {
      {true, 1000, 999, false},   {true, 1000, 1000, true},
      {true, 1000, 5000, true},   {true, std::nullopt, UINT64_MAX, false},
      {false, 1000, 5000, false}, {true, UINT64_MAX, UINT64_MAX - 1, false},
  };
  for (const Case& c : cases) {
    UnixHostState state;
    state.user_paused = c.paused;
    state.paused_until_ms = c.deadline;
    EXPECT_EQ(end_expired_pause(state, c.now), c.ends) << c.now;
    if (c.ends) {
      EXPECT_FALSE(state.user_paused);
      EXPECT_FALSE(state.paused_until_ms);
    } else {
      EXPECT_EQ(state.user_paused, c.paused);
      EXPECT_EQ(state.paused_until_ms, c.deadline);
    }
  }
}

TEST(HostState, OneMutexGuardsEveryHolder) {
  HostStateHandle handle;
  std::vector<std::thread> threads;
  // Eight threads adding 2000 each must reach 16000; increments made outside the lock could
  // overwrite each other and leave a smaller sum.
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int n = 0; n < 2000; ++n)
        handle.with_state([](UnixHostState& s) { ++s.rotation_step; });
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(handle.with_state([](UnixHostState& s) { return s.rotation_step; }), 16000u);
}

TEST(SurfaceRefresh, IsPostedToTheMainThreadWithBothHandles) {
  TestApp t;
  post_surface_refresh(t.app, t.host);
  request_surface_refresh(t.app);
  EXPECT_EQ(t.engine.passes, 0) << "nothing runs before the main thread does";
  EXPECT_EQ(t.run_main_thread(), 2);
  EXPECT_EQ(t.engine.last_host, t.host);
}

TEST(SurfaceRefresh, NeedsAHostStateAndAnEngine) {
  TestApp t;
  // The edits go to copies of the handle, so t.app stays complete for the last check.
  AppHandle without_host = t.app;
  without_host.host.reset();
  request_surface_refresh(without_host);
  AppHandle without_engine = t.app;
  without_engine.engine = nullptr;
  request_surface_refresh(without_engine);
  // A count of zero shows that the requests were dropped when made, not queued and skipped later.
  EXPECT_EQ(t.loop.pending(), 0u);
  EXPECT_EQ(host_state(without_host), nullptr);
  EXPECT_EQ(host_state(t.app), t.host);
}

TEST(SurfaceRefresh, CanBeRequestedFromAnyThread) {
  TestApp t;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] { request_surface_refresh(t.app); });
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(t.run_main_thread(), 4);
}

}  // namespace
}  // namespace lf
