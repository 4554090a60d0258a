/*
 * Checks how a release feed becomes the answer to an update check, first with pure functions and
 * then over a fake HTTP service. The table tests turn JSON into feed text, parse it and compute
 * the result for a channel and a key. The service tests use two fakes, a primary and a fallback
 * host, and look at the requests they received as well as the answer. A signed manifest is made
 * with the test key, and the digest in the result shows whether it was believed.
 */
#include "services/update_check.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fake_service.h"
#include "json/codec.h"
#include "online/service_address.h"
#include "online/service_build.h"
#include "support/update_signing.h"
#include "update/signed_manifest.h"

namespace lf {
namespace {

using nlohmann::json;
using testing::FakeService;
using testing::kStrangerPrivateSeed;
using testing::update_token;

constexpr std::string_view kOrigin = "https://lumiframe.example";
constexpr std::string_view kInstaller = "Lumiframe-1.2.0-x64.dmg";
// Differs from kManifestDigest, so assetSha256 tells whether the digest came from the feed or from
// the signed manifest.
constexpr std::string_view kFeedDigest =
    "1111111111111111111111111111111111111111111111111111111111111111";
constexpr std::string_view kManifestDigest =
    "ab54d286fb9c1a7e1e8c3b5f0e1d2c3b4a5968778695a4b3c2d1e0f1a2b3c4d5";
// The fixed clock of the service tests; it comes back as the t parameter of the feed addresses.
constexpr std::uint64_t kNow = 1700000000;

// Parsed from the build's public key, whose private half signs the tokens by default.
const std::optional<Ed25519PublicKey> kTestKey = parse_update_public_key(LF_TEST_UPDATE_PUBLIC_KEY);

json manifest_payload(std::string_view version, json assets) {
  return {{"v", 1}, {"version", version}, {"publishedAt", "2025-06-01"}, {"assets", assets}};
}

json signed_asset(std::string_view name, std::string_view sha256) {
  return {{"name", name}, {"size", 3}, {"sha256", sha256}};
}

// Signs the exact text of this dump. The default seed matches kTestKey; the stranger's seed gives
// a well-formed token with a signature that kTestKey does not match.
std::string token_for(const json& payload, std::string_view seed = testing::kTestPrivateSeed) {
  return update_token(payload.dump(), seed);
}

// A release of 1.2.0 with the x64 installer whose feed digest is kFeedDigest.
json release_feed(json extra = json::object()) {
  json feed = {
      {"tag_name", "v1.2.0"},
      {"body", " 新版本 "},
      {"published_at", "2025-06-01T08:00:00Z"},
      {"html_url", "https://lumiframe.example/releases/1.2.0"},
      {"assets",
       {{{"name", kInstaller},
         {"size", 3},
         {"browser_download_url", "https://lumiframe.example/d/" + std::string(kInstaller)},
         {"sha256", kFeedDigest}}}}};
  // Members of extra replace those of the same name. Passing a tag_name changes the release's
  // version, and passing empty assets removes the installer.
  feed.update(extra);
  return feed;
}

// Goes through text, so the parser is tested too. On a parse failure it records the failure and
// returns an empty release, which lets a table go on with its next row.
RemoteRelease release_of(const json& feed) {
  auto release = read_release_feed(feed.dump());
  EXPECT_TRUE(release) << feed.dump();
  return release ? *release : RemoteRelease{};
}

UpdateCheckResult result_of(const json& feed, UpdateChannel channel = UpdateChannel::Stable,
                            const std::optional<Ed25519PublicKey>& key = kTestKey) {
  return update_check_result(release_of(feed), channel, kOrigin, key);
}

// The answer when a release is not offered: the latest version equals the current one, hasUpdate
// and the installer's members keep their defaults, and the page is the general download page.
UpdateCheckResult no_release_reply(std::string channel) {
  return UpdateCheckResult{.currentVersion = "1.1.13",
                           .latestVersion = "1.1.13",
                           .releaseUrl = "https://lumiframe.example/lumiframe.html#download",
                           .channel = std::move(channel)};
}

TEST(UpdateCheck, ChannelIsBetaOnlyForBeta) {
  // The argument is trimmed and compared without regard to case, but as a whole word, so "betas"
  // is stable like an unknown name or none at all.
  const struct {
    std::optional<std::string> argument;
    UpdateChannel channel;
  } cases[] = {{std::nullopt, UpdateChannel::Stable}, {"", UpdateChannel::Stable},
               {"stable", UpdateChannel::Stable},     {"beta", UpdateChannel::Beta},
               {" BeTa\n", UpdateChannel::Beta},      {"betas", UpdateChannel::Stable},
               {"nightly", UpdateChannel::Stable}};
  for (const auto& c : cases)
    EXPECT_EQ(update_channel_of(c.argument), c.channel) << c.argument.value_or("<none>");
}

TEST(UpdateCheck, VersionTable) {
  // A tag wins over version, and a leading v in either case is dropped. Parts compare as numbers:
  // 1.1.9 is older than 1.1.13, although it would sort after it as text. The suffix in
  // "1.1.13-hotfix" is shown but does not make it newer, and a feed without a version reports the
  // current one.
  const struct {
    json members;
    std::string latest;
    bool has_update;
  } cases[] = {
      {{{"tag_name", "v1.2.0"}, {"version", "1.3.0"}}, "1.2.0", true},
      {{{"tag", "1.5"}, {"version", "1.6"}}, "1.5", true},
      {{{"version", " V1.1.13-hotfix "}}, "1.1.13-hotfix", false},
      {{{"version", "1.1.14"}}, "1.1.14", true},
      {{{"version", "1.2"}}, "1.2", true},
      {{{"version", "1.1.9"}}, "1.1.9", false},
      {json::object(), "1.1.13", false},
  };
  for (const auto& c : cases) {
    const UpdateCheckResult result = result_of(c.members);
    EXPECT_EQ(result.latestVersion, c.latest) << c.members.dump();
    EXPECT_EQ(result.hasUpdate, c.has_update) << c.members.dump();
    EXPECT_EQ(result.currentVersion, "1.1.13");
  }
}

TEST(UpdateCheck, NotesPublicationTimeAndReleasePage) {
  const std::string default_page = "https://lumiframe.example/lumiframe.html#download";
  const struct {
    json members;
    std::string notes;
    std::string published_at;
    std::string page;
  } cases[] = {
      {{{"body", "  修复  "}, {"notes", "n"}, {"published_at", " 2025 "}, {"publishedAt", "x"}},
       "修复",
       " 2025 ",
       default_page},
      {{{"notes", "\n说明\n"}, {"publishedAt", "2024-01-01"}}, "说明", "2024-01-01", default_page},
      {{{"html_url", "https://h/r"}, {"releaseUrl", "https://other/r"}}, "", "", "https://h/r"},
      {{{"releaseUrl", "https://h/r"}}, "", "", "https://h/r"},
      {{{"releaseUrl", "http://h/r"}}, "", "", default_page},
      {{{"html_url", "http://h/r"}, {"releaseUrl", "https://h/r"}}, "", "", default_page},
      {{{"html_url", "https://"}}, "", "", "https://"},
      {{{"html_url", "HTTPS://h/r"}}, "", "", default_page},
      {{{"html_url", ""}}, "", "", default_page},
  };
  for (const auto& c : cases) {
    const UpdateCheckResult result = result_of(c.members);
    EXPECT_EQ(result.notes, c.notes) << c.members.dump();
    EXPECT_EQ(result.publishedAt, c.published_at) << c.members.dump();
    EXPECT_EQ(result.releaseUrl, c.page) << c.members.dump();
  }
}

// The size of 7 lets the caller tell a chosen entry from none, which reports 0.
json named(std::initializer_list<std::string_view> names) {
  json list = json::array();
  for (std::string_view name : names)
    list.push_back({{"name", name}, {"size", 7}});
  return list;
}

TEST(UpdateCheck, InstallerChoice) {
  // Only names ending in .dmg count, in either case. Among them one marked x64 or x86_64 wins over
  // an earlier one; without a mark the first is taken. The files list is read when assets is
  // empty, but not when assets has entries of which none fits.
  const struct {
    json members;
    std::string chosen;  // empty: none
  } cases[] = {
      {{{"assets", named({"a-arm64.dmg", "b-x64.DMG"})}}, "b-x64.DMG"},
      {{{"assets", named({"a.zip", "b.dmg", "c.dmg"})}}, "b.dmg"},
      {{{"assets", named({"a.dmg", "Lumi-X86_64.dmg"})}}, "Lumi-X86_64.dmg"},
      {{{"assets", named({"x64.zip", "a.dmg"})}}, "a.dmg"},
      {{{"assets", named({"a.zip"})}}, ""},
      {{{"assets", json::array()}, {"files", named({"f.dmg"})}}, "f.dmg"},
      {{{"assets", named({"a.zip"})}, {"files", named({"f.dmg"})}}, ""},
      {json::object(), ""},
  };
  for (const auto& c : cases) {
    const UpdateCheckResult result = result_of(c.members);
    EXPECT_EQ(result.assetName, c.chosen) << c.members.dump();
    EXPECT_EQ(result.assetSize, c.chosen.empty() ? 0u : 7u) << c.members.dump();
    if (c.chosen.empty()) {
      EXPECT_EQ(result.assetUrl, "") << c.members.dump();
      EXPECT_EQ(result.assetSha256, "") << c.members.dump();
    }
  }
}

TEST(UpdateCheck, InstallerAddressAndDigest) {
  // The address is taken from browser_download_url, then from url, and is built from the name when
  // both are blank or absent. A blank text counts as absent, and addresses are trimmed.
  const struct {
    json asset;
    std::string url;
    std::string sha256;
  } cases[] = {
      {{{"name", "a.dmg"}, {"browser_download_url", " https://cdn/a.dmg "}, {"url", "https://u"}},
       "https://cdn/a.dmg",
       ""},
      {{{"name", "a.dmg"}, {"browser_download_url", "  "}, {"url", " https://u/a.dmg"}},
       "https://u/a.dmg",
       ""},
      {{{"name", " Lumi Setup.dmg"}, {"sha256", " ABCdef "}},
       "https://lumiframe.example/downloads/lumiframe/Lumi Setup.dmg",
       "abcdef"},
      {{{"name", "a.dmg"}, {"url", ""}}, "https://lumiframe.example/downloads/lumiframe/a.dmg", ""},
  };
  for (const auto& c : cases) {
    const UpdateCheckResult result = result_of({{"assets", json::array({c.asset})}});
    // The name is reported as the feed has it, with its leading blank, although the address built
    // from it is trimmed.
    EXPECT_EQ(result.assetName, c.asset["name"].get<std::string>());
    EXPECT_EQ(result.assetUrl, c.url) << c.asset.dump();
    // The feed's digest is trimmed and put in lower case but not checked for length, so "ABCdef"
    // passes through as "abcdef".
    EXPECT_EQ(result.assetSha256, c.sha256) << c.asset.dump();
  }
}

TEST(UpdateCheck, DraftsAndPreReleasesPerChannel) {
  const json draft = release_feed({{"draft", true}});
  const json prerelease = release_feed({{"prerelease", true}});
  // A draft is hidden on both channels, a pre-release on stable alone. The channel asked for is
  // still named in the answer.
  EXPECT_EQ(result_of(draft, UpdateChannel::Stable), no_release_reply("stable"));
  EXPECT_EQ(result_of(draft, UpdateChannel::Beta), no_release_reply("beta"));
  EXPECT_EQ(result_of(prerelease, UpdateChannel::Stable), no_release_reply("stable"));

  const UpdateCheckResult beta = result_of(prerelease, UpdateChannel::Beta);
  EXPECT_EQ(beta.latestVersion, "1.2.0");
  EXPECT_TRUE(beta.hasUpdate);
  EXPECT_EQ(beta.assetName, kInstaller);
  EXPECT_EQ(beta.channel, "beta");
}

TEST(UpdateCheck, ReleaseWithoutSignatureIsWrittenWithoutTheManifestMember) {
  const UpdateCheckResult result = result_of(release_feed());
  EXPECT_EQ(result,
            (UpdateCheckResult{.currentVersion = "1.1.13",
                               .latestVersion = "1.2.0",
                               .hasUpdate = true,
                               .notes = "新版本",
                               .publishedAt = "2025-06-01T08:00:00Z",
                               .releaseUrl = "https://lumiframe.example/releases/1.2.0",
                               .assetUrl = "https://lumiframe.example/d/Lumiframe-1.2.0-x64.dmg",
                               .assetName = std::string(kInstaller),
                               .assetSize = 3,
                               .assetSha256 = std::string(kFeedDigest),
                               .channel = "stable",
                               .signatureVerified = false,
                               .signedManifest = std::nullopt}));
  const auto text = lf::json::to_text(result, lf::json::Layout::Compact);
  ASSERT_TRUE(text);
  // An absent manifest is left out of the text and not written as null, so signatureVerified is
  // the last member.
  EXPECT_TRUE(text->ends_with(R"("channel":"stable","signatureVerified":false})")) << *text;
}

TEST(UpdateCheck, SignatureTable) {
  const std::string upper_digest =
      "AB54D286FB9C1A7E1E8C3B5F0E1D2C3B4A5968778695A4B3C2D1E0F1A2B3C4D5";
  // Another file is listed first, so the digest must be found by the installer's name and not by
  // its position.
  const std::string good =
      token_for(manifest_payload("1.2.0", {signed_asset("other.dmg", kFeedDigest),
                                           signed_asset(kInstaller, kManifestDigest)}));
  // Line breaks inside the token are allowed and kept in the reply.
  const std::string wrapped = good.substr(0, 30) + "\n" + good.substr(30);
  // Verification needs a key, a matching signature, the release's version and a full-length digest
  // for the chosen installer. Versions are compared after trimming and dropping a v, while file
  // names must match exactly, so ".DMG" does not stand for ".dmg". If any of these fails, the
  // result keeps the feed's digest and counts as unsigned. Without an installer there is no digest
  // to find, and the signed version is enough.
  const struct {
    std::string name;
    json feed;
    std::optional<Ed25519PublicKey> key;
    bool verified;
    std::string sha256;
  } cases[] = {
      {"good", release_feed({{"signedManifest", good}}), kTestKey, true,
       std::string(kManifestDigest)},
      {"wrapped token", release_feed({{"signedManifest", wrapped}}), kTestKey, true,
       std::string(kManifestDigest)},
      {"listed digest in upper case with blanks",
       release_feed({{"signedManifest",
                      token_for(manifest_payload(
                          "1.2.0", {signed_asset(kInstaller, " " + upper_digest + " ")}))}}),
       kTestKey, true, std::string(kManifestDigest)},
      {"manifest version with a v",
       release_feed(
           {{"signedManifest",
             token_for(manifest_payload(" v1.2.0", {signed_asset(kInstaller, kManifestDigest)}))}}),
       kTestKey, true, std::string(kManifestDigest)},
      {"manifest version differs",
       release_feed(
           {{"signedManifest",
             token_for(manifest_payload("1.2.1", {signed_asset(kInstaller, kManifestDigest)}))}}),
       kTestKey, false, std::string(kFeedDigest)},
      {"no built-in key", release_feed({{"signedManifest", good}}), std::nullopt, false,
       std::string(kFeedDigest)},
      {"blank token", release_feed({{"signedManifest", " \n "}}), kTestKey, false,
       std::string(kFeedDigest)},
      {"signed by another key",
       release_feed(
           {{"signedManifest",
             token_for(manifest_payload("1.2.0", {signed_asset(kInstaller, kManifestDigest)}),
                       kStrangerPrivateSeed)}}),
       kTestKey, false, std::string(kFeedDigest)},
      {"installer not listed",
       release_feed({{"signedManifest",
                      token_for(manifest_payload(
                          "1.2.0", {signed_asset("Lumiframe-1.2.0-x64.DMG", kManifestDigest)}))}}),
       kTestKey, false, std::string(kFeedDigest)},
      {"listed digest too short",
       release_feed({{"signedManifest",
                      token_for(manifest_payload("1.2.0", {signed_asset(kInstaller, "ab54")}))}}),
       kTestKey, false, std::string(kFeedDigest)},
      {"the first entry of the name counts",
       release_feed(
           {{"signedManifest",
             token_for(manifest_payload("1.2.0", {signed_asset(kInstaller, "ab54"),
                                                  signed_asset(kInstaller, kManifestDigest)}))}}),
       kTestKey, false, std::string(kFeedDigest)},
      {"no installer chosen: the version suffices",
       release_feed({{"assets", json::array()},
                     {"signedManifest", token_for(manifest_payload("1.2.0", json::array()))}}),
       kTestKey, true, ""},
  };
  for (const auto& c : cases) {
    const UpdateCheckResult result = result_of(c.feed, UpdateChannel::Stable, c.key);
    EXPECT_EQ(result.signatureVerified, c.verified) << c.name;
    EXPECT_EQ(result.assetSha256, c.sha256) << c.name;
    if (c.verified) {
      // The token is passed on as the feed sent it, line break included.
      EXPECT_EQ(result.signedManifest, c.feed["signedManifest"].get<std::string>()) << c.name;
    } else {
      // A token that did not verify is withheld, so a reader of the result cannot take it for a
      // verified one.
      EXPECT_EQ(result.signedManifest, std::nullopt) << c.name;
    }
  }
}

TEST(UpdateCheck, DefaultSetupAndAgent) {
  EXPECT_EQ(www_origin("https://api.oxta.cn"), "https://www.api.oxta.cn");
  EXPECT_EQ(www_origin("https://127.0.0.1:8443"), "https://127.0.0.1:8443");
  EXPECT_EQ(www_origin("https://[::1]:8443"), "https://[::1]:8443");
  const UpdateCheckSetup setup = default_update_check_setup();
  EXPECT_EQ(setup.origin, service_origin());
  // The fallback is derived from the same origin, so both hosts change together.
  EXPECT_EQ(setup.fallback_origin, www_origin(service_origin()));
  EXPECT_EQ(setup.key, update_public_key());

  const AgentSettings agent = update_check_agent_settings();
  EXPECT_EQ(agent.connect_timeout, std::chrono::seconds(8));
  EXPECT_EQ(agent.read_timeout, std::chrono::seconds(15));
  EXPECT_EQ(agent.redirect_limit, 5u);
}

// Checks against the fake: the primary host is `fake_`, the www. host a second fake, since a
// "www." name cannot lead to loopback.
class UpdateCheckService : public ::testing::Test {
 protected:
  // Skipping in SetUp keeps the test body from running, so the tests may use the fakes without
  // checking that they exist.
  void SetUp() override {
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    fake_.emplace();
    www_.emplace();
  }

