/*
 * Checks the JSON text built for a colour and brightness, then sends it through sync_webhook to a
 * loopback peer and compares what arrived. Bad addresses are tried without a peer, so their errors
 * must come from the address check.
 */
#include "lighting/webhook_client.h"

#include <gtest/gtest.h>

#include <string>

#include "support/loopback_peer.h"

namespace lf {
namespace {

TEST(WebhookBody, WledStateWithBrightnessColourAndOneSegment) {
  // Compares exact text, so key order and spacing count. 0x0d is 13 in decimal but stays two
  // lower-case digits in "hex".
  EXPECT_EQ(webhook_body(RgbColor{0x0d, 0x0d, 0x0d}, 13),
            R"({"on":true,"bri":13,"r":13,"g":13,"b":13,"hex":"#0d0d0d",)"
            R"("seg":[{"col":[[13,13,13]]}]})");
  EXPECT_EQ(webhook_body(RgbColor{0x38, 0xbd, 0xf8}, 255),
            R"({"on":true,"bri":255,"r":56,"g":189,"b":248,"hex":"#38bdf8",)"
            R"("seg":[{"col":[[56,189,248]]}]})");
}

TEST(SyncWebhook, PostsTheStateToTheAddressPath) {
  // Declared before the peer, whose handler writes to it by reference, so that it is destroyed
  // after the peer.
  std::string request;
  lf::testing::LoopbackPeer peer([&](int fd) {
    request = lf::testing::read_http_request(fd);
    lf::testing::send_text(fd, "HTTP/1.1 200 OK\r\n\r\n{\"success\":true}");
  });
  const std::string url = "http://127.0.0.1:" + std::to_string(peer.port()) + "/json/state";
  auto synced = sync_webhook(url, RgbColor{1, 2, 3}, 200, {});
  ASSERT_TRUE(synced) << synced.error();
  EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /json/state HTTP/1.1");
  EXPECT_EQ(lf::testing::body_of(request), webhook_body(RgbColor{1, 2, 3}, 200));
}

TEST(SyncWebhook, AddressErrorsComeFirst) {
  auto synced = sync_webhook("https://10.0.0.2/json", RgbColor{}, 13, {});
  ASSERT_FALSE(synced);
  EXPECT_TRUE(synced.error().starts_with("自定义灯效 Webhook 需使用局域网 http:// 地址"));
  auto spaced = sync_webhook("http://127.0.0.1:1/json state", RgbColor{}, 13, {});
  ASSERT_FALSE(spaced);
  EXPECT_EQ(spaced.error(), "灯效请求地址无效：主机或路径含有空格或控制字符");
}

}  // namespace
}  // namespace lf
