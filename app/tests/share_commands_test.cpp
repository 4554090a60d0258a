/*
 * Shares library items through a real HTTP server on the loopback address and checks both the
 * session answer and the bytes served. A test adds an item to the store, starts a share through
 * the dispatcher or by calling start_lan_push_blocking, and fetches the addresses it got back. The
 * server is tied to the slot in t.env.lan_push: a new start, a stop or the loss of the slot ends
 * it, which a failed connection shows.
 */
#include "commands/share_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>

#include "ipc/async_runtime.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "net/lan_push_slot.h"
#include "support/loopback_client.h"
#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::LoopbackClient;
using lf::testing::make_call;
using lf::testing::parse_http_answer;
using lf::testing::Replies;
using lf::testing::TestApp;

// Binding and reporting the loopback address keeps the traffic on this machine and makes the
// addresses in the answer predictable.
LanPushOptions loopback_options() {
  LanPushOptions options;
  options.bind_address = "127.0.0.1";
  options.reported_address = "127.0.0.1";
  return options;
}

WallpaperItem library_item(std::string id, const std::filesystem::path& path,
                           std::optional<std::string> thumbnail = std::nullopt) {
  WallpaperItem item;
  item.id = std::move(id);
  item.path = path.string();
  item.thumbnail = std::move(thumbnail);
  return item;
}

// The path and query of one of the session's addresses.
std::string path_of(const std::string& url) {
  // The search starts behind the 7 characters of the scheme, so its own slashes are skipped: an
  // address ending in ":80/file/ab" gives "/file/ab". The address needs a path, because substr
  // throws when no slash is found.
  const std::size_t slash = url.find('/', std::string("http://").size());
  return url.substr(slash);
}

class ShareCommands : public ::testing::Test {
 protected:
  ShareCommands() { t.env.lan_push = std::make_shared<LanPushSlot>(loopback_options()); }

  void add_item(WallpaperItem item) {
    ASSERT_TRUE(
        t.env.store.update_config([&](Config& config) { config.wallpapers.push_back(item); }));
  }

  // The one answer of an asynchronous call through the dispatcher.
  platform::IpcReply answer_async(const std::string& command, nlohmann::json payload) {
    // The runtime lives for just this call, so env.async must be cleared before returning or it
    // would point to a destroyed object. The wait is needed because run_command may return before
    // the answer is there.
    AsyncRuntime runtime(1);
    t.env.async = &runtime;
    auto replies = std::make_shared<Replies>();
    platform::IpcCall call = make_call(command, std::move(payload), replies);
    run_command(t.app, *find_command(command), call);
    EXPECT_TRUE(replies->wait_for_first());
    t.env.async = nullptr;
    const auto all = replies->all();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? platform::IpcReply{} : all[0];
  }

  TestApp t;
};

TEST_F(ShareCommands, OffersTheItemsFileAndAnswersTheSession) {
  const auto media = t.root() / "media" / "夏日 海边.mp4";
  testing::write_file(media, "sunny clip");
  WallpaperItem item = library_item("w1", media);
  // Quotes and an ampersand need different escapes in JSON and in HTML; the answer and the share
  // page below cover both.
  item.title = "Sea \"&\"";
  add_item(item);

  const auto reply = answer_async("start_lan_push", {{"wallpaperId", "w1"}});
  ASSERT_TRUE(reply.ok) << reply.json_text;
  const auto session = nlohmann::json::parse(reply.json_text);
  const std::string token = session["token"];
  const int port = session["port"];
  EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{10}"))) << token;
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  const std::string expected =
      R"({"shareUrl":")" + origin + "/share/" + token + R"(","fileUrl":")" + origin + "/file/" +
      token + R"(","lanIp":"127.0.0.1","port":)" + std::to_string(port) + R"(,"token":")" + token +
      R"(","fileName":"夏日 海边.mp4","fileSize":10,"title":"Sea \"&\""})";
  EXPECT_EQ(reply.json_text, expected);

  auto file = parse_http_answer(
      testing::http_get(static_cast<std::uint16_t>(port), path_of(session["fileUrl"])));
  EXPECT_EQ(file.headers["Content-Type"], "video/mp4");
  // The five characters before the dot, four Chinese ones and a space, become one underscore each,
  // so the header stays ASCII while the session keeps the real name.
  EXPECT_EQ(file.headers["Content-Disposition"], "attachment; filename=\"_____.mp4\"");
  EXPECT_EQ(file.body, "sunny clip");
  auto page = parse_http_answer(
      testing::http_get(static_cast<std::uint16_t>(port), path_of(session["shareUrl"])));
  EXPECT_NE(page.body.find("<strong>Sea &quot;&amp;&quot;</strong>"), std::string::npos);
}

