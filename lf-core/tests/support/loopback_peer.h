#pragma once

// A TCP peer on 127.0.0.1 with a port chosen by the system. It serves one connection at a time
// on its own thread with the test's handler, and closes each when the handler returns.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace lf::testing {

class LoopbackPeer {
 public:
  using Handler = std::function<void(int fd)>;

  explicit LoopbackPeer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0)
      std::abort();
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackPeer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  std::uint16_t port() const { return port_; }
  int connections() const { return connections_; }

 private:
  void serve() {
    while (!stopping_) {
      pollfd entry{.fd = listener_, .events = POLLIN, .revents = 0};
      if (::poll(&entry, 1, 20) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      // A handler that waits for a client that never comes gives up after a while.
      timeval limit{.tv_sec = 5, .tv_usec = 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      handler_(fd);
      ::close(fd);
    }
  }

  Handler handler_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// Reads exactly n bytes; false when the client closed first.
inline bool read_bytes(int fd, std::size_t n, std::string& out) {
  while (n > 0) {
    char buffer[4096];
    const ssize_t got = ::recv(fd, buffer, std::min(n, sizeof buffer), 0);
    if (got <= 0) return false;
    out.append(buffer, static_cast<std::size_t>(got));
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// Reads one HTTP request: the head and as many body bytes as Content-Length says.
inline std::string read_http_request(int fd) {
  std::string request;
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (!read_bytes(fd, 1, request)) return request;
  }
  const auto key = request.find("Content-Length: ");
  if (key == std::string::npos) return request;
  const std::size_t length = std::strtoul(request.c_str() + key + 16, nullptr, 10);
  read_bytes(fd, length, request);
  return request;
}

// Waits until the client closes its side (or the peer's receive limit passes).
inline void wait_for_close(int fd) {
  std::string ignored;
  while (read_bytes(fd, 1, ignored))
    ignored.clear();
}

inline bool send_text(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Sends one byte at a time with a pause between them, until done or the client is gone.
inline void drip(int fd, std::string_view text, std::chrono::milliseconds pause) {
  for (const char c : text) {
    if (!send_text(fd, std::string_view(&c, 1))) return;
    std::this_thread::sleep_for(pause);
  }
}

// The body of an HTTP request (after the blank line).
inline std::string body_of(const std::string& request) {
  const auto end = request.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : request.substr(end + 4);
}

}  // namespace lf::testing
