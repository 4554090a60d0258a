/*
 * Moves bytes over a connected socket without letting a silent peer hold the thread for good.
 * Reads poll against a fixed deadline before each recv(); writes rely on the send time-out set on
 * the socket. A connection uses them in order: read_request_line, send_all as often as needed,
 * then finish_answer, after which nothing more can be sent.
 */
#include "net/socket_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace lf {

namespace {

using Clock = std::chrono::steady_clock;

// finish_answer stops at whichever limit comes first, so a peer that keeps sending cannot hold the
// thread.
constexpr auto kLingerTime = std::chrono::milliseconds(1000);
constexpr std::size_t kLingerBytes = 1 << 20;

// Waits until the socket can be read or the deadline passes; false on timeout or failure.
bool wait_readable(int fd, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{.fd = fd, .events = POLLIN, .revents = 0};
    // The cap keeps the value within int; the loop polls again while time is left.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

std::optional<RequestLine> read_request_line(int fd, std::size_t max_bytes,
                                             Clock::time_point deadline) {
  RequestLine line;
  std::array<char, 4096> chunk{};
  while (line.text.size() < max_bytes) {
    // One deadline covers all reads, so a peer sending a byte at a time gains no extra time.
    if (!wait_readable(fd, deadline)) return std::nullopt;
    const std::size_t room = std::min(chunk.size(), max_bytes - line.text.size());
    const ssize_t got = ::recv(fd, chunk.data(), room, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    // The peer ended its stream: what came so far counts as the line, even without a line feed or
    // when empty.
    if (got == 0) return line;
    const std::string_view data(chunk.data(), static_cast<std::size_t>(got));
    if (const auto feed = data.find('\n'); feed != std::string_view::npos) {
      line.text.append(data.substr(0, feed + 1));
      return line;
    }
    line.text.append(data);
  }
  // With a limit of 8192, a line feed as byte 8192 is still accepted; only 8192 bytes without one
  // end here.
  line.too_long = true;
  return line;
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void finish_answer(int fd) {
  if (::shutdown(fd, SHUT_WR) != 0) return;
  const auto deadline = Clock::now() + kLingerTime;
  std::array<char, 16384> sink{};
  std::size_t dropped = 0;
  while (dropped < kLingerBytes && wait_readable(fd, deadline)) {
    const ssize_t got = ::recv(fd, sink.data(), sink.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    dropped += static_cast<std::size_t>(got);
  }
}

}  // namespace lf
