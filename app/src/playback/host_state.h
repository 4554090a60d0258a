#pragma once

// The memory that the main thread, the watcher and the command threads share, and the two
// ways for code off the main thread to have the wallpaper surfaces refreshed.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app_handle.h"
#include "engine/engine_status.h"
#include "engine/pause_policy.h"
#include "engine/surface_state.h"
#include "model/layout.h"

namespace lf {

// The last power readings of the watcher; what was not probed is false or none.
struct UnixHostState {
  // Off: false and none. Open-ended: true and none. Timed: true and the deadline.
  bool user_paused = false;
  std::optional<std::uint64_t> paused_until_ms;          // wall-clock ms since the Unix epoch
  EngineStatus status;                                   // of the last refresh pass
  std::vector<Assignment> current_assignments;           // what the last pass played
  std::map<std::string, SurfaceState> surfaces;          // by monitor id, from the last pass
  std::map<std::string, std::string> sent_surface_json;  // last emitted text, by monitor id
  std::uint64_t rotation_step = 0;  // extra playlist steps; only grows (wrapping)
  std::uint64_t random_counter = 1;
  PowerReadings power;
};

// Ends a timed pause whose deadline is at or before now; true when it did.
bool end_expired_pause(UnixHostState& state, std::uint64_t now_ms);

// The host state behind its one mutex, shared by every holder through std::shared_ptr. Hold the
// lock only to copy or replace fields: no file, network or window work inside, and never
// together with the configuration locks.
struct HostStateHandle {
 public:
  // Runs f(UnixHostState&) under the lock and gives its result.
  template <class F>
  std::invoke_result_t<F, UnixHostState&> with_state(F&& f) {
    std::lock_guard lock(mutex_);
    return std::forward<F>(f)(state_);
  }

 private:
  std::mutex mutex_;
  UnixHostState state_;
};

// The shared host state, or none before start-up has registered it.
std::shared_ptr<HostStateHandle> host_state(const AppHandle& app);

// Queues one refresh pass on the main thread, holding its own copies of both handles, and
// returns at once; callable from any thread. Nothing is queued without a platform or an engine.
void post_surface_refresh(const AppHandle& app, std::shared_ptr<HostStateHandle> host);

// post_surface_refresh with the registered host state; nothing without one.
void request_surface_refresh(const AppHandle& app);

}  // namespace lf
