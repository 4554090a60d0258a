#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "util/user_dirs.h"

namespace lf {

// What a later launch hands to the running instance.
struct SecondLaunch {
  std::string cwd;
  std::vector<std::string> args;
  bool operator==(const SecondLaunch&) const = default;
};

inline constexpr std::size_t kLaunchMessageCap = 64 * 1024;

// "{runtime_dir}/{id}_si.sock", or "/tmp/{id}_si_{uid}.sock" without a runtime folder; "." and
// "-" in the identifier become "_".
std::string single_instance_socket_path(std::string_view app_id,
                                        std::optional<std::string_view> runtime_dir, uid_t uid);
// The same with the environment's runtime folder (runtime_dir).
std::string single_instance_socket_path(std::string_view app_id, const UserEnvironment& environment,
                                        uid_t uid);

// The working folder, two NUL bytes, then the arguments joined by NUL bytes; cut at the cap.
std::string encode_launch_message(std::string_view cwd, std::span<const std::string> args);
// None when the message has no "\0\0" after the working folder.
std::optional<SecondLaunch> decode_launch_message(std::string_view message);

// One instance per user: the first launch listens on a Unix socket, later launches hand their
// message over and end. Peers of another user are neither trusted nor served.
class SingleInstance {
 public:
  enum class Outcome {
    Primary,      // this process listens; call start() once the application exists
    HandedOver,   // a running instance got the message; this process should end with 0
    Unprotected,  // neither (foreign socket file, socket errors): run without the guard
  };
  struct Claim {
    Outcome outcome = Outcome::Unprotected;
    std::unique_ptr<SingleInstance> instance;  // Primary only
    std::string problem;                       // Unprotected only
  };

  // Connects to `path` and hands `message` over, or removes a stale socket file of ours and
  // listens there (mode 0600). Launches arriving before start() wait in the backlog.
  static Claim claim(const std::string& path, std::string_view message);

  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  // Stops the listener and removes the socket file.
  ~SingleInstance();

  // Serves hand-overs on a thread of its own, which calls `on_launch` for every message from a
  // process of the same user. Clients are served one at a time, each dropped unless its whole
  // message arrives within 2 s of its accept. Call once.
  void start(std::function<void(SecondLaunch)> on_launch);

 private:
  SingleInstance(int listen_fd, std::string path, ino_t inode);
  void serve(const std::function<void(SecondLaunch)>& on_launch);

  int listen_fd_;
  std::string path_;
  ino_t inode_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace lf
