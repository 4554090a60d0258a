/*
 * Exercises a slot that holds the current push server. Servers are started outside with the slot's
 * options and then handed over; installing a new one stops the one before. Stopping closes the
 * port but lets accepted connections finish, while destroying the slot cuts them.
 */
#include "net/lan_push_slot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/loopback_client.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackClient;
using testing::parse_http_answer;

class LanPushSlotTest : public ::testing::Test {
 protected:
  LanPushSlotTest() {
    options.bind_address = "127.0.0.1";
    // The slot is built only after the address is set, since it is given the options at
    // construction and servers take theirs from the slot.
    slot.emplace(options);
  }

  // A server offering `content` under the token, installed in the slot; its port.
  std::uint16_t install(const std::string& token, const std::string& content) {
    const auto file = temp / (token + ".png");
    testing::write_file(file, content);
    auto server = LanPushServer::start(LanShare{.file = file,
                                                .token = token,
                                                .title = token,
                                                .file_name = token + ".png",
                                                .file_size = content.size()},
                                       slot->options());
    EXPECT_TRUE(server) << server.error();
    // The port is read before the server is moved into the slot, because afterwards the local no
    // longer holds it.
    const std::uint16_t port = (*server)->port();
    slot->install(std::move(server).value());
    return port;
  }

  testing::TempDir temp{"lf-lan-slot"};
  LanPushOptions options;
  // Held in an optional so that a test can destroy the slot before the fixture ends.
  std::optional<LanPushSlot> slot;
};

TEST_F(LanPushSlotTest, InstallingASecondServerStopsTheFirst) {
  const std::uint16_t first = install("aaaaaaaaaa", "first");
  EXPECT_EQ(parse_http_answer(testing::http_get(first, "/file/aaaaaaaaaa")).body, "first");
  const std::uint16_t second = install("bbbbbbbbbb", "second");
  EXPECT_FALSE(LoopbackClient(first).connected()) << "the first server no longer listens";
  EXPECT_EQ(parse_http_answer(testing::http_get(second, "/file/bbbbbbbbbb")).body, "second");
  // The second server knows only its own token; the first one's token gets 404 there and is not
  // carried over.
  EXPECT_EQ(testing::http_get(second, "/file/aaaaaaaaaa").find("HTTP/1.1 404"), 0u);
  EXPECT_TRUE(slot->running());
}

TEST_F(LanPushSlotTest, StopTwiceAndWithNothingRunningIsFine) {
  slot->stop();
  const std::uint16_t port = install("cccccccccc", "c");
  slot->stop();
  EXPECT_FALSE(slot->running());
  EXPECT_FALSE(LoopbackClient(port).connected());
  slot->stop();
  EXPECT_FALSE(slot->running());
}

TEST_F(LanPushSlotTest, AcceptedDownloadsOutliveAStopButNotTheSlot) {
  const std::uint16_t port = install("dddddddddd", "still here");
  LoopbackClient accepted(port);
  // Gives the server time to accept the connection, as one still waiting in the listen queue would
  // not survive the stop.
  std::this_thread::sleep_for(200ms);
  slot->stop();
  ASSERT_TRUE(accepted.send("GET /file/dddddddddd HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(parse_http_answer(accepted.read_all().bytes).body, "still here");
  EXPECT_FALSE(LoopbackClient(port).connected());
}

TEST_F(LanPushSlotTest, DestroyingTheSlotCutsWhatStillRuns) {
  const std::uint16_t port = install("ffffffffff", "f");
  LoopbackClient open(port);
  std::this_thread::sleep_for(200ms);
  const auto begin = std::chrono::steady_clock::now();
  // The open client has sent no request, so the slot must close the connection itself instead of
  // waiting for it to finish.
  slot.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
  EXPECT_TRUE(open.read_all(2s).closed);
  EXPECT_FALSE(LoopbackClient(port).connected());
}

}  // namespace
}  // namespace lf
