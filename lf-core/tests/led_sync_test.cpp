/*
 * Runs test_led_sync_blocking against loopback peers that play the webhook, Chroma and OpenRGB
 * services. A typical case starts a peer, points the settings at its port and compares the
 * returned sentence, or the error text, with the exact wording. The HTTP peer also keeps the
 * bodies it was sent, which its handler and the test share under a mutex.
 */
#include "lighting/led_sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "lighting/openrgb_client.h"
#include "lighting/webhook_client.h"
#include "support/loopback_peer.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
using lf::testing::LoopbackPeer;

// An empty config has no assignment, so a blank colour ends at the default #38bdf8.
Config no_config() {
  return Config{};
}

// An HTTP peer that answers every request with 200 and keeps their bodies.
struct RecordingHttpPeer {
  // The handler runs once the peer is up and asks for the port only then. The uri in its answer
  // points back at the same peer, so a client that follows it stays here.
  RecordingHttpPeer()
      : peer([this](int fd) {
          const std::string request = lf::testing::read_http_request(fd);
          {
            // The body is stored before the answer goes out, so a client that has its reply can
            // count on the body being in the list.
            std::lock_guard lock(mutex);
            bodies.push_back(lf::testing::body_of(request));
          }
          lf::testing::send_text(fd, "HTTP/1.1 200 OK\r\n\r\n{\"uri\":\"http://127.0.0.1:" +
                                         std::to_string(peer.port()) + "/s\"}");
        }) {}
  std::vector<std::string> received() {
    std::lock_guard lock(mutex);
    return bodies;
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(peer.port()) + "/json"; }

  // The mutex and the list must stay above the peer: members are built in this order and destroyed
  // in reverse, so both exist for as long as the handler may use them.
  std::mutex mutex;
  std::vector<std::string> bodies;
  LoopbackPeer peer;
};

LedSyncConfig webhook_config(std::string url, float brightness) {
  LedSyncConfig config;
  config.provider = LedProvider::Webhook;
  config.webhookUrl = std::move(url);
  config.brightness = brightness;
  return config;
}

TEST(TestLedSync, WebhookGetsTheScaledColourAndReportsIt) {
  RecordingHttpPeer service;
  // Brightness 0 is lifted to the floor, which turns 255 into 13, or 0x0d.
  auto sentence = test_led_sync_blocking(webhook_config(service.url(), 0.0f), "#ffffff", no_config);
  ASSERT_TRUE(sentence) << sentence.error();
  EXPECT_EQ(*sentence, "WLED / Webhook 推送成功（#0d0d0d）");
  EXPECT_EQ(service.received(), std::vector<std::string>{webhook_body(RgbColor{13, 13, 13}, 13)});
}

TEST(TestLedSync, UnparsableColourIsTheDefaultBeforeScaling) {
  RecordingHttpPeer service;
  // The default #38bdf8 is halved per channel: 56 gives 28 (1c), 189 gives 94.5 and rounds to 95
  // (5f), 248 gives 124 (7c).
  auto sentence = test_led_sync_blocking(webhook_config(service.url(), 0.5f), "zzz", no_config);
  ASSERT_TRUE(sentence) << sentence.error();
  EXPECT_EQ(*sentence, "WLED / Webhook 推送成功（#1c5f7c）");
}

TEST(TestLedSync, NoColourTakesTheFirstAssignmentsAccent) {
  RecordingHttpPeer service;
  WallpaperItem item;
  item.id = "w1";
  item.kind = WallpaperKind::Shader;
  item.shader = ShaderConfig{};
  item.shader->colorA = "#102030";
  item.shader->colorB = "#102030";
  Config config;
  config.wallpapers = {item};
  config.assignments = {Assignment{.wallpaperId = "w1"}};
  const std::string accent = accent_color_of(item);
  // Two spaces count as no colour, so the loader is asked. Brightness 1 leaves the accent
  // unscaled, and it can be compared directly.
  auto sentence =
      test_led_sync_blocking(webhook_config(service.url(), 1.0f), "  ", [&] { return config; });
  ASSERT_TRUE(sentence) << sentence.error();
  EXPECT_EQ(*sentence, "WLED / Webhook 推送成功（" + accent + "）");

  auto fallback =
      test_led_sync_blocking(webhook_config(service.url(), 1.0f), std::nullopt, no_config);
  ASSERT_TRUE(fallback) << fallback.error();
  EXPECT_EQ(*fallback, "WLED / Webhook 推送成功（#38bdf8）");
}

TEST(TestLedSync, ChromaUsesTheInjectedServiceAndReportsTheColour) {
  RecordingHttpPeer service;
  LedSyncConfig config;
  config.provider = LedProvider::RazerChroma;
  config.brightness = 1.0f;
  LedSyncOptions options;
  // The service address comes from the options and not from LedSyncConfig, which lets a loopback
  // peer stand in for it.
  options.chroma = {.host = "127.0.0.1", .port = service.peer.port()};
  auto sentence = test_led_sync_blocking(config, "#010203", no_config, options);
  ASSERT_TRUE(sentence) << sentence.error();
  EXPECT_EQ(*sentence, "Razer Chroma 连接成功（已同步灯效 #010203）");
  EXPECT_EQ(service.received().size(), 5u);
}

TEST(TestLedSync, OpenRgbReportsControllersAndColour) {
  LoopbackPeer peer([](int fd) {
    std::string request;
    lf::testing::read_bytes(fd, 42, request);
    // The payload is the number 2 with its low byte first. The length 4 has to be given, since a
    // plain literal would end at the first zero byte.
    lf::testing::send_text(fd, openrgb_packet(0, 0, std::string("\x02\0\0\0", 4)));
    // Holds the connection open until the client is done, so that the colour can still be sent
    // after the count.
    lf::testing::wait_for_close(fd);
  });
  // No provider is set here, so the case also relies on OpenRGB being the default. The blanks
  // around the host must be trimmed, and the reported colour is in lower case because it is
  // written anew from the parsed value.
  LedSyncConfig config;
  config.host = " 127.0.0.1 ";
  config.port = peer.port();
  config.brightness = 1.0f;
  auto sentence = test_led_sync_blocking(config, "#38BDF8", no_config);
  ASSERT_TRUE(sentence) << sentence.error();
  EXPECT_EQ(*sentence, "OpenRGB 连接成功（发现 2 台设备，已同步灯效 #38bdf8）");
}

TEST(TestLedSync, FailuresAreTheStepsText) {
  // The peer is gone when the block ends, which leaves a port number where the connection is
  // refused.
  std::uint16_t closed_port = 0;
  {
    LoopbackPeer peer([](int) {});
    closed_port = peer.port();
  }
  LedSyncConfig openrgb;
  openrgb.port = closed_port;
  auto refused = test_led_sync_blocking(openrgb, "#000000", no_config);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "连接 127.0.0.1:" + std::to_string(closed_port) + " 失败: Connection refused");

  // The host between the slashes and the port is empty, so the URL itself is the error.
  auto bad_url = test_led_sync_blocking(webhook_config("http://:80/", 1.0f), "#000000", no_config);
  ASSERT_FALSE(bad_url);
  EXPECT_EQ(bad_url.error(), "Webhook 主机不能为空");
}

}  // namespace
}  // namespace lf
