#pragma once

// The place of the one share server that runs. Starting a share puts its server here and
// stops the one before; stopping takes it out. Safe from any thread.

#include <memory>
#include <mutex>
#include <vector>

#include "net/lan_push_server.h"

namespace lf {

class LanPushSlot {
 public:
  explicit LanPushSlot(LanPushOptions options = {});
  // Stops every server and cuts the downloads still running.
  ~LanPushSlot();
  LanPushSlot(const LanPushSlot&) = delete;
  LanPushSlot& operator=(const LanPushSlot&) = delete;

  // What the servers started for this slot are given.
  const LanPushOptions& options() const { return options_; }

  // Makes the server the running one; the one it replaces is stopped.
  void install(std::unique_ptr<LanPushServer> server);

  // Stops the running server, if any; its downloads go on to their end.
  void stop();

  bool running() const;

 private:
  // Stops the server (outside the lock) and keeps it until its downloads have ended.
  void retire(std::unique_ptr<LanPushServer> server);

  const LanPushOptions options_;
  mutable std::mutex mutex_;
  std::unique_ptr<LanPushServer> running_;
  std::vector<std::unique_ptr<LanPushServer>> finishing_;
};

}  // namespace lf