  // Call it after SetUp has made the fakes, as it reads their origins. The environment lookup goes
  // through this fixture at the time of the call, so a test may set variables at any point before
  // its check.
  UpdateCheckSetup setup() {
    return UpdateCheckSetup{
        .origin = fake_->origin(),
        .fallback_origin = www_->origin(),
        .environment = [this](std::string_view name) -> std::optional<std::string> {
          const auto found = environment_.find(std::string(name));
          if (found == environment_.end()) return std::nullopt;
          return found->second;
        },
        .unix_seconds = [] { return kNow; },
        .key = kTestKey};
  }

  Expected<UpdateCheckResult, std::string> check(std::optional<std::string> channel) {
    return check_for_update_blocking(channel, setup());
  }

  // The targets in the order received, with their query, so a test can prove both what was fetched
  // and that nothing else was.
  std::vector<std::string> targets(FakeService& fake) {
    std::vector<std::string> all;
    for (const auto& request : fake.requests())
      all.push_back(request.target);
    return all;
  }

  // Optional so that a skipped test starts no server.
  std::optional<FakeService> fake_;
  std::optional<FakeService> www_;
  // The variables the check can see; a name that is missing here counts as unset, whatever the
  // real environment holds.
  std::map<std::string, std::string> environment_;
};

TEST_F(UpdateCheckService, FindsANewerSignedRelease) {
  const std::string token =
      token_for(manifest_payload("1.2.0", {signed_asset(kInstaller, kManifestDigest)}));
  fake_->script("GET", "/downloads/lumiframe/latest.json",
                {{"json", release_feed({{"signedManifest", token}})}});
  const auto result = check(std::nullopt);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->latestVersion, "1.2.0");
  EXPECT_TRUE(result->hasUpdate);
  EXPECT_TRUE(result->signatureVerified);
  EXPECT_EQ(result->assetSha256, kManifestDigest);
  EXPECT_EQ(result->signedManifest, token);
  EXPECT_EQ(result->channel, "stable");
  // The feed address carries the current time, so it differs from one check to the next.
  EXPECT_EQ(targets(*fake_),
            std::vector<std::string>{"/downloads/lumiframe/latest.json?t=1700000000"});
  // The fallback host is not asked when the first feed succeeds.
  EXPECT_TRUE(www_->requests().empty());
}

TEST_F(UpdateCheckService, ManifestOfAnotherVersionLeavesTheFeedDigest) {
  // The token is properly signed, but for 1.1.99 while the feed offers 1.2.0. The update is still
  // reported, only as unsigned.
  const std::string token =
      token_for(manifest_payload("1.1.99", {signed_asset(kInstaller, kManifestDigest)}));
  fake_->script("GET", "/downloads/lumiframe/beta.json",
                {{"json", release_feed({{"signedManifest", token}, {"prerelease", true}})}});
  const auto result = check("beta");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->channel, "beta");
  EXPECT_FALSE(result->signatureVerified);
  EXPECT_EQ(result->signedManifest, std::nullopt);
  EXPECT_EQ(result->assetSha256, kFeedDigest);
  EXPECT_EQ(targets(*fake_),
            std::vector<std::string>{"/downloads/lumiframe/beta.json?t=1700000000"});
}

