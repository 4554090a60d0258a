/*
 * Sends the quit, reveal and open-link commands through a TestApp and compares the JSON text of
 * each reply with an exact expectation. The tests then look at what the app's fake parts recorded:
 * the loop's quit status, and the opener's lists of revealed paths and opened links. Each test
 * builds its own TestApp, so those records start empty. Failures of the system opener are switched
 * on with fail_with, which has to come before the call that should fail.
 */
#include "commands/shell_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::TestApp;

platform::IpcReply only_reply(TestApp& t, const std::string& command, nlohmann::json payload) {
  auto outcome = t.call(command, std::move(payload));
  EXPECT_TRUE(outcome.dispatched) << command;
  EXPECT_EQ(outcome.replies.size(), 1u) << command;
  return outcome.replies.empty() ? platform::IpcReply{false, "no reply"} : outcome.replies[0];
}

TEST(EngineQuit, AnswersNullAndEndsTheLoopWithStatusZero) {
  TestApp t;
  EXPECT_EQ(t.loop.quit_status(), std::nullopt);
  auto reply = only_reply(t, "engine_quit", nlohmann::json::object());
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.json_text, "null");
  EXPECT_EQ(t.loop.quit_status(), 0);
  // The quit was recorded before run() is entered, so the loop returns that status at once instead
  // of waiting for work.
  EXPECT_EQ(t.loop.run(), 0);
}

TEST(RevealInFolder, HandsThePathUnchangedToTheFileManager) {
  // Each path would change under some kind of processing: a shell would expand the fourth, path
  // normalisation would shorten relative/../file.png to file.png, and -R could be taken for an
  // option.
  const std::vector<std::string> paths = {
      "/tmp/lf-reveal-missing/clip.mp4",  // a missing path is the file manager's business
      "/home/u/My Videos/a b.mp4",
      "-R",
      "/tmp/$(touch pwned)`id`;rm -rf ~",
      "relative/../file.png",
      "/路径/壁纸.mp4",
  };
  TestApp t;
  for (const std::string& path : paths) {
    auto reply = only_reply(t, "reveal_in_folder", {{"path", path}});
    EXPECT_TRUE(reply.ok) << path;
    EXPECT_EQ(reply.json_text, "null") << path;
  }
  // Comparing whole vectors checks order and count too, so a path revealed twice or dropped fails
  // as well.
  EXPECT_EQ(t.opener.revealed(), paths);
  EXPECT_TRUE(t.opener.opened().empty());
}

TEST(RevealInFolder, Failures) {
  TestApp t;
  auto missing = only_reply(t, "reveal_in_folder", nlohmann::json::object());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.json_text, "command reveal_in_folder missing required key path");
  auto mistyped = only_reply(t, "reveal_in_folder", {{"path", 7}});
  EXPECT_FALSE(mistyped.ok);
  // rfind with position 0 can match only at the start, so a result of 0 means the message begins
  // with this prefix. The detail after the colon is left open.
  EXPECT_EQ(mistyped.json_text.rfind("invalid args `path` for command `reveal_in_folder`: ", 0),
            0u);
  // Bad arguments must be refused before the opener is reached.
  EXPECT_TRUE(t.opener.revealed().empty());

  t.opener.fail_with("Failed to execute child process");
  auto failed = only_reply(t, "reveal_in_folder", {{"path", "/tmp/x"}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.json_text, "无法在访达中显示: Failed to execute child process");
}

TEST(OpenExternalUrl, OpensOnlyWebMailAndPhoneLinks) {
  struct Case {
    std::string url;
    bool opened;
  };
  // The scheme is the text before the first colon, compared whole and without regard to case. So
  // hTtP passes, httpsx and https+x fail although they begin with https, and https//example.com
  // fails because it has no colon.
  const std::vector<Case> cases = {
      {"https://example.com/path?q=1#x", true},
      {"http://127.0.0.1:8080/", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"hTtP://example.com", true},
      {"mailto:someone@example.com?subject=hi", true},
      {"MAILTO:someone@example.com", true},
      {"tel:+86-10-1234-5678", true},
      {"https:", true},  // the handler decides what an empty link means
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"ftp://example.com", false},
      {"smb://server/share", false},
      {"vbscript:msgbox", false},
      {"httpsx://example.com", false},
      {"https+x://example.com", false},
      {"http.s://example.com", false},
      {" https://example.com", false},  // the link is handed on as given: no scheme at its start
      {"\thttps://example.com", false},
      {"\nhttps://example.com", false},
      {"//example.com", false},
      {"example.com", false},
      {"/etc/passwd", false},
      {"https//example.com", false},
      {":https://example.com", false},
      {"", false},
  };
  TestApp t;
  std::vector<std::string> expected_opened;
  for (const Case& c : cases) {
    // The predicate and the command are checked against the same row, so the two cannot drift
    // apart.
    EXPECT_EQ(is_openable_link(c.url), c.opened) << '"' << c.url << '"';
    auto reply = only_reply(t, "open_external_url", {{"url", c.url}});
    if (c.opened) {
      expected_opened.push_back(c.url);
      EXPECT_TRUE(reply.ok) << c.url;
      EXPECT_EQ(reply.json_text, "null") << c.url;
    } else {
      EXPECT_FALSE(reply.ok) << c.url;
      EXPECT_EQ(reply.json_text, "无法打开链接: 只能打开 http、https、mailto 或 tel 链接") << c.url;
    }
  }
  EXPECT_EQ(t.opener.opened(), expected_opened);
  EXPECT_TRUE(t.opener.revealed().empty());
}

TEST(OpenExternalUrl, Failures) {
  TestApp t;
  auto missing = only_reply(t, "open_external_url", nlohmann::json::object());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.json_text, "command open_external_url missing required key url");

  // This link passes the scheme check, so the reply carries the opener's own message behind the
  // same prefix that a refused scheme gets.
  t.opener.fail_with("No application is registered as handling this file");
  auto failed = only_reply(t, "open_external_url", {{"url", "https://example.com"}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.json_text, "无法打开链接: No application is registered as handling this file");
}

}  // namespace
}  // namespace lf
