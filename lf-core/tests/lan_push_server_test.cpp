/*
 * Runs a real server on the loopback interface and talks to it over raw sockets. Each test writes
 * a file, starts a server that offers it under one token, and then fetches the page at /share/ or
 * the bytes at /file/. The first tests cover request parsing and the exact answers; the later ones
 * cover the connection cap, the request deadline, the server's life, and the difference between
 * stopping and destroying it. Those later tests rely on short sleeps, so their limits leave room
 * for a slow machine.
 */
#include "net/lan_push_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/share_responses.h"
#include "support/loopback_client.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
using testing::http_get;
using testing::LoopbackClient;
using testing::parse_http_answer;

constexpr const char* kToken = "0a1b2c3d4e";

std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  // The i / 7 term breaks the 256-byte cycle that i * 131 would have alone: byte 0 is 0 but byte
  // 256 is 36. A block that is lost or sent twice therefore changes the content instead of
  // matching its neighbour.
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

// Only the address is set; deadline and life keep their defaults unless a test shortens them.
// Tests ask the running server for its port.
LanPushOptions loopback_options() {
  LanPushOptions options;
  options.bind_address = "127.0.0.1";
  return options;
}

class LanPushServerTest : public ::testing::Test {
 protected:
  // Writes the file before starting, and gives the share a title full of HTML characters and, by
  // default, a name with a space and non-ASCII letters. A failed start is reported here but does
  // not end the test, so callers check the returned pointer before using it.
  std::unique_ptr<LanPushServer> start(const std::string& content, LanPushOptions options,
                                       std::string name = "夏日 海边.mp4") {
    file = temp / name;
    testing::write_file(file, content);
    auto server = LanPushServer::start(LanShare{.file = file,
                                                .token = kToken,
                                                .title = R"(Sea <"&">)",
                                                .file_name = name,
                                                .file_size = content.size()},
                                       options);
    EXPECT_TRUE(server) << server.error();
    return server ? std::move(server).value() : nullptr;
  }
  std::unique_ptr<LanPushServer> start(const std::string& content) {
    return start(content, loopback_options());
  }

  testing::TempDir temp{"lf-lan-push"};
  std::filesystem::path file;
};

TEST_F(LanPushServerTest, RequestLinesAndTheirAnswers) {
  const auto server = start("clip bytes");
  ASSERT_TRUE(server);
  struct Case {
    std::string request;
    std::string status;  // empty: closed without an answer
  };
  const std::string share = std::string("/share/") + kToken;
  const std::string file_path = std::string("/file/") + kToken;
  // The path must match exactly: a wrong last character, a missing one, a query or a trailing
  // slash all give 404. The method is not examined, so POST gets the page too. Tabs separate the
  // parts as well as spaces, and a bare newline ends the line. A line with the byte FF, which is
  // not valid UTF-8, gets no answer at all.
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /share/ HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /share/0a1b2c3d4f HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /share/0a1b2c3d4 HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET " + share + "?x=1 HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET " + file_path + "?x=1 HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /file/" + std::string(kToken) + "/ HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET\r\n", "HTTP/1.1 404 Not Found"},
      {"\r\n", "HTTP/1.1 404 Not Found"},
      {"GET " + std::string(9000, 'a') + " HTTP/1.1\r\n", "HTTP/1.1 404 Not Found"},
      {"GET " + share + " HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK"},
      {"POST " + share + "\r\n", "HTTP/1.1 200 OK"},
      {"GET\t" + file_path + "\tHTTP/1.0\n", "HTTP/1.1 200 OK"},
      {"GET " + file_path, "HTTP/1.1 200 OK"},  // ends with the stream
      {"GET \xff" + share + " HTTP/1.1\r\n\r\n", ""},
  };
  for (const Case& c : cases) {
    LoopbackClient client(server->port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(c.request));
    // One request has no line end, so the server can only know it is complete once the client
    // stops sending.
    client.end_sending();
    const auto received = client.read_all();
    EXPECT_TRUE(received.closed) << c.request.substr(0, 60);
    const auto answer = parse_http_answer(received.bytes);
    EXPECT_EQ(answer.status, c.status) << c.request.substr(0, 60);
    // The whole answer is compared, so a wrong token and a malformed line cannot be told apart by
    // the client.
    if (c.status == "HTTP/1.1 404 Not Found") {
      EXPECT_EQ(received.bytes, kNotFoundResponse) << c.request.substr(0, 60);
    }
    if (c.status.empty()) {
      EXPECT_EQ(received.bytes, "");
    }
  }
}