TEST_F(UpdateCheckService, FailedFeedFallsBackToTheWwwHostsStableFeed) {
  fake_->script("GET", "/downloads/lumiframe/beta.json", {{"status", 500}});
  // The fallback serves the stable feed even when beta was asked for. The answer nevertheless
  // keeps the channel "beta".
  www_->script("GET", "/downloads/lumiframe/latest.json",
               {{"json", release_feed({{"tag_name", "1.3.0"}})}});
  const auto result = check("beta");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->latestVersion, "1.3.0");
  EXPECT_EQ(result->channel, "beta");
  EXPECT_EQ(targets(*www_),
            std::vector<std::string>{"/downloads/lumiframe/latest.json?t=1700000000"});
}

TEST_F(UpdateCheckService, BothFeedsFailingReportTheFirstError) {
  // The message comes from the primary host even where the fallback failed in another way.
  // Statuses 403 and 429 share one text, and a reply that is not JSON is told apart from a server
  // that cannot be reached.
  const struct {
    json primary;
    json fallback;
    std::string error;
  } cases[] = {
      {{{"status", 403}}, {{"status", 500}}, "检查太频繁，请稍后再试"},
      {{{"status", 429}}, {{"hang_up", true}}, "检查太频繁，请稍后再试"},
      {{{"status", 500}}, {{"status", 429}}, "更新服务器返回错误（500）"},
      {{{"body", "not json"}}, {{"status", 404}}, "更新信息格式异常"},
      {{{"hang_up", true}}, {{"status", 403}}, "连不上更新服务器，请检查网络后再试"},
  };
  for (const auto& c : cases) {
    fake_->script("GET", "/downloads/lumiframe/latest.json", c.primary);
    www_->script("GET", "/downloads/lumiframe/latest.json", c.fallback);
    const auto result = check("stable");
    ASSERT_FALSE(result) << c.primary.dump();
    EXPECT_EQ(result.error(), c.error) << c.primary.dump();
  }
  // The requests add up over the rows, so one for each row shows that the fallback was tried
  // exactly once per check.
  EXPECT_EQ(www_->requests().size(), std::size(cases));
}