TEST_F(ShareCommands, FallsBackToTheThumbnailThenToAnExportedPackage) {
  // The item's own file does not exist, so the thumbnail is offered, under its own name and with
  // its 9 bytes.
  const auto thumb = t.root() / "thumbs" / "w2.png";
  testing::write_file(thumb, "png bytes");
  add_item(library_item("w2", t.root() / "missing.mp4", thumb.string()));
  auto session = start_lan_push_blocking(t.env, "w2");
  ASSERT_TRUE(session) << session.error();
  EXPECT_EQ(session->fileName, "w2.png");
  EXPECT_EQ(session->fileSize, 9u);

  // Here the thumbnail is missing as well, so the item is exported as a package and that is
  // offered.
  add_item(library_item("../w3", t.root() / "missing.mp4", (t.root() / "missing.png").string()));
  session = start_lan_push_blocking(t.env, "../w3");
  ASSERT_TRUE(session) << session.error();
  const auto exports = t.library_dir() / "exports";
  EXPECT_EQ(session->fileName, "_w3.lfp") << "the id cannot lead out of the exports folder";
  EXPECT_TRUE(std::filesystem::is_regular_file(exports / session->fileName));
  EXPECT_EQ(session->fileSize, std::filesystem::file_size(exports / session->fileName));
  auto file = parse_http_answer(testing::http_get(session->port, path_of(session->fileUrl)));
  EXPECT_EQ(file.headers["Content-Type"], "application/octet-stream");
  EXPECT_EQ(file.body.size(), session->fileSize);
  EXPECT_TRUE(file.body.starts_with("PK")) << "a ZIP package";
}

TEST_F(ShareCommands, FailuresAnswerTheirTexts) {
  auto session = start_lan_push_blocking(t.env, "nope");
  ASSERT_FALSE(session);
  EXPECT_EQ(session.error(), "找不到指定的壁纸条目");

  // A plain file takes the place of the exports folder, so the package for w4 cannot be written.
  // The error must not be empty, but its wording is left open.
  testing::write_file(t.library_dir() / "exports", "a file where the folder should be");
  add_item(library_item("w4", t.root() / "missing.mp4"));
  session = start_lan_push_blocking(t.env, "w4");
  ASSERT_FALSE(session);
  EXPECT_FALSE(session.error().empty());

  const auto media = t.root() / "w5.png";
  testing::write_file(media, "x");
  add_item(library_item("w5", media));
  // 300 does not fit an IPv4 octet, so the server cannot bind. w5 has a real file, which leaves
  // the server start as the cause of the failure.
  LanPushOptions unusable = loopback_options();
  unusable.bind_address = "300.1.1.1";
  t.env.lan_push = std::make_shared<LanPushSlot>(unusable);
  session = start_lan_push_blocking(t.env, "w5");
  ASSERT_FALSE(session);
  EXPECT_TRUE(session.error().starts_with("启动局域网推送端口失败: ")) << session.error();

  const auto missing_argument = answer_async("start_lan_push", nlohmann::json::object());
  EXPECT_FALSE(missing_argument.ok);
  EXPECT_EQ(missing_argument.json_text, "command start_lan_push missing required key wallpaperId");
}

TEST_F(ShareCommands, StartingAgainStopsTheOldServer) {
  const auto media = t.root() / "a.png";
  testing::write_file(media, "a");
  add_item(library_item("a", media));
  const auto first = start_lan_push_blocking(t.env, "a");
  ASSERT_TRUE(first) << first.error();
  const auto second = start_lan_push_blocking(t.env, "a");
  ASSERT_TRUE(second) << second.error();
  EXPECT_NE(first->token, second->token);
  // Both starts use the same slot, and the old server has to be gone by the time the second start
  // returns.
  EXPECT_FALSE(LoopbackClient(first->port).connected());
  EXPECT_EQ(parse_http_answer(testing::http_get(second->port, path_of(second->fileUrl))).body, "a");
}

TEST_F(ShareCommands, StopTwiceSucceedsAndTheServerIsGone) {
  const auto media = t.root() / "b.png";
  testing::write_file(media, "b");
  add_item(library_item("b", media));
  const auto session = start_lan_push_blocking(t.env, "b");
  ASSERT_TRUE(session) << session.error();
  // The second round stops when nothing is running any more, and that has to succeed just the
  // same.
  for (int i = 0; i < 2; ++i) {
    const auto reply = testing::answer(t.call("stop_lan_push"));
    EXPECT_TRUE(reply.ok) << reply.json_text;
    EXPECT_EQ(reply.json_text, "null");
  }
  EXPECT_FALSE(LoopbackClient(session->port).connected());
}

TEST_F(ShareCommands, TheLastEnvironmentToGoStopsTheServer) {
  const auto media = t.root() / "c.png";
  testing::write_file(media, "c");
  add_item(library_item("c", media));
  const auto session = start_lan_push_blocking(t.env, "c");
  ASSERT_TRUE(session) << session.error();
  // This relies on the environment holding the last reference to the slot. The connection is tried
  // right away, so destroying the slot must end the server before reset() returns.
  t.env.lan_push.reset();
  EXPECT_FALSE(LoopbackClient(session->port).connected());
}

}  // namespace
}  // namespace lf
