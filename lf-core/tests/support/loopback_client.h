#pragma once

// A plain TCP client on 127.0.0.1 for driving a local HTTP server byte by byte.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace lf::testing {

class LoopbackClient {
 public:
  explicit LoopbackClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      error_ = errno;
      close();
    }
  }
  ~LoopbackClient() { close(); }
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;
  LoopbackClient(LoopbackClient&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

  bool connected() const { return fd_ >= 0; }
  int connect_error() const { return error_; }

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }
  void end_sending() { ::shutdown(fd_, SHUT_WR); }

  // Whether a byte or the end of the stream arrives within the time.
  bool answers_within(std::chrono::milliseconds wait) {
    pollfd entry{.fd = fd_, .events = POLLIN, .revents = 0};
    return ::poll(&entry, 1, static_cast<int>(wait.count())) > 0;
  }

  struct Received {
    std::string bytes;
    bool closed = false;  // the server ended the stream (or reset it) within the time
  };
  // Everything until the server closes, waiting at most `limit` in all.
  Received read_all(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    Received received;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char chunk[65536];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !answers_within(left)) return received;
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) {
        received.closed = true;
        return received;
      }
      received.bytes.append(chunk, static_cast<std::size_t>(got));
    }
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// One request line (plus an empty header block) and everything the server sent back.
inline std::string http_get(std::uint16_t port, std::string_view path) {
  LoopbackClient client(port);
  client.send("GET " + std::string(path) + " HTTP/1.1\r\nHost: phone\r\n\r\n");
  return client.read_all().bytes;
}

struct HttpAnswer {
  std::string status;  // "HTTP/1.1 200 OK"
  std::map<std::string, std::string> headers;
  std::string header_text;  // everything before the body, the empty line included
  std::string body;
};

inline HttpAnswer parse_http_answer(const std::string& bytes) {
  HttpAnswer answer;
  const std::size_t end = bytes.find("\r\n\r\n");
  if (end == std::string::npos) return answer;
  answer.header_text = bytes.substr(0, end + 4);
  answer.body = bytes.substr(end + 4);
  std::size_t line_start = 0;
  while (line_start < end) {
    std::size_t line_end = bytes.find("\r\n", line_start);
    const std::string line = bytes.substr(line_start, line_end - line_start);
    if (answer.status.empty()) {
      answer.status = line;
    } else if (const std::size_t colon = line.find(": "); colon != std::string::npos) {
      answer.headers[line.substr(0, colon)] = line.substr(colon + 2);
    }
    line_start = line_end + 2;
  }
  return answer;
}

}  // namespace lf::testing
