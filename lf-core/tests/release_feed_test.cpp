/*
 * Tests the update feed in two layers. The first tests give text straight to read_release_feed and
 * URLs to with_cache_buster, with no network. The fixture tests run fetch_release_manifest against
 * a FakeService, where a reply is scripted for a path, the fetch is made, and the parsed release,
 * the recorded request or the error text is checked. Errors separate a server that cannot be
 * reached, a refusing status, a body that cannot be read and a body that is not a valid feed.
 */
#include "update/release_feed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "fake_service.h"
#include "online/service_build.h"
#include "update/release_version.h"
#include "util/app_version.h"

namespace lf {
namespace {

using nlohmann::json;
using testing::FakeService;

TEST(ReleaseFeed, ReadsEveryMemberOnItsOwnField) {
  // Nearly every member has its own value, so two fields read from each other's key would show.
  // Spellings such as published_at and publishedAt fill separate fields and neither overrides the
  // other. Unknown members are ignored, at the top level and inside an asset.
  const auto release = read_release_feed(R"({
    "tag_name": "v1.2.0", "tag": "t", "version": "1.3.0", "body": "b", "notes": "n",
    "published_at": "p1", "publishedAt": "p2", "html_url": "h", "releaseUrl": "r",
    "assets": [{"name": "a.dmg", "size": 12, "browser_download_url": "u1", "url": "u2",
                "sha256": "s", "content_type": "x"}],
    "files": [{"name": "f.dmg"}], "signedManifest": "m", "prerelease": true, "draft": false,
    "unknown": {"deep": [1, 2]}})");
  ASSERT_TRUE(release) << release.error();
  EXPECT_EQ(release->tag_name, "v1.2.0");
  EXPECT_EQ(release->tag, "t");
  EXPECT_EQ(release->version, "1.3.0");
  EXPECT_EQ(release->body, "b");
  EXPECT_EQ(release->notes, "n");
  EXPECT_EQ(release->published_at, "p1");
  EXPECT_EQ(release->publishedAt, "p2");
  EXPECT_EQ(release->html_url, "h");
  EXPECT_EQ(release->releaseUrl, "r");
  ASSERT_EQ(release->assets.size(), 1u);
  EXPECT_EQ(release->assets[0].name, "a.dmg");
  EXPECT_EQ(release->assets[0].size, 12u);
  EXPECT_EQ(release->assets[0].browser_download_url, "u1");
  EXPECT_EQ(release->assets[0].url, "u2");
  EXPECT_EQ(release->assets[0].sha256, "s");
  ASSERT_EQ(release->files.size(), 1u);
  // The entry in files gives no size, and a missing size reads as 0.
  EXPECT_EQ(release->files[0].size, 0u);
  EXPECT_EQ(release->signedManifest, "m");
  EXPECT_TRUE(release->prerelease);
  EXPECT_FALSE(release->draft);
  // Comparing addresses shows that installers() returns a reference to the stored list, not a
  // copy, and that assets wins when both lists have entries. The reference is therefore valid only
  // as long as the release is.
  EXPECT_EQ(&release->installers(), &release->assets);
}

TEST(ReleaseFeed, FilesStandInForAnEmptyAssetList) {
  const auto release = read_release_feed(R"({"assets": [], "files": [{"name": "f.dmg"}]})");
  ASSERT_TRUE(release) << release.error();
  ASSERT_EQ(release->installers().size(), 1u);
  EXPECT_EQ(release->installers()[0].name, "f.dmg");
}

TEST(ReleaseFeed, StrictReadingTable) {
  // Byte order marks are skipped only at the very start, however many there are, and something
  // must follow them. A repeated member is an error only if the reader knows it, at the top level
  // or in an asset. Null is accepted for the text member tag_name but not for the flag prerelease
  // or the list assets. The oversized asset is 2^64 bytes, one more than an unsigned 64-bit number
  // can hold.
  const struct {
    std::string name;
    std::string text;
    bool readable;
  } cases[] = {
      {"empty object", "{}", true},
      {"white space after it", "{}\n \t", true},
      {"one byte order mark", "\xEF\xBB\xBF{}", true},
      {"several byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{\"tag\":\"1\"}", true},
      {"null for an optional text", R"({"tag_name": null})", true},
      {"unknown member twice", R"({"x": 1, "x": 2})", true},

      {"empty text", "", false},
      {"not JSON", "<html></html>", false},
      {"byte order mark alone", "\xEF\xBB\xBF", false},
      {"an array", R"(["v1.2.0"])", false},
      {"a string", R"("v1.2.0")", false},
      {"trailing text", "{} x", false},
      {"two documents", "{}{}", false},
      {"duplicate member", R"({"tag_name": "1", "tag_name": "2"})", false},
      {"duplicate asset member", R"({"assets": [{"name": "a", "name": "b"}]})", false},
      {"version as a number", R"({"version": 1.2})", false},
      {"draft as a string", R"({"draft": "yes"})", false},
      {"prerelease null", R"({"prerelease": null})", false},
      {"assets null", R"({"assets": null})", false},
      {"assets as an object", R"({"assets": {"name": "a"}})", false},
      {"asset without a name", R"({"assets": [{"size": 1}]})", false},
      {"asset of negative size", R"({"assets": [{"name": "a", "size": -1}]})", false},
      {"asset size too large", R"({"assets": [{"name": "a", "size": 18446744073709551616}]})",
       false},
      {"asset url as a number", R"({"files": [{"name": "a", "url": 5}]})", false},
      {"byte order mark after white space", " \xEF\xBB\xBF{}", false},
  };
  for (const auto& c : cases) {
    const auto release = read_release_feed(c.text);
    EXPECT_EQ(release.has_value(), c.readable) << c.name;
    // Every rejected row gives the same error, so a caller cannot tell bad syntax from a wrong
    // member type.
    if (!release) {
      EXPECT_EQ(release.error(), feed_error::kMalformed) << c.name;
    }
  }
}

TEST(ReleaseFeed, CacheBusterJoinsWithQuestionMarkOrAmpersand) {
  EXPECT_EQ(with_cache_buster("https://h/latest.json", 1700000000),
            "https://h/latest.json?t=1700000000");
  // A URL that already has a query gets the time joined with an ampersand, since a second question
  // mark would become part of the lang value.
  EXPECT_EQ(with_cache_buster("https://h/latest.json?lang=zh", 5),
            "https://h/latest.json?lang=zh&t=5");
  EXPECT_EQ(with_cache_buster("https://h/x", 0), "https://h/x?t=0");
}

// Holds a fake service and an agent for each fetch test. The service is optional because it is
// started only after the build check in SetUp, and the tests dereference it without checking.
class ReleaseFeedFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is then not run, so an empty fake_ is never
    // dereferenced.
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    fake_.emplace();
  }

  std::string url(std::string_view target = "/downloads/lumiframe/latest.json?t=1") const {
    return fake_->origin() + std::string(target);
  }

  std::optional<FakeService> fake_;
  // These timeouts apply to single connection steps; the limit for a whole fetch is a separate
  // argument of fetch_release_manifest.
  HttpAgent agent_{AgentSettings{.connect_timeout = std::chrono::seconds(5),
                                 .read_timeout = std::chrono::seconds(5),
                                 .write_timeout = std::chrono::seconds(5),
                                 .redirect_limit = 5}};
};

