/*
 * Checks the OpenRGB client at two levels: the exact bytes of the packets it builds, and a whole
 * sync_openrgb exchange with a peer on the loopback address. In an exchange the client sends its
 * name, asks for the controller count and then sends one colour update per controller. FakeServer
 * records those packets and replies to the count request, while the failure tests use handlers
 * that answer wrongly, slowly or not at all.
 */
#include "lighting/openrgb_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_peer.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
using lf::testing::LoopbackPeer;

// Takes ints so that values above 127 fit in the braced list without a narrowing error. Appending
// one at a time also keeps zero bytes, which a C string would end at.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values)
    out += static_cast<char>(v);
  return out;
}

TEST(OpenRgbPacket, HeaderIsMagicDeviceIdAndLengthLittleEndian) {
  EXPECT_EQ(openrgb_packet(0, 50, std::string("Lumiframe\0", 10)),
            std::string("ORGB") + bytes({0, 0, 0, 0, 50, 0, 0, 0, 10, 0, 0, 0}) +
                std::string("Lumiframe\0", 10));
  EXPECT_EQ(openrgb_packet(0, 0, {}), std::string("ORGB") + std::string(12, '\0'));
  // Different bytes in each place reveal a wrong byte order: 1050 is 0x041a and must appear as 1a
  // 04.
  EXPECT_EQ(openrgb_packet(0x01020304, 1050, "ab"),
            std::string("ORGB") + bytes({4, 3, 2, 1, 0x1a, 0x04, 0, 0, 2, 0, 0, 0}) + "ab");
}

TEST(OpenRgbPacket, UpdateLedsIsSizeCountAndSixtyFourColours) {
  const std::string data = openrgb_update_leds(0x38, 0xbd, 0xf8);
  // Four bytes of size, two of LED count and 64 colours of four bytes give 262. The size field
  // counts itself too, so it holds 262, which is 06 01 00 00.
  ASSERT_EQ(data.size(), 262u);
  EXPECT_EQ(data.substr(0, 6), bytes({0x06, 0x01, 0, 0, 64, 0}));
  for (std::size_t led = 0; led < 64; ++led)
    EXPECT_EQ(data.substr(6 + led * 4, 4), bytes({0x38, 0xbd, 0xf8, 0})) << led;
}

// A fake server: reads the client's packets as they come and answers the count request with
// the scripted reply.
struct FakeServer {
  explicit FakeServer(std::string count_reply) : reply(std::move(count_reply)) {}

  void serve(int fd) {
    std::string header;
    // The comma expression empties header before each read, so that the fixed offsets below apply
    // to one packet.
    while (header.clear(), lf::testing::read_bytes(fd, 16, header)) {
      // Only the low two of the four length bytes are used, which is enough for the 262 data bytes
      // of an update. The casts keep a byte above 127 from turning negative.
      const auto length =
          static_cast<unsigned char>(header[12]) | static_cast<unsigned char>(header[13]) << 8;
      std::string data;
      if (!lf::testing::read_bytes(fd, length, data)) break;
      {
        std::lock_guard lock(mutex);
        packets.push_back(header + data);
      }
      // Bytes 8 to 11 hold the packet id. Zero is the count request, the one packet that gets an
      // answer.
      if (header.substr(8, 4) == std::string(4, '\0')) lf::testing::send_text(fd, reply);
    }
  }
  std::vector<std::string> received() {
    std::lock_guard lock(mutex);
    return packets;
  }

  std::string reply;
  std::mutex mutex;
  std::vector<std::string> packets;
};

std::string count_reply(std::uint32_t count) {
  std::string data;
  // Lowest byte first, so a count of 40 becomes 28 00 00 00 in hex.
  for (int shift = 0; shift < 32; shift += 8)
    data += static_cast<char>((count >> shift) & 0xFF);
  return openrgb_packet(0, 0, data);
}

TEST(SyncOpenRgb, SendsNameCountRequestAndOneUpdatePerController) {
  // The handler refers to the server, so the server is declared outside the block and outlives the
  // peer.
  FakeServer server(count_reply(3));
  {
    LoopbackPeer peer([&](int fd) { server.serve(fd); });
    auto synced = sync_openrgb("127.0.0.1", peer.port(), RgbColor{1, 2, 3}, 450ms);
    ASSERT_TRUE(synced) << synced.error();
    EXPECT_EQ(*synced, 3u);
  }
  const auto packets = server.received();
  ASSERT_EQ(packets.size(), 5u);
  EXPECT_EQ(packets[0], std::string("ORGB") + bytes({0, 0, 0, 0, 50, 0, 0, 0, 10, 0, 0, 0}) +
                            std::string("Lumiframe\0", 10));
  EXPECT_EQ(packets[1], std::string("ORGB") + std::string(12, '\0'));
  for (std::uint32_t index = 0; index < 3; ++index) {
    EXPECT_EQ(packets[2 + index], openrgb_packet(index, 1050, openrgb_update_leds(1, 2, 3)))
        << index;
  }
}

