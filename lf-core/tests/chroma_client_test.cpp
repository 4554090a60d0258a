/*
 * Tests the lighting client at three levels: the JSON bodies it builds, how it finds the session
 * address in a reply, and the full exchange over a loopback socket. In the exchange the client
 * posts a registration, takes the session address from the answer and puts one effect on four
 * device paths below it. FakeChroma plays the service and records raw requests under a mutex,
 * since they arrive on another thread than the test's.
 */
#include "lighting/chroma_client.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/loopback_peer.h"

namespace lf {
namespace {

using lf::testing::LoopbackPeer;

TEST(ChromaBodies, RegistrationAndEffectAreCompactJsonInOrder) {
  EXPECT_EQ(chroma_registration_body(),
            R"({"title":"Lumiframe","description":"Lumiframe Ambient RGB Sync",)"
            R"("author":{"name":"Oxta","contact":"https://oxta.cn"},)"
            R"("device_supported":["keyboard","mouse","headset","mousepad","keypad","chromalink"],)"
            R"("category":"application"})");
  // blue * 65536 + green * 256 + red
  EXPECT_EQ(chroma_effect_body(RgbColor{0x38, 0xbd, 0xf8}),
            R"({"effect":"CHROMA_STATIC","param":{"color":16301368}})");
  EXPECT_EQ(chroma_effect_body(RgbColor{}), R"({"effect":"CHROMA_STATIC","param":{"color":0}})");
}

// These cases pin a text scan, not a JSON parse: cut-off JSON still yields an address, the first
// of two keys wins, and an empty address is returned as empty text, not as none.
TEST(ChromaSessionUri, FirstQuotedTextAfterTheFirstUriKey) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {R"({"sessionid":1,"uri":"http://localhost:54236/chromasdk"})",
       "http://localhost:54236/chromasdk"},
      {R"({"uri" : "http://a/b", "uri":"http://c/d"})", "http://a/b"},
      {R"({"uri":"http://a/b)", "http://a/b"},            // unterminated: to the end
      {R"({"uri":1,"uri":"http://c/d"})", std::nullopt},  // no quote before the next key
      {R"({"uri":""})", ""},
      {R"({"url":"http://a/b"})", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [response, uri] : cases) {
    EXPECT_EQ(chroma_session_uri(response), uri) << response;
  }
}

// The service: answers the registration with a session on its own port and records every
// request line and body.
struct FakeChroma {
  explicit FakeChroma(std::string session_path)
      : path(std::move(session_path)), peer([this](int fd) { serve(fd); }) {}

  void serve(int fd) {
    const std::string request = lf::testing::read_http_request(fd);
    {
      // The request is recorded before the reply goes out, so a client that has its answer is
      // already in the list.
      std::lock_guard lock(mutex);
      requests.push_back(request);
    }
    if (request.starts_with("POST ")) {
      // The session address names this same peer, so the later effect requests arrive here too.
      const std::string body =
          R"({"sessionid":7,"uri":"http://127.0.0.1:)" + std::to_string(peer.port()) + path + "\"}";
      lf::testing::send_text(fd,
                             "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + body);
    } else {
      lf::testing::send_text(fd, "HTTP/1.1 404 Not Found\r\n\r\n");  // ignored by the client
    }
  }
  std::vector<std::string> received() {
    std::lock_guard lock(mutex);
    return requests;
  }

  std::string path;
  std::mutex mutex;
  std::vector<std::string> requests;
  // Declared last so that the path, mutex and list exist before the first connection is served and
  // outlive the peer.
  LoopbackPeer peer;
};

std::string request_line(const std::string& request) {
  // Without a line break, find gives npos and the whole text is returned.
  return request.substr(0, request.find("\r\n"));
}

TEST(SyncChroma, RegistersThenPutsTheEffectOnFourDevices) {
  FakeChroma service("/chromasdk");
  auto synced = sync_chroma({.host = "127.0.0.1", .port = service.peer.port()}, RgbColor{1, 2, 3},
                            HttpLimits{});
  ASSERT_TRUE(synced) << synced.error();
  const auto requests = service.received();
  // One registration plus four effects.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(request_line(requests[0]), "POST /razer/chromasdk HTTP/1.1");
  EXPECT_EQ(lf::testing::body_of(requests[0]), chroma_registration_body());
  // The order is part of the check. Registration names six devices, but only these four get an
  // effect.
  const std::vector<std::string> lines = {
      "PUT /chromasdk/keyboard HTTP/1.1", "PUT /chromasdk/mouse HTTP/1.1",
      "PUT /chromasdk/chromalink HTTP/1.1", "PUT /chromasdk/headset HTTP/1.1"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(request_line(requests[1 + i]), lines[i]);
    // 3 * 65536 + 2 * 256 + 1 = 197121.
    EXPECT_EQ(lf::testing::body_of(requests[1 + i]),
              R"({"effect":"CHROMA_STATIC","param":{"color":197121}})");
  }
}

// The session address must pass the same checks as a webhook address, which is why the messages
// speak of one: https is refused, and so is port 99999, above the limit of 65535.
TEST(SyncChroma, RegistrationWithoutSessionOrWithABadOneFails) {
  struct Case {
    std::string reply;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"HTTP/1.1 200 OK\r\n\r\n{\"result\":0}",
       "Razer Chroma SDK 未返回会话 URI（请确认已安装并开启 Razer Synapse）"},
      {"HTTP/1.1 200 OK\r\n\r\n{\"uri\":\"https://127.0.0.1:1/x\"}",
       "自定义灯效 Webhook 需使用局域网 http:// 地址（如 WLED http://192.168.1.50/json/state）"},
      {"HTTP/1.1 200 OK\r\n\r\n{\"uri\":\"http://127.0.0.1:99999/x\"}", "Webhook 端口无效"},
      {"HTTP/1.1 503 Busy\r\n\r\n", "灯效服务返回异常: HTTP/1.1 503 Busy"},
  };
  for (const Case& c : cases) {
    // A new peer for each case keeps the connection count at the end about that case alone.
    LoopbackPeer peer([&](int fd) {
      lf::testing::read_http_request(fd);
      lf::testing::send_text(fd, c.reply);
    });
    auto synced = sync_chroma({.host = "127.0.0.1", .port = peer.port()}, RgbColor{}, {});
    ASSERT_FALSE(synced) << c.reply;
    EXPECT_EQ(synced.error(), c.error);
    EXPECT_EQ(peer.connections(), 1) << "no effect is sent without a session";
  }
}

}  // namespace
}  // namespace lf
