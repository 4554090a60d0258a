/*
 * Listens on an IPv4 port and serves one shared file over HTTP. start() sets the listener up and
 * hands it to the thread running accept_loop, which gives each accepted socket a detached thread
 * running run_connection; that reads one request line, answers it and closes the socket. All
 * threads hold the same Shared through a shared_ptr, so it outlives the server object if need be.
 * Detached threads cannot be joined, so the connections set stands in for them: a socket is
 * entered before its thread starts and removed as that thread's last work, and the destructor
 * waits for the set to be empty.
 */
#include "net/lan_push_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "net/share_responses.h"
#include "net/share_token.h"
#include "net/socket_io.h"
#include "util/os_error.h"
#include "util/unique_fd.h"
#include "util/utf8.h"

namespace lf {

struct LanPushServer::Shared {
  Shared(LanShare s, LanPushOptions o) : share(std::move(s)), options(std::move(o)) {}

  // share and options are const after construction, so every thread reads them without the lock.
  const LanShare share;
  const LanPushOptions options;
  std::atomic<bool> stop_requested{false};

  // Guards accept_ended, cutting and connections. stop_requested is atomic because accept_loop
  // also tests it without the lock.
  std::mutex mutex;
  // Signalled when a connection ends, a stop is requested or the accept loop ends. wait_for_room
  // and the destructor wait on it.
  std::condition_variable changed;
  bool accept_ended = false;
  bool cutting = false;       // the server is going away: connections are shut down
  std::set<int> connections;  // open connection sockets, each owned by its thread
};

namespace {

using Clock = std::chrono::steady_clock;
using Shared = LanPushServer::Shared;

constexpr int kListenBacklog = 128;
// Each running download holds one buffer of this size, so 32 connections need at most 2 MiB for
// them.
constexpr std::size_t kFileChunk = 65536;
constexpr std::string_view kSharePrefix = "/share/";
constexpr std::string_view kFilePrefix = "/file/";

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The second white-space separated field of the line; empty when there is none.
std::string_view second_field(std::string_view line) {
  std::size_t i = 0;
  for (int field = 0; field < 2; ++field) {
    while (i < line.size() && is_space(line[i]))
      ++i;
    const std::size_t begin = i;
    while (i < line.size() && !is_space(line[i]))
      ++i;
    if (field == 1) return line.substr(begin, i - begin);
  }
  return {};
}

// Errors of accept() that belong to one failed connection, not to the listener.
bool is_connection_error(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

// 1500 ms becomes 1 s and 500000 µs; the split keeps tv_usec below one million, as the socket
// options require.
timeval to_timeval(std::chrono::milliseconds span) {
  return timeval{.tv_sec = static_cast<time_t>(span.count() / 1000),
                 .tv_usec = static_cast<suseconds_t>((span.count() % 1000) * 1000)};
}

// The send time-out is what makes send_all fail when a peer stops reading; without it the
// connection's thread could block and hold its place without end. Reads are already bounded by
// polling against a deadline before each recv().
void set_timeouts(int fd, const LanPushOptions& options) {
  const timeval read_timeout = to_timeval(options.request_deadline);
  const timeval write_timeout = to_timeval(options.write_timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &read_timeout, sizeof read_timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &write_timeout, sizeof write_timeout);
}

void send_file(int fd, const LanShare& share) {
  const UniqueFd file(::open(share.file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) {
    send_all(fd, kNotFoundResponse);
    return;
  }
  struct stat status {};
  std::uint64_t left =
      ::fstat(file.get(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  if (!send_all(fd, share_file_header(share.file_name, left))) return;
  // Never more than the header announced, should the file have grown since.
  std::vector<char> chunk(kFileChunk);
  while (left > 0) {
    const ssize_t got =
        ::read(file.get(), chunk.data(), std::min<std::uint64_t>(left, chunk.size()));
    if (got < 0 && errno == EINTR) continue;
    // The header is already out, so a file that shrank or cannot be read can only end the answer
    // short of its announced length.
    if (got <= 0) return;
    if (!send_all(fd, std::string_view(chunk.data(), static_cast<std::size_t>(got)))) return;
    left -= static_cast<std::uint64_t>(got);
  }
}

// A request that times out, fails or is not UTF-8 gets no answer at all, just the close in
// run_connection. An overlong line leaves the path empty, which matches neither prefix and so gets
// the 404. The whole path must match, so "/share/" plus the token plus "?x=1" is a 404 as well.
void answer_request(int fd, const Shared& shared) {
  const LanShare& share = shared.share;
  const auto line = read_request_line(fd, shared.options.max_request_line,
                                      Clock::now() + shared.options.request_deadline);
  if (!line) return;
  if (!line->too_long && !is_valid_utf8(line->text)) return;
  const std::string_view path = line->too_long ? std::string_view{} : second_field(line->text);
  if (path_names_token(path, kSharePrefix, share.token)) {
    const std::string file_path = std::string(kFilePrefix) + share.token;
    send_all(fd, share_page_response(share.title, share.file_name, share.file_size, file_path));
  } else if (path_names_token(path, kFilePrefix, share.token)) {
    send_file(fd, share);
  } else {
    send_all(fd, kNotFoundResponse);
  }
  finish_answer(fd);
}

void run_connection(const std::shared_ptr<Shared>& shared, int raw_fd) {
  UniqueFd fd(raw_fd);
  set_timeouts(fd.get(), shared->options);
  answer_request(fd.get(), *shared);
  // Removal, close and signal share one critical section, so the destructor never calls shutdown()
  // on a number already closed here. The signal also frees a place for wait_for_room.
  const std::lock_guard lock(shared->mutex);
  shared->connections.erase(fd.get());
  // Closed under the lock, so that the number is never reused while still registered.
  fd.close();
  shared->changed.notify_all();
}

void launch_connection(const std::shared_ptr<Shared>& shared, int fd) {
  {
    const std::lock_guard lock(shared->mutex);
    if (shared->cutting) {
      ::close(fd);
      return;
    }
    // Registered before the thread exists, so the destructor cannot overlook a connection whose
    // thread has not run yet.
    shared->connections.insert(fd);
  }
  try {
    std::thread([shared, fd] { run_connection(shared, fd); }).detach();
  } catch (const std::system_error&) {
    // No thread could be started: only this connection is given up, and the accept loop goes on.
    const std::lock_guard lock(shared->mutex);
    shared->connections.erase(fd);
    ::close(fd);
  }
}

// Waits up to `wait` for a free connection place; false when none came.
bool wait_for_room(Shared& shared, std::chrono::milliseconds wait) {
  std::unique_lock lock(shared.mutex);
  // A stop also ends the wait early, but then the result is false, so accept_loop returns to its
  // own stop test instead of accepting once more.
  return shared.changed.wait_for(lock, wait, [&] {
    return shared.stop_requested.load() ||
           shared.connections.size() < shared.options.max_connections;
  }) && !shared.stop_requested.load();
}

// Waits up to `wait` for a connection to accept; false on time-out.
bool wait_for_connection(int listener, std::chrono::milliseconds wait) {
  pollfd entry{.fd = listener, .events = POLLIN, .revents = 0};
  return ::poll(&entry, 1, static_cast<int>(wait.count())) > 0;
}

void accept_loop(const std::shared_ptr<Shared>& shared, UniqueFd listener) {
  const auto deadline = Clock::now() + shared->options.life;
  while (!shared->stop_requested.load()) {
    const auto now = Clock::now();
    if (now >= deadline) break;
    // Rounding up turns a rest of 0.4 ms into 1 ms; rounded down to 0, the loop would spin until
    // the deadline. With 80 ms as the interval and 30.4 ms left, the wait is 31 ms. poll() is not
    // woken by stop(), so the interval also bounds how long a stop goes unnoticed there.
    const auto wait = std::min(shared->options.poll_interval,
                               std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    // While all places are taken the listener is not polled, so new peers stay in the kernel's
    // queue.
    if (!wait_for_room(*shared, wait)) continue;
    if (!wait_for_connection(listener.get(), wait)) continue;
    // On Linux the accepted socket does not inherit O_NONBLOCK, so it blocks, and the time-outs of
    // set_timeouts apply to it.
    const int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (is_connection_error(errno)) continue;
      break;
    }
    launch_connection(shared, fd);
  }
  // Closed before accept_ended is set, so whoever sees finished() true knows that the port is free
  // of this listener.
  listener.close();
  const std::lock_guard lock(shared->mutex);
  shared->accept_ended = true;
  shared->changed.notify_all();
}

// Reads errno, so it must follow the failed call with nothing in between that could change it.
std::string failure(std::string_view what) {
  return std::string(what) + ": " + system_error_text(errno);
}

}  // namespace

Expected<std::unique_ptr<LanPushServer>, std::string> LanPushServer::start(
    LanShare share, const LanPushOptions& options) {
  constexpr std::string_view kListenFailed = "启动局域网推送端口失败";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  if (::inet_pton(AF_INET, options.bind_address.c_str(), &address.sin_addr) != 1) {
    return unexpected(std::string(kListenFailed) + ": invalid IPv4 address " +
                      options.bind_address);
  }
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener.valid()) return unexpected(failure(kListenFailed));
  const int reuse = 1;
  if (::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
      ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.get(), kListenBacklog) != 0) {
    return unexpected(failure(kListenFailed));
  }
  // A peer may vanish between poll() and accept4(). On a blocking listener accept4() would then
  // hang and stop() could not join the thread; this way it fails with EAGAIN and the loop goes on.
  const int flags = ::fcntl(listener.get(), F_GETFL);
  if (flags < 0 || ::fcntl(listener.get(), F_SETFL, flags | O_NONBLOCK) != 0)
    return unexpected(failure("配置局域网监听失败"));
  // The bind asked for port 0, so the port really given has to be read back from the socket.
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0)
    return unexpected(failure("读取局域网端口失败"));

  auto shared = std::make_shared<Shared>(std::move(share), options);
  auto server = std::make_unique<LanPushServer>(shared, ntohs(bound.sin_port));
  // listener keeps ownership until the thread exists: should std::thread throw, the descriptor is
  // still closed here.
  server->accept_thread_ =
      std::thread([shared, fd = listener.get()] { accept_loop(shared, UniqueFd(fd)); });
  listener.release();  // the accept thread owns it now
  return server;
}

LanPushServer::LanPushServer(std::shared_ptr<Shared> shared, std::uint16_t port)
    : shared_(std::move(shared)), port_(port) {}

void LanPushServer::stop() {
  shared_->stop_requested.exchange(true);
  {
    // Taking the lock keeps the signal from falling between wait_for_room's test of the flag and
    // its sleep, where it would be lost.
    const std::lock_guard lock(shared_->mutex);
    shared_->changed.notify_all();
  }
  if (accept_thread_.joinable()) accept_thread_.join();
}

LanPushServer::~LanPushServer() {
  // The accept thread must be joined first: after that nothing can add to connections, and the set
  // can only shrink.
  stop();
  std::unique_lock lock(shared_->mutex);
  shared_->cutting = true;
  // shutdown() makes blocked reads and writes return, so the threads run to their end. They close
  // the sockets themselves; the wait below releases the lock for that.
  for (const int fd : shared_->connections)
    ::shutdown(fd, SHUT_RDWR);
  shared_->changed.wait(lock, [&] { return shared_->connections.empty(); });
}

bool LanPushServer::finished() const {
  const std::lock_guard lock(shared_->mutex);
  // An empty set alone proves nothing while the loop can still accept. Once accept_ended is set no
  // connection can be added, so a true result stays true.
  return shared_->accept_ended && shared_->connections.empty();
}

}  // namespace lf