TEST_F(LanPushServerTest, SharePageEscapesAndCountsItsBytes) {
  const auto server = start(std::string(3000000, 'x'));
  ASSERT_TRUE(server);
  auto answer = parse_http_answer(http_get(server->port(), "/share/0a1b2c3d4e"));
  EXPECT_EQ(answer.status, "HTTP/1.1 200 OK");
  EXPECT_EQ(answer.headers["Content-Type"], "text/html; charset=utf-8");
  EXPECT_EQ(answer.headers["Connection"], "close");
  // The length counts bytes, not characters; the Chinese text on the page takes three bytes for
  // each character.
  EXPECT_EQ(answer.headers["Content-Length"], std::to_string(answer.body.size()));
  EXPECT_EQ(answer.body,
            share_page_html(R"(Sea <"&">)", "夏日 海边.mp4", 3000000, "/file/0a1b2c3d4e"));
  // The title must appear with its quotes, ampersand and angle brackets escaped, or it would be
  // read as markup.  The size shown next is 3000000 / 1048576 = 2.86, rounded to 2.9 MB.
  EXPECT_NE(answer.body.find("<strong>Sea &lt;&quot;&amp;&quot;&gt;</strong>"), std::string::npos);
  EXPECT_NE(answer.body.find("（2.9 MB）"), std::string::npos);
}

TEST_F(LanPushServerTest, FileComesWithItsHeadersAndExactBytes) {
  const std::string content = pattern_bytes(200000);  // more than one read chunk
  const auto server = start(content);
  ASSERT_TRUE(server);
  const std::string raw = http_get(server->port(), "/file/0a1b2c3d4e");
  auto answer = parse_http_answer(raw);
  EXPECT_EQ(answer.header_text, share_file_header("夏日 海边.mp4", content.size()));
  // The space and the four Chinese characters give five underscores, one for each character and
  // not one for each byte; the extension is kept.
  EXPECT_EQ(answer.headers["Content-Disposition"], "attachment; filename=\"_____.mp4\"");
  EXPECT_EQ(answer.body.size(), content.size());
  // A plain comparison keeps a failure from printing 200000 bytes.
  EXPECT_TRUE(answer.body == content);
}

TEST_F(LanPushServerTest, FileSizeIsReadAgainAndAGoneFileIsNotFound) {
  const auto server = start("", loopback_options(), "empty.lfp");
  ASSERT_TRUE(server);
  auto answer = parse_http_answer(http_get(server->port(), "/file/0a1b2c3d4e"));
  EXPECT_EQ(answer.headers["Content-Length"], "0");
  EXPECT_EQ(answer.headers["Content-Type"], "application/octet-stream");
  EXPECT_EQ(answer.body, "");

  // The server was started with size 0, yet the download must announce the 5 bytes now in the
  // file. The page still goes by the 0 bytes of the start, which it shows as 1 KB.
  testing::write_file(file, "grown");
  answer = parse_http_answer(http_get(server->port(), "/file/0a1b2c3d4e"));
  EXPECT_EQ(answer.headers["Content-Length"], "5");
  EXPECT_EQ(answer.body, "grown");
  // The page keeps the size of the start.
  EXPECT_NE(http_get(server->port(), "/share/0a1b2c3d4e").find("（1 KB）"), std::string::npos);

  std::filesystem::remove(file);
  EXPECT_EQ(http_get(server->port(), "/file/0a1b2c3d4e"), kNotFoundResponse);
}

TEST_F(LanPushServerTest, HeadersSentAfterTheRequestLineDoNotCutTheDownload) {
  const std::string content = pattern_bytes(8 << 20);
  const auto server = start(content);
  ASSERT_TRUE(server);
  LoopbackClient client(server->port());
  // The request line alone starts the answer. The rest of the headers arrives while 8 MiB are on
  // their way, and the client is not reading yet, so the transfer is still open.
  ASSERT_TRUE(client.send("GET /file/0a1b2c3d4e HTTP/1.1\r\n"));
  std::this_thread::sleep_for(100ms);
  // Closing a TCP socket with unread input resets the connection, and the client could then lose
  // data already sent. The complete body shows that these 20000 late bytes do no such harm.
  ASSERT_TRUE(client.send("X-Padding: " + std::string(20000, 'p') + "\r\n\r\n"));
  const auto received = client.read_all();
  EXPECT_TRUE(received.closed);
  auto answer = parse_http_answer(received.bytes);
  EXPECT_EQ(answer.body.size(), content.size());
  EXPECT_TRUE(answer.body == content);
}