TEST(SyncOpenRgb, ControllerCountsAreCappedAndShortDataCountsNone) {
  struct Case {
    std::string reply;
    std::uint32_t controllers;
    bool all_read = true;  // unread reply data makes the client's close drop what follows
  };
  // A count of 40 is cut to 32, and reply data shorter than the four count bytes is taken as zero
  // controllers rather than as an error.
  const std::vector<Case> cases = {
      {count_reply(40), 32},
      {count_reply(0), 0},
      {openrgb_packet(0, 0, "\x05\x00"), 0},
      // More data than the client reads: only the first 4096 bytes are taken.
      {openrgb_packet(0, 0, std::string("\x02\x00\x00\x00", 4) + std::string(10000, 'x')), 2,
       false},
  };
  for (const Case& c : cases) {
    FakeServer server(c.reply);
    {
      LoopbackPeer peer([&](int fd) { server.serve(fd); });
      auto synced = sync_openrgb("127.0.0.1", peer.port(), RgbColor{}, 450ms);
      ASSERT_TRUE(synced) << synced.error();
      EXPECT_EQ(*synced, c.controllers);
    }
    if (c.all_read) {
      // The name and the count request come before the updates, so the capped case must show 2 +
      // 32 = 34 packets.
      EXPECT_EQ(server.received().size(), 2u + c.controllers);
    }
  }
}

TEST(SyncOpenRgb, ReplyFailuresEndWithTheirTexts) {
  struct Case {
    const char* name;
    LoopbackPeer::Handler handler;
    std::string error_prefix;
  };
  const std::vector<Case> cases = {
      {"wrong magic",
       [](int fd) {
         std::string request;
         // 42 bytes are the name packet, 16 + 10, and the 16-byte count request. Reading both
         // first means that the client has already asked when the handler answers or closes.
         lf::testing::read_bytes(fd, 42, request);
         lf::testing::send_text(fd, "HTTP/1.1 400 Bad Request\r\n\r\n");
         lf::testing::wait_for_close(fd);
       },
       "服务端响应不是有效的 OpenRGB SDK 协议"},
      {"closes without reply",
       [](int fd) {
         std::string request;
         lf::testing::read_bytes(fd, 42, request);
       },
       "读取 OpenRGB 响应头失败: "},
      {"never answers", [](int fd) { lf::testing::wait_for_close(fd); },
       "读取 OpenRGB 响应头失败: Connection timed out"},
  };
  for (const Case& c : cases) {
    LoopbackPeer peer(c.handler);
    auto synced = sync_openrgb("127.0.0.1", peer.port(), RgbColor{}, 300ms);
    ASSERT_FALSE(synced) << c.name;
    EXPECT_TRUE(synced.error().starts_with(c.error_prefix)) << c.name << ": " << synced.error();
  }
}

TEST(SyncOpenRgb, SlowDripHeaderIsBoundedByOneReadTimeout) {
  LoopbackPeer peer([](int fd) {
    std::string request;
    lf::testing::read_bytes(fd, 42, request);
    lf::testing::drip(fd, count_reply(1), 100ms);
  });
  const auto start = std::chrono::steady_clock::now();
  // Single bytes arrive well inside 300 ms, so a timeout that restarted on each byte would let the
  // header complete. The expected error shows that one limit covers the whole header.
  auto synced = sync_openrgb("127.0.0.1", peer.port(), RgbColor{}, 300ms);
  const auto spent = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(synced);
  EXPECT_EQ(synced.error(), "读取 OpenRGB 响应头失败: Connection timed out");
  EXPECT_LT(spent, 1200ms) << "16 bytes at 100 ms each take 1.6 seconds";
}

TEST(SyncOpenRgb, RefusedConnectionNamesTheAddress) {
  std::uint16_t closed_port = 0;
  {
    // This peer only supplies a port number. Once it is destroyed nothing listens there, and the
    // connection is refused.
    LoopbackPeer peer([](int) {});
    closed_port = peer.port();
  }
  auto synced = sync_openrgb("127.0.0.1", closed_port, RgbColor{}, 300ms);
  ASSERT_FALSE(synced);
  EXPECT_EQ(synced.error(),
            "连接 127.0.0.1:" + std::to_string(closed_port) + " 失败: Connection refused");
}

}  // namespace
}  // namespace lf
