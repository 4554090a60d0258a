/*
 * Drives TCP connections over loopback against small peers that answer, drip, close at once or
 * never accept. It covers how a host text is read, and how connecting, reading and writing end
 * when the other side is slow or gone. Limits are checked against the steady clock with generous
 * slack, so a loaded machine does not fail them.
 */
#include "net/tcp_connection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_peer.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
using lf::testing::LoopbackPeer;

// Reads take a moment and not a length of time, so call this right at the read; the wait counts
// from here.
SteadyTime in(std::chrono::milliseconds wait) {
  return std::chrono::steady_clock::now() + wait;
}

TEST(ConnectHost, TrimsTheHostAndTalksBothWays) {
  LoopbackPeer peer([](int fd) {
    std::string hello;
    if (lf::testing::read_bytes(fd, 5, hello)) lf::testing::send_text(fd, hello + "!");
  });
  auto connection = connect_host("\t127.0.0.1 ", peer.port(), 300ms);
  ASSERT_TRUE(connection) << connection.error();
  ASSERT_TRUE(connection->write_all("hello"));
  std::array<char, 6> answer{};
  ASSERT_TRUE(connection->read_exact(answer, in(300ms)));
  EXPECT_EQ(std::string(answer.data(), answer.size()), "hello!");
  std::array<char, 4> more{};
  // The end of the stream is a successful read of zero bytes, not an error.
  auto closed = connection->read_some(more, in(300ms));
  ASSERT_TRUE(closed) << closed.error();
  EXPECT_EQ(*closed, 0u) << "the peer closed after answering";
}

TEST(ConnectHost, ResolvesBracketedAndNamedLoopback) {
  LoopbackPeer peer([](int) {});
  for (const char* host : {"localhost", "[127.0.0.1]"}) {
    auto connection = connect_host(host, peer.port(), 300ms);
    EXPECT_TRUE(connection) << host << ": " << connection.error();
  }
}

// A listener that never accepts and whose queue is full: the system drops further connection
// requests, so a connect can only time out.
class FullListener {
 public:
  // The address keeps port 0, so the system picks a free port, which getsockname then reads back.
  FullListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 0);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // A backlog of 0 still leaves room for a connection on Linux, so several are started to
    // overfill the queue. They are non-blocking because a connect that gets no answer would
    // otherwise hang the constructor.
    for (int i = 0; i < 3; ++i) {
      fillers_.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      ::connect(fillers_.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // Gives the handshakes time to fill the queue before a test connects.
    std::this_thread::sleep_for(100ms);
  }
  ~FullListener() {
    for (const int filler : fillers_)
      ::close(filler);
    ::close(fd_);
  }
  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
  // Held open until the destructor, since they are what keeps the queue full.
  std::vector<int> fillers_;
};

TEST(ConnectHost, ConnectWaitsAtMostTheTimeout) {
  FullListener listener;
  const auto start = std::chrono::steady_clock::now();
  auto connection = connect_host("127.0.0.1", listener.port(), 300ms);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error(),
            "连接 127.0.0.1:" + std::to_string(listener.port()) + " 失败: Connection timed out");
}

TEST(TcpConnection, ReadsStopAtTheTimeoutAndAtTheDeadline) {
  // A byte comes about every 100 ms, so a limit on the single wait would not end the read. The 120
  // ms deadline for the whole read has to, long before the tenth byte.
  LoopbackPeer peer([](int fd) { lf::testing::drip(fd, "abcdefghij", 100ms); });
  auto connection = connect_host("127.0.0.1", peer.port(), 300ms);
  ASSERT_TRUE(connection) << connection.error();
  std::array<char, 10> all{};
  const auto start = std::chrono::steady_clock::now();
  auto read = connection->read_exact(all, in(120ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 700ms) << "the whole drip takes a second";
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "Connection timed out");
}

TEST(TcpConnection, WritingToAClosedPeerFailsInsteadOfRaisingASignal) {
  LoopbackPeer peer([](int) {});
  auto connection = connect_host("127.0.0.1", peer.port(), 300ms);
  ASSERT_TRUE(connection) << connection.error();
  std::array<char, 1> byte{};
  // Waits until the close has arrived, so that the writes below meet a peer that is already gone.
  ASSERT_TRUE(connection->read_some(byte, in(300ms)));  // the peer's close
  Expected<void, std::string> written;
  // The first write can still succeed, because the system takes the bytes before the peer's reset
  // comes back. Repeating it reaches the failing write, where an unhandled SIGPIPE would end the
  // whole test program.
  for (int i = 0; i < 20 && written; ++i)
    written = connection->write_all(std::string(4096, 'x'));
  EXPECT_FALSE(written);
}

}  // namespace
}  // namespace lf
