/*
 * Lets one process per user own a Unix socket and makes later launches pass it their folder and
 * arguments. claim first tries to connect and send; if nobody listens, it clears a leftover socket
 * file, binds the path itself and returns the primary instance. start then runs serve on a thread
 * that decodes messages and passes them to the callback until the destructor stops it. A message
 * has no length field: the sender closing the connection marks its end.
 */
#include "startup/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "util/unique_fd.h"

namespace lf {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBacklog = 16;
// A client has this long from its accept to deliver its whole message.
constexpr std::chrono::milliseconds kMessageDeadline{2000};

std::optional<sockaddr_un> socket_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its final NUL: with Linux's 108-byte sun_path, 107 characters fit and
  // 108 don't.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

std::string errno_text(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Compares the user the kernel recorded for the other end with our effective user. Both sides use
// it: the client before sending, the server before reading. A failed query counts as a different
// user.
bool peer_is_same_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return size == sizeof(credentials) && credentials.uid == ::geteuid();
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
    // process. send may take part of the bytes, so the loop drops what went out and goes on.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Waits until `fd` can be read, at most until `deadline`.
bool readable_before(int fd, Clock::time_point deadline) {
  for (;;) {
    // Worked out anew on every turn, so interruptions don't extend the wait. Rounding up makes 0.4
    // ms left a 1 ms wait instead of an early timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{.fd = fd, .events = POLLIN, .revents = 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

// The whole message, or none when it is longer than the cap or not complete by `deadline`.
std::optional<std::string> receive_message(int fd, Clock::time_point deadline) {
  std::string message;
  char buffer[8192];
  for (;;) {
    if (!readable_before(fd, deadline)) return std::nullopt;
    // MSG_DONTWAIT keeps recv from blocking past the deadline when poll's wake-up brings no data;
    // EAGAIN then goes back to the timed wait.
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return message;
    message.append(buffer, static_cast<std::size_t>(got));
    // A message of exactly the cap passes, which matches the length encode_launch_message cuts to.
    if (message.size() > kLaunchMessageCap) return std::nullopt;
  }
}

enum class Connect { HandedOver, NobodyListens, Failed };

// Returning closes the socket, and that tells the receiver the message is complete. HandedOver
// means the bytes were sent; no answer is awaited.
Connect hand_over(const sockaddr_un& address, std::string_view message, std::string& problem) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) {
    problem = errno_text("socket");
    return Connect::Failed;
  }
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    // ECONNREFUSED means a socket file with no listener behind it, ENOENT that there is no file.
    // Both let the caller try to become the primary.
    if (errno == ECONNREFUSED || errno == ENOENT) return Connect::NobodyListens;
    problem = errno_text("connect");
    return Connect::Failed;
  }
  if (!peer_is_same_user(fd.get())) {
    problem = "the single-instance socket belongs to another user";
    return Connect::Failed;
  }
  if (!send_all(fd.get(), message)) {
    problem = errno_text("send");
    return Connect::Failed;
  }
  return Connect::HandedOver;
}

// Removes a socket file left by an instance of ours that is gone; refuses anything else.
bool remove_stale_socket(const std::string& path, std::string& problem) {
  struct stat info {};
  // lstat doesn't follow links, so a symbolic link at the path is refused as not being a socket. A
  // path that doesn't exist needs no removal and counts as success.
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
    problem = "a file that is not our socket is in the way: " + path;
    return false;
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    problem = errno_text("unlink");
    return false;
  }
  return true;
}

SingleInstance::Claim handed_over() {
  SingleInstance::Claim claim;
  claim.outcome = SingleInstance::Outcome::HandedOver;
  return claim;
}

SingleInstance::Claim unprotected(std::string problem) {
  SingleInstance::Claim claim;
  claim.outcome = SingleInstance::Outcome::Unprotected;
  claim.problem = std::move(problem);
  return claim;
}

}  // namespace

// "com.example.app" with "/run/user/1000" gives "/run/user/1000/com_example_app_si.sock". Without
// a runtime folder, or with an empty one, user 1000 gets "/tmp/com_example_app_si_1000.sock"; the
// number keeps users apart in the shared folder. Launches find each other only if they work out
// the same path.
std::string single_instance_socket_path(std::string_view app_id,
                                        std::optional<std::string_view> runtime_dir, uid_t uid) {
  std::string name(app_id);
  for (char& c : name) {
    if (c == '.' || c == '-') c = '_';
  }
  if (runtime_dir && !runtime_dir->empty()) {
    return std::string(*runtime_dir) + "/" + name + "_si.sock";
  }
  return "/tmp/" + name + "_si_" + std::to_string(uid) + ".sock";
}