TEST_F(ReleaseFeedFetch, SendsItsHeadersAndReadsTheRelease) {
  // The reply is scripted for the bare path, while the request carries the query from url(), which
  // is seen again in the recorded target.
  fake_->script("GET", "/downloads/lumiframe/latest.json",
                {{"json", {{"tag_name", "v1.2.0"}, {"body", "修复"}}}});
  const auto release = fetch_release_manifest(agent_, url());
  ASSERT_TRUE(release) << release.error();
  EXPECT_EQ(release->tag_name, "v1.2.0");
  EXPECT_EQ(release->body, "修复");

  const auto sent = fake_->requests();
  // Exactly one request also shows that a successful fetch is not repeated.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].target, "/downloads/lumiframe/latest.json?t=1");
  EXPECT_EQ(sent[0].header("User-Agent"), "Lumiframe/" + std::string(kAppVersion));
  EXPECT_EQ(sent[0].header("Accept"), "application/json");
  EXPECT_EQ(sent[0].header("Cache-Control"), "no-cache");
  EXPECT_EQ(sent[0].header("Pragma"), "no-cache");
  EXPECT_EQ(sent[0].header("Authorization"), std::nullopt);
}

TEST_F(ReleaseFeedFetch, FollowsARedirectToTheFeed) {
  // The Location has no host, so it must be resolved against the address of the first request. The
  // 302 itself must not reach the caller as a failed status.
  fake_->script("GET", "/old.json",
                {{"status", 302}, {"headers", {{"Location", "/downloads/lumiframe/latest.json"}}}});
  fake_->script("GET", "/downloads/lumiframe/latest.json", {{"json", {{"version", "2.0.0"}}}});
  const auto release = fetch_release_manifest(agent_, url("/old.json"));
  ASSERT_TRUE(release) << release.error();
  EXPECT_EQ(release->version, "2.0.0");
}

