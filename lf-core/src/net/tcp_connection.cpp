/*
 * Opens outgoing TCP connections and moves bytes over them with time limits. connect_host resolves
 * the name, starts a non-blocking connect and waits for its outcome, then hands the socket to a
 * TcpConnection. Its reads and writes try the socket first and wait in poll_one only when it would
 * block. Failures come back as text, time-outs with the system's text for ETIMEDOUT.
 */
#include "net/tcp_connection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "util/os_error.h"
#include "util/unicode_text.h"

namespace lf {

namespace {

using std::chrono::milliseconds;

std::string timed_out_text() {
  return system_error_text(ETIMEDOUT);
}

// Milliseconds left until the deadline, at most `cap`; 0 once it has passed.
int wait_budget_ms(milliseconds cap, SteadyTime deadline) {
  const auto left =
      std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
  const auto budget = std::clamp(left, milliseconds(0), cap);
  return static_cast<int>(budget.count());
}

// poll() on one descriptor, retried after signals until the budget is spent: > 0 ready,
// 0 timed out, < 0 failed (errno set).
int poll_one(int fd, short events, milliseconds cap, SteadyTime deadline) {
  for (;;) {
    // Worked out anew after each signal, so interruptions do not push the deadline back.
    const int budget = wait_budget_ms(cap, deadline);
    if (budget == 0) return 0;
    pollfd entry{.fd = fd, .events = events, .revents = 0};
    const int ready = ::poll(&entry, 1, budget);
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

struct AddrInfoDeleter {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

std::string endpoint_text(std::string_view host, std::uint16_t port) {
  return std::string(host) + ":" + std::to_string(port);
}

std::string resolver_error_text(int code) {
  // EAI_SYSTEM only says that the cause is in errno, so this must run before another call changes
  // it.
  return code == EAI_SYSTEM ? system_error_text(errno) : std::string(::gai_strerror(code));
}

// The name the resolver is given: brackets around an IPv6 address are dropped.
std::string resolver_name(std::string_view host) {
  const std::string_view trimmed = trim_unicode_white_space(host);
  // "[::1]" becomes "::1", the form getaddrinfo() takes. The size test also keeps front() and
  // back() off an empty name.
  if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']')
    return std::string(trimmed.substr(1, trimmed.size() - 2));
  return std::string(trimmed);
}

// For a socket whose connect() is still under way. POLLOUT only tells that the attempt is over,
// not that it worked; SO_ERROR holds the outcome, so a refused connection is found there.
Expected<void, std::string> finish_connect(int fd, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const int ready = poll_one(fd, POLLOUT, timeout, deadline);
  if (ready < 0) return unexpected(system_error_text(errno));
  if (ready == 0) return unexpected(timed_out_text());
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    return unexpected(system_error_text(errno));
  if (error != 0) return unexpected(system_error_text(error));
  return {};
}

}  // namespace

// Takes ownership of the descriptor, which must be non-blocking: on a blocking one send() and
// recv() would wait by themselves, and the deadlines would not count.
TcpConnection::TcpConnection(int owned_fd, milliseconds io_timeout)
    : fd_(std::make_unique<UniqueFd>(owned_fd)), io_timeout_(io_timeout) {}

Expected<void, std::string> TcpConnection::wait_for(short events, SteadyTime deadline) {
  // A single wait lasts at most io_timeout_, even when the deadline is further off.
  const int ready = poll_one(fd_->get(), events, io_timeout_, deadline);
  if (ready < 0) return unexpected(system_error_text(errno));
  if (ready == 0) return unexpected(timed_out_text());
  return {};
}

Expected<void, std::string> TcpConnection::write_all(std::string_view bytes) {
  // One deadline for the whole call, not one for each piece. It is looked at only when the send
  // buffer is full.
  const auto deadline = std::chrono::steady_clock::now() + io_timeout_;
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd_->get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      LF_TRY(wait_for(POLLOUT, deadline));
    } else if (sent < 0 && errno != EINTR) {
      return unexpected(system_error_text(errno));
    }
  }
  return {};
}

// For a non-empty buffer 0 means the peer ended its stream; an empty one gives 0 without touching
// the socket. Data already waiting is returned even after the deadline, since recv() comes before
// the wait.
Expected<std::size_t, std::string> TcpConnection::read_some(std::span<char> out,
                                                            SteadyTime deadline) {
  if (out.empty()) return std::size_t{0};
  for (;;) {
    const ssize_t got = ::recv(fd_->get(), out.data(), out.size(), 0);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      LF_TRY(wait_for(POLLIN, deadline));
    } else if (errno != EINTR) {
      return unexpected(system_error_text(errno));
    }
  }
}

Expected<void, std::string> TcpConnection::read_exact(std::span<char> out, SteadyTime deadline) {
  while (!out.empty()) {
    auto got = read_some(out, deadline);
    if (!got) return unexpected(std::move(got).error());
    // The span is not empty here, so 0 can only be the end of the stream.
    if (*got == 0) return unexpected(std::string("connection closed before all data arrived"));
    // With 8 bytes wanted and 3 received, the next round asks for the remaining 5.
    out = out.subspan(*got);
  }
  return {};
}

// The timeout bounds the connect and later becomes the connection's io_timeout_; the name lookup
// is not covered by it.
Expected<TcpConnection, std::string> connect_host(std::string_view host, std::uint16_t port,
                                                  milliseconds timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the resolver would list each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int code = ::getaddrinfo(resolver_name(host).c_str(), service.c_str(), &hints, &found);
  if (code != 0) {
    return unexpected("解析地址 " + endpoint_text(host, port) +
                      " 失败: " + resolver_error_text(code));
  }
  const AddrInfoList addresses(found);
  if (!addresses) return unexpected("无法解析主机 " + endpoint_text(host, port));

  // Only the first address is tried. It lives in the list, which must stay until connect() has
  // read it.
  const addrinfo& first = *addresses;
  UniqueFd fd(::socket(first.ai_family, first.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                       first.ai_protocol));
  auto failed = [&](const std::string& cause) {
    return unexpected("连接 " + endpoint_text(host, port) + " 失败: " + cause);
  };
  if (!fd.valid()) return failed(system_error_text(errno));
  if (::connect(fd.get(), first.ai_addr, first.ai_addrlen) != 0) {
    // EINPROGRESS is the usual answer of a non-blocking connect. After EINTR the attempt also goes
    // on by itself, so both wait for the outcome instead of calling connect() again.
    if (errno != EINPROGRESS && errno != EINTR) return failed(system_error_text(errno));
    if (auto connected = finish_connect(fd.get(), timeout); !connected)
      return failed(connected.error());
  }
  // release() passes the descriptor on, so fd does not close it on return.
  return TcpConnection(fd.release(), timeout);
}

}  // namespace lf