std::string single_instance_socket_path(std::string_view app_id, const UserEnvironment& environment,
                                        uid_t uid) {
  const std::optional<std::filesystem::path> dir = runtime_dir(environment);
  if (!dir) return single_instance_socket_path(app_id, std::nullopt, uid);
  return single_instance_socket_path(app_id, dir->native(), uid);
}

// The folder "/home" with arguments "app" and "-s" becomes "/home", two NULs, "app", one NUL,
// "-s". A message over the cap is cut, which can shorten or drop the last arguments.
std::string encode_launch_message(std::string_view cwd, std::span<const std::string> args) {
  std::string message(cwd);
  message.append(2, '\0');
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) message.push_back('\0');
    message += args[i];
  }
  if (message.size() > kLaunchMessageCap) message.resize(kLaunchMessageCap);
  return message;
}

std::optional<SecondLaunch> decode_launch_message(std::string_view message) {
  // A path can't contain a NUL, so the first pair ends the folder; a later pair comes from an
  // empty argument. Without a pair the message is rejected.
  const auto split = message.find(std::string_view("\0\0", 2));
  if (split == std::string_view::npos) return std::nullopt;
  SecondLaunch launch{.cwd = std::string(message.substr(0, split)), .args = {}};
  std::string_view rest = message.substr(split + 2);
  // Nothing after the pair means no arguments; the loop below would add one empty argument.
  if (rest.empty()) return launch;
  for (;;) {
    const auto end = rest.find('\0');
    launch.args.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return launch;
}

SingleInstance::Claim SingleInstance::claim(const std::string& path, std::string_view message) {
  const auto address = socket_address(path);
  if (!address) return unprotected("socket path too long: " + path);

  std::string problem;
  // Two tries: a launch racing this one may bind the path between our connect and our bind.
  for (int attempt = 0; attempt < 2; ++attempt) {
    switch (hand_over(*address, message, problem)) {
      case Connect::HandedOver:
        return handed_over();
      case Connect::Failed:
        return unprotected(problem);
      case Connect::NobodyListens:
        break;
    }
    if (!remove_stale_socket(path, problem)) return unprotected(problem);

    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return unprotected(errno_text("socket"));
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
      // Another launch bound the path first, so the next try connects to it and hands over the
      // message.
      if (errno == EADDRINUSE) continue;
      return unprotected(errno_text("bind"));
    }
    struct stat info {};
    // The mode is narrowed before listen, so no connection is accepted under the wider one. The
    // inode read here lets the destructor recognise its own file.
    if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &info) != 0 ||
        ::listen(fd.get(), kBacklog) != 0) {
      // Built before the unlink, which may overwrite errno.
      problem = errno_text("listen");
      ::unlink(path.c_str());
      return unprotected(problem);
    }
    Claim primary;
    primary.outcome = Outcome::Primary;
    // release passes ownership of the descriptor to the instance, whose destructor closes it.
    primary.instance.reset(new SingleInstance(fd.release(), path, info.st_ino));
    return primary;
  }
  return unprotected("the single-instance socket keeps changing hands: " + path);
}

SingleInstance::SingleInstance(int listen_fd, std::string path, ino_t inode)
    : listen_fd_(listen_fd), path_(std::move(path)), inode_(inode) {}

// The flag is set first so that serve, woken from accept4 by the shutdown, sees it and returns.
// The join comes before the close, so the thread can't use a descriptor number that has been given
// out again. A message being received can delay this until its deadline.
SingleInstance::~SingleInstance() {
  stopping_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  ::close(listen_fd_);
  struct stat info {};
  // The path may by now belong to another instance's socket; a different inode leaves that file
  // alone.
  if (::lstat(path_.c_str(), &info) == 0 && info.st_ino == inode_) ::unlink(path_.c_str());
}

// Call at most once, since assigning over a running std::thread ends the process. Clients that
// connect between claim and start wait in the listen queue.
void SingleInstance::start(std::function<void(SecondLaunch)> on_launch) {
  thread_ = std::thread([this, on_launch = std::move(on_launch)] { serve(on_launch); });
}

// Handles one client at a time and calls on_launch on this thread, so a slow callback holds up
// later launches. An exception from it isn't caught here.
void SingleInstance::serve(const std::function<void(SecondLaunch)>& on_launch) {
  while (!stopping_) {
    UniqueFd client(::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC));
    if (client.get() < 0) {
      if (stopping_) return;
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // With descriptors or memory short, the waiting client stays queued and accept4 would fail
        // again at once; the pause keeps the loop from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      return;  // the socket is unusable
    }
    const Clock::time_point deadline = Clock::now() + kMessageDeadline;
    if (!peer_is_same_user(client.get())) continue;
    const auto message = receive_message(client.get(), deadline);
    if (!message) continue;
    if (auto launch = decode_launch_message(*message)) on_launch(std::move(*launch));
  }
}

}  // namespace lf