TEST_F(ReleaseFeedFetch, FailureTexts) {
  // The texts are written out, so a change of wording fails here. 403 and 429 share one message
  // about checking too often, while other failing statuses carry their number. A 200 reply with
  // unusable content is reported as a format problem, and a dropped connection as an unreachable
  // server.
  const struct {
    std::string name;
    json reply;
    std::string error;
  } cases[] = {
      {"403", {{"status", 403}, {"json", {{"error", "x"}}}}, "检查太频繁，请稍后再试"},
      {"429", {{"status", 429}}, "检查太频繁，请稍后再试"},
      {"500", {{"status", 500}, {"body", "busy"}}, "更新服务器返回错误（500）"},
      {"404", {{"status", 404}}, "更新服务器返回错误（404）"},
      {"HTML instead of JSON", {{"body", "<html>"}}, "更新信息格式异常"},
      {"a wrong member type", {{"json", {{"draft", 1}}}}, "更新信息格式异常"},
      {"no reply at all", {{"hang_up", true}}, "连不上更新服务器，请检查网络后再试"},
  };
  for (const auto& c : cases) {
    // Each reply is scripted just before the single fetch that uses it, because all rows share one
    // path.
    fake_->script("GET", "/downloads/lumiframe/latest.json", c.reply);
    const auto release = fetch_release_manifest(agent_, url());
    ASSERT_FALSE(release) << c.name;
    EXPECT_EQ(release.error(), c.error) << c.name;
  }
}

TEST_F(ReleaseFeedFetch, BodyThatIsNotTextIsAReadFailure) {
  // The body is given in base64 because a JSON string in the script could not carry bytes that are
  // not valid text. The error expected is kUnreadable, not the kMalformed used for readable text
  // that is no feed.
  fake_->script("GET", "/downloads/lumiframe/latest.json", {{"body_b64", "e30A/w=="}});
  const auto release = fetch_release_manifest(agent_, url());
  ASSERT_FALSE(release);
  EXPECT_TRUE(release.error().starts_with(feed_error::kUnreadable)) << release.error();
}

TEST_F(ReleaseFeedFetch, OverallTimeLimitEndsASlowBody) {
  // The two chunks join to {"tag":"1"}, a valid feed, so without a limit the fetch would succeed.
  // The second chunk comes after 1500 ms, well within the agent's read timeout of five seconds, so
  // only the 500 ms overall limit can end the fetch.
  fake_->script("GET", "/downloads/lumiframe/latest.json",
                {{"chunks", json::array({{{"data", "{\"tag\":"}},
                                         {{"data", "\"1\"}"}, {"delay_ms", 1500}}})}});
  const auto release = fetch_release_manifest(agent_, url(), std::chrono::milliseconds(500));
  ASSERT_FALSE(release);
  EXPECT_TRUE(release.error().starts_with(feed_error::kUnreadable)) << release.error();
}

TEST_F(ReleaseFeedFetch, ClosedPortCannotBeReached) {
  // Relies on nothing listening on local port 1, so the connection itself fails and there is no
  // status or body to report.
  const std::string closed = "https://127.0.0.1:1/downloads/lumiframe/latest.json";
  const auto release = fetch_release_manifest(agent_, closed);
  ASSERT_FALSE(release);
  EXPECT_EQ(release.error(), feed_error::kUnreachable);
}

}  // namespace
}  // namespace lf
