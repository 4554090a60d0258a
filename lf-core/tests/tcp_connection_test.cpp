#include "lighting/tcp_connection.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>

#include "support/loopback_peer.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
using lf::testing::LoopbackPeer;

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

TEST(TcpConnection, ReadsStopAtTheTimeoutAndAtTheDeadline) {
  LoopbackPeer peer([](int fd) { lf::testing::drip(fd, "abcdefghij", 50ms); });
  auto connection = connect_host("127.0.0.1", peer.port(), 300ms);
  ASSERT_TRUE(connection) << connection.error();
  std::array<char, 10> all{};
  const auto start = std::chrono::steady_clock::now();
  auto read = connection->read_exact(all, in(120ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 400ms);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "Connection timed out");
}

TEST(TcpConnection, WritingToAClosedPeerFailsInsteadOfRaisingASignal) {
  LoopbackPeer peer([](int) {});
  auto connection = connect_host("127.0.0.1", peer.port(), 300ms);
  ASSERT_TRUE(connection) << connection.error();
  std::array<char, 1> byte{};
  ASSERT_TRUE(connection->read_some(byte, in(300ms)));  // the peer's close
  Expected<void, std::string> written;
  for (int i = 0; i < 20 && written; ++i)
    written = connection->write_all(std::string(4096, 'x'));
  EXPECT_FALSE(written);
}

}  // namespace
}  // namespace lf
