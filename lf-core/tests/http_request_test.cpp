/*
 * Runs http_post_json against small servers on the loopback interface and checks the exact
 * request, the verdict on the response, and the limits on time and size. Each test gives a
 * LoopbackPeer a handler that works on the connection's descriptor; FakeService wraps the common
 * one, which reads a request, records it and sends a canned answer. Failures come back as text in
 * the reply, so the tests compare whole messages.
 */
#include "net/http_request.h"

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

// Answers each request with a fixed response and keeps the requests it read.
struct FakeService {
  explicit FakeService(std::string answer)
      : response(std::move(answer)), peer([this](int fd) {
          const std::string request = lf::testing::read_http_request(fd);
          {
            // Recorded before the answer is sent, so a caller that already holds its reply finds
            // the request in received(). The lock ends with this block and is not held while
            // sending.
            std::lock_guard lock(mutex);
            requests.push_back(request);
          }
          lf::testing::send_text(fd, response);
        }) {}

  std::vector<std::string> received() {
    std::lock_guard lock(mutex);
    return requests;
  }

  std::string response;
  std::mutex mutex;
  std::vector<std::string> requests;
  // Declared last because its handler uses the three members above: they are built before it and
  // destroyed after it.
  LoopbackPeer peer;
};

TEST(HttpPostJson, WritesOneRequestWithHostPortLengthAndBody) {
  FakeService service("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
  auto reply = http_post_json(HttpMethod::Put, "127.0.0.1", service.peer.port(), "/a/b?c=1",
                              "{\"x\":\"é\"}");
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
  const auto requests = service.received();
  ASSERT_EQ(requests.size(), 1u);
  // Content-Length counts bytes, not characters: the body has nine characters, but é takes two
  // bytes in UTF-8, which gives 10.
  EXPECT_EQ(requests[0],
            "PUT /a/b?c=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(service.peer.port()) +
                "\r\nContent-Type: application/json\r\nContent-Length: 10\r\n"
                "Connection: close\r\n\r\n{\"x\":\"é\"}");
}

TEST(HttpPostJson, StatusDecidesSuccess) {
  struct Case {
    std::string response;
    std::string error;  // empty: success
  };
  // The error quotes the status line without its line ending. A bare "HTTP/1.1 2" is enough for
  // success, while HTTP/2 is refused even with 200. Bytes that are not UTF-8 turn a 200 into the
  // no-response error.
  const std::vector<Case> cases = {
      {"HTTP/1.1 204 No Content\r\n\r\n", ""},
      {"HTTP/1.0 200 OK\r\n\r\n", ""},
      {"HTTP/1.1 2", ""},
      {"HTTP/1.1 302 Found\r\n\r\n", "灯效服务返回异常: HTTP/1.1 302 Found"},
      {"HTTP/1.1 500 Internal Server Error\r\nX: y\r\n\r\n",
       "灯效服务返回异常: HTTP/1.1 500 Internal Server Error"},
      {"HTTP/2 200\n\n", "灯效服务返回异常: HTTP/2 200"},
      {"", "灯效服务返回异常: 无响应"},
      {"HTTP/1.1 200 OK\r\n\r\n\xff\xfe", "灯效服务返回异常: 无响应"},  // not UTF-8
  };
  for (const Case& c : cases) {
    FakeService service(c.response);
    auto reply = http_post_json(HttpMethod::Post, "127.0.0.1", service.peer.port(), "/", "{}");
    if (c.error.empty()) {
      EXPECT_TRUE(reply) << c.response << ": " << reply.error();
    } else {
      ASSERT_FALSE(reply) << c.response;
      EXPECT_EQ(reply.error(), c.error);
    }
  }
}

TEST(HttpPostJson, SilentPeerEndsAfterOneWaitWithNoResponse) {
  LoopbackPeer peer([](int fd) {
    lf::testing::read_http_request(fd);
    lf::testing::wait_for_close(fd);
  });
  const auto start = std::chrono::steady_clock::now();
  auto reply = http_post_json(HttpMethod::Post, "127.0.0.1", peer.port(), "/", "{}",
                              HttpLimits{.step_timeout = 200ms});
  // The 200 ms step passes without a byte and ends the call. The bound leaves room for a slow
  // machine but not for five such waits.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "灯效服务返回异常: 无响应");
}

TEST(HttpPostJson, SlowDripIsCutAtTheDeadlineAndJudgedOnWhatArrived) {
  LoopbackPeer peer([](int fd) {
    lf::testing::read_http_request(fd);
    // At 10 ms a step the gaps stay far below the 200 ms step timeout, so it takes the 400 ms
    // response deadline to end the read. The status line has arrived by then, hence the success
    // expected below.
    lf::testing::drip(fd, "HTTP/1.1 200 OK\r\n" + std::string(200, 'x'), 10ms);
  });
  const auto start = std::chrono::steady_clock::now();
  auto reply = http_post_json(HttpMethod::Post, "127.0.0.1", peer.port(), "/", "{}",
                              HttpLimits{.step_timeout = 200ms, .response_deadline = 400ms});
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_LT(spent, 1500ms) << "the whole drip would take over two seconds";
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_TRUE(reply->starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_LT(reply->size(), 17u + 200u);
}

TEST(HttpPostJson, OversizedResponseIsCappedWithoutSplittingACharacter) {
  // "灯" is three bytes; the cap falls inside one of them.
  std::string body;
  for (int i = 0; i < 2000; ++i)
    body += "灯";
  const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
  FakeService service(head + body);
  auto reply = http_post_json(HttpMethod::Post, "127.0.0.1", service.peer.port(), "/", "{}",
                              HttpLimits{.max_response_bytes = 1001});
  ASSERT_TRUE(reply) << reply.error();
  // The head is 19 bytes, leaving 982 for the body. 982 / 3 * 3 is 981, so 327 whole characters
  // stay, the odd byte goes, and the reply is 1000 bytes long.
  EXPECT_EQ(reply->size(), head.size() + (1001 - head.size()) / 3 * 3);
  EXPECT_TRUE(reply->starts_with(head));
}

TEST(HttpPostJson, HostOrPathThatCouldAddHeaderLinesIsRefusedUnsent) {
  // This peer would answer 200 to anything, so a request that slipped through would show as a
  // success and as a connection.
  LoopbackPeer peer([](int fd) { lf::testing::send_text(fd, "HTTP/1.1 200 OK\r\n\r\n"); });
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"127.0.0.1", "/json\r\nX-Injected: 1"},
      {"127.0.0.1", "/a b"},
      {"127.0.0.1", "/a\tb"},
      {"127.0.0.1", std::string("/a\0b", 4)},
      {"127.0.0.1\r\nX: 1", "/"},
      {"127.0.0.1 ", "/"},
      {"127.0.0.1", "/\x7f"},
  };
  for (const auto& [host, path] : cases) {
    auto reply = http_post_json(HttpMethod::Post, host, peer.port(), path, "{}");
    ASSERT_FALSE(reply) << path;
    EXPECT_EQ(reply.error(), "灯效请求地址无效：主机或路径含有空格或控制字符");
  }
  EXPECT_EQ(peer.connections(), 0);
}

TEST(HttpPostJson, ConnectFailureIsConnectHostsText) {
  std::uint16_t closed_port = 0;
  {
    // The peer lives just long enough to be given a port. After this block it no longer listens
    // there, so the connection is refused.
    LoopbackPeer peer([](int) {});
    closed_port = peer.port();
  }
  auto reply = http_post_json(HttpMethod::Post, "127.0.0.1", closed_port, "/", "{}");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(),
            "连接 127.0.0.1:" + std::to_string(closed_port) + " 失败: Connection refused");
}

}  // namespace
}  // namespace lf