TEST_F(UpdateCheckService, OverrideIsFetchedOnceAsItIs) {
  // The blanks around the address are trimmed. Its own query is kept, and no time parameter is
  // added.
  environment_[std::string(kUpdateUrlOverrideVariable)] =
      "  " + fake_->origin() + "/custom/feed.json?lang=zh \n";
  fake_->script("GET", "/custom/feed.json", {{"json", release_feed()}});
  const auto result = check("beta");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->latestVersion, "1.2.0");
  EXPECT_EQ(targets(*fake_), std::vector<std::string>{"/custom/feed.json?lang=zh"});

  // Also forgets the requests so far, so the list below holds those of the second check alone.
  fake_->clear();
  fake_->script("GET", "/custom/feed.json", {{"status", 500}});
  // This feed would succeed, so a wrong fallback would turn the expected failure into a result.
  www_->script("GET", "/downloads/lumiframe/latest.json", {{"json", release_feed()}});
  const auto failed = check("stable");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "更新服务器返回错误（500）");
  EXPECT_EQ(targets(*fake_), std::vector<std::string>{"/custom/feed.json?lang=zh"});
  EXPECT_TRUE(www_->requests().empty());
}

TEST_F(UpdateCheckService, BlankOrUnreadableOverrideIsIgnored) {
  fake_->script("GET", "/downloads/lumiframe/latest.json", {{"json", release_feed()}});
  // The last value looks like an address but holds the byte 0xFF, which is not valid UTF-8. Like
  // the blank ones, it must lead to the normal feed and not to an error.
  for (const std::string value : {" \t\n", "", "https://h/\xFF"}) {
    fake_->clear();
    fake_->script("GET", "/downloads/lumiframe/latest.json", {{"json", release_feed()}});
    environment_[std::string(kUpdateUrlOverrideVariable)] = value;
    const auto result = check(std::nullopt);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(targets(*fake_),
              std::vector<std::string>{"/downloads/lumiframe/latest.json?t=1700000000"});
  }
}

}  // namespace
}  // namespace lf