TEST_F(LanPushServerTest, ConnectionsBeyondTheCapWaitForAFreePlace) {
  const auto server = start("capped");
  ASSERT_TRUE(server);
  std::vector<LoopbackClient> idle;
  // These 32 clients send nothing, and each still takes up a place for as long as the server waits
  // for its request.
  for (int i = 0; i < 32; ++i) {
    idle.emplace_back(server->port());
    ASSERT_TRUE(idle.back().connected());
  }
  // The system completes the connection from the listen queue, so connecting and sending succeed
  // although the server has not accepted it.
  LoopbackClient waiting(server->port());
  ASSERT_TRUE(waiting.send("GET /file/0a1b2c3d4e HTTP/1.1\r\n\r\n"));
  EXPECT_FALSE(waiting.answers_within(400ms)) << "32 connections are being served";
  idle.front().close();
  auto answer = parse_http_answer(waiting.read_all(5s).bytes);
  EXPECT_EQ(answer.body, "capped");
}

TEST_F(LanPushServerTest, ATricklingRequestIsCutAtTheDeadline) {
  LanPushOptions options = loopback_options();
  options.request_deadline = 300ms;
  const auto server = start("slow", options);
  ASSERT_TRUE(server);
  LoopbackClient client(server->port());
  const auto begin = std::chrono::steady_clock::now();
  bool cut = false;
  // The 30 characters at 50 ms each need about 1.5 s, five times the deadline. Every single byte
  // comes quickly, so only a limit on the whole request can cut this client off.
  for (const char c : std::string("GET /share/0a1b2c3d4e HTTP/1.1")) {
    if (!client.send(std::string(1, c)) || client.answers_within(50ms)) {
      cut = true;
      break;
    }
  }
  const auto received = client.read_all(2s);
  EXPECT_TRUE(cut || received.closed);
  EXPECT_EQ(received.bytes, "") << "no answer to a request that came too slowly";
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 1500ms);

  // A client that sends nothing falls under the same deadline.
  LoopbackClient silent(server->port());
  EXPECT_TRUE(silent.read_all(2s).closed);
}

TEST_F(LanPushServerTest, StopsAcceptingAtTheEndOfItsLife) {
  LanPushOptions options = loopback_options();
  options.life = 200ms;
  const auto server = start("short", options);
  ASSERT_TRUE(server);
  EXPECT_EQ(parse_http_answer(http_get(server->port(), "/file/0a1b2c3d4e")).body, "short");
  std::this_thread::sleep_for(600ms);
  const LoopbackClient late(server->port());
  EXPECT_FALSE(late.connected());
  // A refused connection proves that the listening socket is closed. If the server had only ceased
  // to accept, the system would still complete the connection.
  EXPECT_EQ(late.connect_error(), ECONNREFUSED);
  EXPECT_TRUE(server->finished());
}

TEST_F(LanPushServerTest, StopRefusesNewConnectionsButServesAcceptedOnes) {
  const auto server = start("accepted");
  ASSERT_TRUE(server);
  LoopbackClient early(server->port());
  ASSERT_TRUE(early.connected());
  std::this_thread::sleep_for(200ms);  // accepted by now
  // Stopping closes the listener only; the connection accepted before it may still send its
  // request and get its file. The second call at the end shows that stopping again does nothing.
  server->stop();
  EXPECT_FALSE(LoopbackClient(server->port()).connected());
  ASSERT_TRUE(early.send("GET /file/0a1b2c3d4e HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(parse_http_answer(early.read_all().bytes).body, "accepted");
  server->stop();
}

TEST_F(LanPushServerTest, DestroyingTheServerCutsOpenConnections) {
  LanPushOptions options = loopback_options();
  // With 30 s to send a request, the deadline cannot be what closes the connection, so the quick
  // end must come from the destructor.
  options.request_deadline = 30s;
  auto server = start("x", options);
  ASSERT_TRUE(server);
  LoopbackClient open(server->port());
  std::this_thread::sleep_for(200ms);
  const auto begin = std::chrono::steady_clock::now();
  server.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
  EXPECT_TRUE(open.read_all(2s).closed);
}

TEST(LanPushServerStart, ABadBindAddressIsTheListenText) {
  LanPushOptions options;
  options.bind_address = "not-an-address";
  // The share is empty as well, yet the error is about listening. Its text is a fixed opening
  // followed by the cause.
  const auto server = LanPushServer::start(LanShare{}, options);
  ASSERT_FALSE(server);
  EXPECT_TRUE(server.error().starts_with("启动局域网推送端口失败: ")) << server.error();
}

}  // namespace
}  // namespace lf
