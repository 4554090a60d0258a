/*
 * Holds the current share server and those replaced or stopped whose downloads still run.
 * install() and stop() take the old server out under the mutex and pass it to retire(), which
 * stops it and sweeps out finished ones. Joining and destroying servers happen outside the lock,
 * so they do not block running().
 */
#include "net/lan_push_slot.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace lf {

LanPushSlot::LanPushSlot(LanPushOptions options) : options_(std::move(options)) {}

LanPushSlot::~LanPushSlot() = default;

void LanPushSlot::install(std::unique_ptr<LanPushServer> server) {
  std::unique_ptr<LanPushServer> previous;
  {
    const std::lock_guard lock(mutex_);
    previous = std::exchange(running_, std::move(server));
  }
  retire(std::move(previous));
}

void LanPushSlot::stop() {
  std::unique_ptr<LanPushServer> previous;
  {
    const std::lock_guard lock(mutex_);
    previous = std::move(running_);
  }
  retire(std::move(previous));
}

bool LanPushSlot::running() const {
  const std::lock_guard lock(mutex_);
  // A server whose life has run out still counts until install() or stop() takes it out.
  return running_ != nullptr;
}

void LanPushSlot::retire(std::unique_ptr<LanPushServer> server) {
  if (server) server->stop();
  std::vector<std::unique_ptr<LanPushServer>> done;
  {
    const std::lock_guard lock(mutex_);
    if (server) finishing_.push_back(std::move(server));
    // Unfinished servers move to the front and stay, since destroying one would cut its downloads.
    // With A done, B busy and C done, B stays while A and C go to `done`.
    const auto ended =
        std::partition(finishing_.begin(), finishing_.end(),
                       [](const std::unique_ptr<LanPushServer>& s) { return !s->finished(); });
    done.assign(std::make_move_iterator(ended), std::make_move_iterator(finishing_.end()));
    finishing_.erase(ended, finishing_.end());
  }
  // `done` goes here, outside the lock; its servers have nothing left to wait for.
}

}  // namespace lf
