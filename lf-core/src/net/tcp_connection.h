#pragma once

// A TCP connection to a lighting controller: names resolved by the system resolver, connect,
// reads and writes each bounded in time, so that a silent or slow peer cannot hold a test.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "util/expected.h"
#include "util/unique_fd.h"

namespace lf {

using SteadyTime = std::chrono::steady_clock::time_point;

// An open connection (non-blocking underneath). Each read or write waits at most the
// connection's time-out, and never past the deadline given to it. Error texts are the
// system's description of the failure. Move-only; closes when it goes out of scope.
class TcpConnection {
 public:
  // Takes over an open, non-blocking socket.
  TcpConnection(int owned_fd, std::chrono::milliseconds io_timeout);

  std::chrono::milliseconds io_timeout() const { return io_timeout_; }

  // Writes every byte, or fails (a time-out included).
  Expected<void, std::string> write_all(std::string_view bytes);
  // Fills `out` completely by `deadline`; the peer closing early is a failure.
  Expected<void, std::string> read_exact(std::span<char> out, SteadyTime deadline);
  // Reads what arrives next into `out`; 0 when the peer has closed the connection.
  Expected<std::size_t, std::string> read_some(std::span<char> out, SteadyTime deadline);

 private:
  // Waits for `events`, at most the time-out and not past the deadline.
  Expected<void, std::string> wait_for(short events, SteadyTime deadline);

  std::unique_ptr<UniqueFd> fd_;
  std::chrono::milliseconds io_timeout_;
};

// Resolves the trimmed host (an address in brackets included) with the port and connects to
// the first address, waiting at most `timeout`; reads and writes then wait at most `timeout`
// too. Errors: "解析地址 {}:{} 失败: {}", "无法解析主机 {}:{}", "连接 {}:{} 失败: {}".
Expected<TcpConnection, std::string> connect_host(std::string_view host, std::uint16_t port,
                                                  std::chrono::milliseconds timeout);

}  // namespace lf
