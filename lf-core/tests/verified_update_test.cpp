/*
 * Runs the update download against a fake service and checks what lands on disk, what was
 * requested and which error comes back. A download takes the signed token from the request, or
 * from the stable feed if the request has none, finds the installer in it by name, fetches it and
 * compares its SHA-256 with the signed one. The fixture owns the fake service and the temporary
 * root, and builds the setup and request that the tests then alter. Refusals before the fetch must
 * leave the root empty; later failures leave no file, except a stalled transfer, which keeps its
 * partial one.
 */
#include "services/verified_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fake_service.h"
#include "online/service_build.h"
#include "support/temp_dir.h"
#include "support/update_signing.h"
#include "update/release_feed.h"
#include "update/sha256.h"
#include "update/signed_manifest.h"
#include "update/update_request.h"
#include "util/app_version.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::FakeService;
using testing::names_in;
using testing::read_file;
using testing::TempDir;
using testing::update_token;

// Also the last segment of kInstallerPath, though the saved name comes from the request's
// assetName and not from the address.
constexpr std::string_view kName = "Lumiframe-1.2.0-x64.dmg";
constexpr std::string_view kInstallerPath = "/downloads/lumiframe/Lumiframe-1.2.0-x64.dmg";
// The fixed clock, seen again as t=1700000000 in the feed request.
constexpr std::uint64_t kNow = 1700000000;
// The length is given because the body contains a zero byte, at which a string made from the
// literal alone would end after 16 bytes. The count is 16 + 3 + 15 = 34.
const std::string kBody("installer bytes \x00\x01\xFF of the release", 34);
const std::optional<Ed25519PublicKey> kTestKey = parse_update_public_key(LF_TEST_UPDATE_PUBLIC_KEY);

mode_t permissions_of(const fs::path& path) {
  struct stat status {};
  // lstat reports on a link itself instead of its target. A missing file gives 0, which matches
  // none of the expected modes.
  if (::lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

std::string token_listing(std::string_view name, std::string_view sha256,
                          std::string_view seed = testing::kTestPrivateSeed) {
  // The listed size is 3 while kBody has 34 bytes, and the good download still lands: the result's
  // sizeBytes is that of the body, not of the listing.
  const json payload = {{"v", 1},
                        {"version", "1.2.0"},
                        {"publishedAt", "2025-06-01"},
                        {"assets", {{{"name", name}, {"size", 3}, {"sha256", sha256}}}}};
  return update_token(payload.dump(), seed);
}

// The fake's reply of these bytes (standard base64 with padding).
json body_reply(std::string_view bytes) {
  // base64url differs from the standard alphabet in two characters and has no padding here. The 34
  // bytes of kBody give 46 characters, and two = bring them to 48.
  std::string text = testing::base64url(bytes);
  for (char& c : text) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  while (text.size() % 4 != 0)
    text += '=';
  return {{"body_b64", text}};
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Downloads from `fake_` into a folder under `root_`, with the test key and a fixed clock.
class VerifiedUpdateDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies may use fake_ without asking
    // whether it holds a service.
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    fake_.emplace();
  }

  // Copies max_bytes_ at the time of the call, so a test must set that first. open_folder captures
  // this and runs when the download calls it, which lets a test see that an early refusal created
  // no folder.
  UpdateDownloadSetup setup() const {
    return UpdateDownloadSetup{.origin = fake_->origin(),
                               .key = kTestKey,
                               .open_folder = [this] { return UpdateFolder::open(root_.path()); },
                               .unix_seconds = [] { return kNow; },
                               .max_bytes = max_bytes_};
  }

  // An empty expectedSha256 asks for no extra comparison; the signed digest still decides.
  UpdateDownloadRequest request(std::optional<std::string> token) const {
    return UpdateDownloadRequest{.assetUrl = fake_->origin() + std::string(kInstallerPath),
                                 .expectedSha256 = "",
                                 .assetName = std::string(kName),
                                 .signedManifest = std::move(token)};
  }

  // The download names its folder after the effective user id, so the expected path is built the
  // same way.
  fs::path folder() const { return root_ / ("LumiframeUpdate-" + std::to_string(::geteuid())); }

  std::vector<std::string> targets() {
    std::vector<std::string> all;
    for (const auto& sent : fake_->requests())
      all.push_back(sent.target);
    return all;
  }

  std::optional<FakeService> fake_;
  TempDir root_{"lf-update-download"};
  std::uint64_t max_bytes_ = kMaxUpdateDownloadBytes;
};

TEST_F(VerifiedUpdateDownload, GoodSignatureAndDigestLand) {
  const std::string digest = sha256_hex(kBody);
  fake_->script("GET", kInstallerPath, body_reply(kBody));
  UpdateDownloadRequest asked = request(token_listing(kName, digest));
  // Blanks around the digest and the case of its letters must not matter in the comparison.
  asked.expectedSha256 = " " + upper(digest) + " ";
  const auto verified = download_and_verify_update_blocking(asked, setup());
  ASSERT_TRUE(verified) << verified.error();

  const fs::path file = folder() / kName;
  EXPECT_EQ(*verified, (VerifiedUpdate{.filePath = file.string(),
                                       .fileName = std::string(kName),
                                       .sizeBytes = kBody.size(),
                                       .sha256 = digest,
                                       .verified = true,
                                       .signatureVerified = true}));
  EXPECT_EQ(read_file(file), kBody);
  EXPECT_EQ(permissions_of(folder()), 0700u);
  EXPECT_EQ(permissions_of(file), 0600u);
  // The one name left is the final one, so no ".downloading" file remains beside it.
  EXPECT_EQ(names_in(folder()), std::set<std::string>{std::string(kName)});

  const auto sent = fake_->requests();
  ASSERT_EQ(sent.size(), 1u) << "the given token is used, no feed is fetched";
  EXPECT_EQ(sent[0].target, kInstallerPath);
  EXPECT_EQ(sent[0].header("User-Agent"), "Lumiframe/" + std::string(kAppVersion));
}

TEST_F(VerifiedUpdateDownload, WithoutATokenTheStableFeedsOneIsUsed) {
  const std::string digest = sha256_hex(kBody);
  // A blank token counts as none, so both values lead to the feed first and the installer second.
  for (const std::optional<std::string>& token :
       {std::optional<std::string>(), std::optional<std::string>(" \n")}) {
    // Drops the requests of the previous round, which targets() would otherwise list again.
    fake_->clear();
    fake_->script(
        "GET", kStableFeedPath,
        {{"json", {{"tag_name", "1.2.0"}, {"signedManifest", token_listing(kName, digest)}}}});
    fake_->script("GET", kInstallerPath, body_reply(kBody));
    const auto verified = download_and_verify_update_blocking(request(token), setup());
    ASSERT_TRUE(verified) << verified.error();
    EXPECT_EQ(targets(), (std::vector<std::string>{"/downloads/lumiframe/latest.json?t=1700000000",
                                                   std::string(kInstallerPath)}));
  }
}

TEST_F(VerifiedUpdateDownload, FailuresBeforeTheFolderWriteNothing) {
  const std::string digest = sha256_hex(kBody);
  const std::string good = token_listing(kName, digest);
  // The 63-digit digest is validly signed, so its length is checked by the download and not by the
  // manifest's verifier. In the last row the request's own digest disagrees with the signed one,
  // which is found before the installer is fetched.
  const struct {
    std::string name;
    json feed;  // the stable feed's reply, when the request has no token
    std::optional<std::string> token;
    std::string expected_sha256;
    std::string error;
  } cases[] = {
      {"feed without a token",
       {{"json", {{"tag_name", "1.2.0"}}}},
       std::nullopt,
       "",
       std::string(download_error::kUnsigned)},
      {"feed with a blank token",
       {{"json", {{"signedManifest", "  "}}}},
       std::nullopt,
       "",
       std::string(download_error::kUnsigned)},
      {"feed not fetched", {{"status", 500}}, std::nullopt, "", "更新服务器返回错误（500）"},
      {"feed too often", {{"status", 429}}, std::nullopt, "", "检查太频繁，请稍后再试"},
      {"token signed by another key",
       {},
       token_listing(kName, digest, testing::kStrangerPrivateSeed),
       "",
       std::string(manifest_error::kSignature)},
      {"token of one part", {}, "LUMIFRAME_UPDATE1", "", std::string(manifest_error::kFormat)},
      {"installer not listed",
       {},
       token_listing("Lumiframe-1.2.0-arm64.dmg", digest),
       "",
       std::string(download_error::kNotListed) + std::string(kName)},
      {"listed digest not 64 digits",
       {},
       token_listing(kName, digest.substr(1)),
       "",
       std::string(download_error::kListedDigest)},
      {"expected digest differs",
       {},
       good,
       std::string(64, 'c'),
       std::string(download_error::kExpectedDigest)},
  };
  for (const auto& c : cases) {
    fake_->clear();
    // A case with a token leaves feed as {}, a null value, and scripts no reply.
    if (!c.feed.is_null()) fake_->script("GET", kStableFeedPath, c.feed);
    UpdateDownloadRequest asked = request(c.token);
    asked.expectedSha256 = c.expected_sha256;
    const auto verified = download_and_verify_update_blocking(asked, setup());
    ASSERT_FALSE(verified) << c.name;
    EXPECT_EQ(verified.error(), c.error) << c.name;
    EXPECT_TRUE(names_in(root_.path()).empty()) << c.name << ": nothing was written";
    for (const auto& target : targets())
      EXPECT_NE(target, kInstallerPath) << c.name << ": the installer was never asked for";
  }
}

TEST_F(VerifiedUpdateDownload, AddressesOffTheServiceAreRefusedUnasked) {
  const std::string digest = sha256_hex(kBody);
  const std::string port = std::to_string(fake_->port());
  const std::string other_port = std::to_string(fake_->plain_port());
  // Every row is sent with a valid token, so the address is what gets refused. Scheme, host and
  // port must match the origin's text, and a "/" must follow: the port with an extra 0, ":" or "."
  // begins like the right one. localhost is refused although it names the same machine.
  const std::vector<std::string> refused = {
      "http://127.0.0.1:" + port + "/downloads/a.dmg",
      "HTTPS://127.0.0.1:" + port + "/downloads/a.dmg",
      "ftp://127.0.0.1:" + port + "/downloads/a.dmg",
      "https://127.0.0.1:" + other_port + "/downloads/a.dmg",
      "https://127.0.0.1/downloads/a.dmg",
      "https://127.0.0.1:" + port + "0/downloads/a.dmg",
      "https://127.0.0.1:" + port + ":/downloads/a.dmg",
      "https://127.0.0.1:" + port + "./downloads/a.dmg",
      "https://127.0.0.1:" + port,
      "https://localhost:" + port + "/downloads/a.dmg",
  };
  for (const std::string& url : refused) {
    UpdateDownloadRequest asked = request(token_listing(kName, digest));
    asked.assetUrl = url;
    const auto verified = download_and_verify_update_blocking(asked, setup());
    ASSERT_FALSE(verified) << url;
    EXPECT_EQ(verified.error(), download_error::kAddress) << url;
  }
  EXPECT_TRUE(fake_->requests().empty());
  EXPECT_TRUE(names_in(root_.path()).empty());

  // The release build's rule on a named host: its exact spelling, "www." allowed, then "/".
  UpdateDownloadSetup named = setup();
  named.origin = "https://lumiframe.example";
  // Letter case, a different scheme, an explicit default port and a host that merely begins with
  // the right one are each enough for a refusal.
  for (const std::string url :
       {"https://LUMIFRAME.example/a.dmg", "http://lumiframe.example/a.dmg",
        "https://lumiframe.example:443/a.dmg", "https://lumiframe.example.evil.test/a.dmg",
        "https://www.LUMIFRAME.example/a.dmg"}) {
    UpdateDownloadRequest asked = request(token_listing(kName, digest));
    asked.assetUrl = url;
    const auto verified = download_and_verify_update_blocking(asked, named);
    ASSERT_FALSE(verified) << url;
    EXPECT_EQ(verified.error(), download_error::kAddress) << url;
  }
}

TEST_F(VerifiedUpdateDownload, NamesAreSanitisedOrRefused) {
  const std::string digest = sha256_hex(kBody);
  // The name is cleaned before it is judged: dropping the slashes turns "../../evil.dmg" into
  // "....evil.dmg". The token lists that form, so the refusal comes from the name rule and not
  // from a missing entry.
  UpdateDownloadRequest escaping = request(token_listing("....evil.dmg", digest));
  escaping.assetName = "../../evil.dmg";
  const auto refused = download_and_verify_update_blocking(escaping, setup());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), download_error::kFileName);
  EXPECT_TRUE(names_in(root_.path()).empty());

  fake_->script("GET", kInstallerPath, body_reply(kBody));
  // The Chinese characters, blanks and brackets are dropped, which leaves Setupx64.dmg. That is
  // the name looked up in the manifest, reported and written.
  UpdateDownloadRequest spaced = request(token_listing("Setupx64.dmg", digest));
  spaced.assetName = "壁纸 Setup (x64).dmg";
  const auto verified = download_and_verify_update_blocking(spaced, setup());
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_EQ(verified->fileName, "Setupx64.dmg");
  EXPECT_EQ(verified->filePath, (folder() / "Setupx64.dmg").string());
  EXPECT_EQ(read_file(folder() / "Setupx64.dmg"), kBody);
}

// Without a key nothing can be verified, so even a valid token is refused, before a request is
// sent or a folder made.
TEST_F(VerifiedUpdateDownload, NoBuiltInKeyRefusesBeforeAnything) {
  UpdateDownloadSetup keyless = setup();
  keyless.key = std::nullopt;
  const auto verified = download_and_verify_update_blocking(
      request(token_listing(kName, sha256_hex(kBody))), keyless);
  ASSERT_FALSE(verified);
  EXPECT_EQ(verified.error(), download_error::kNoKey);
  EXPECT_TRUE(fake_->requests().empty());
  EXPECT_TRUE(names_in(root_.path()).empty());
}

TEST_F(VerifiedUpdateDownload, WrongDigestLeavesNoFile) {
  // A well-formed digest of other bytes: the token verifies, and the mismatch shows once the body
  // has arrived. The message gives the first 12 digits of both digests.
  const std::string listed = sha256_hex("the release that was signed");
  const std::string computed = sha256_hex(kBody);
  fake_->script("GET", kInstallerPath, body_reply(kBody));
  const auto verified =
      download_and_verify_update_blocking(request(token_listing(kName, listed)), setup());
  ASSERT_FALSE(verified);
  EXPECT_EQ(verified.error(), "安装包 SHA-256 完整性校验未通过！已自动删除损坏文件（期望 " +
                                  listed.substr(0, 12) + "…，实际 " + computed.substr(0, 12) +
                                  "…）");
  EXPECT_TRUE(names_in(folder()).empty());
}

TEST_F(VerifiedUpdateDownload, SizeLimitIsExactAndTooLargeLeavesNoFile) {
  const std::string digest = sha256_hex(kBody);
  fake_->script("GET", kInstallerPath, body_reply(kBody));
  // The limit is inclusive: the 34 bytes pass at 34 and fail at 33. The one scripted reply serves
  // both downloads.
  max_bytes_ = kBody.size();
  const auto at_limit =
      download_and_verify_update_blocking(request(token_listing(kName, digest)), setup());
  ASSERT_TRUE(at_limit) << at_limit.error();
  // Clears the folder, so that the check at the end speaks of the second download.
  ASSERT_TRUE(fs::remove(folder() / kName));

  max_bytes_ = kBody.size() - 1;
  const auto over =
      download_and_verify_update_blocking(request(token_listing(kName, digest)), setup());
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), download_error::kTooLarge);
  EXPECT_TRUE(names_in(folder()).empty());
}

TEST_F(VerifiedUpdateDownload, RequestAndStreamFailures) {
  const std::string token = token_listing(kName, sha256_hex(kBody));
  fake_->script("GET", kInstallerPath, {{"status", 404}, {"body", "gone"}});
  const auto missing = download_and_verify_update_blocking(request(token), setup());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "下载安装包失败：HTTP status 404");
  EXPECT_TRUE(names_in(folder()).empty()) << "no file for an error reply";

  fake_->script("GET", kInstallerPath, {{"hang_up", true}});
  const auto hung_up = download_and_verify_update_blocking(request(token), setup());
  ASSERT_FALSE(hung_up);
  EXPECT_TRUE(hung_up.error().starts_with(download_error::kRequest)) << hung_up.error();
  EXPECT_TRUE(names_in(folder()).empty());

  // A server that stops sending after the head: the partial file stays for the next try.
  fake_->script(
      "GET", kInstallerPath,
      {{"chunks", json::array({{{"data", "part"}}, {{"data", "rest"}, {"delay_ms", 3000}}})}});
  UpdateDownloadSetup impatient = setup();
  // The second chunk waits 3000 ms, ten times this timeout, so the read gives up after "part" was
  // sent.
  impatient.agent.read_timeout = std::chrono::milliseconds(300);
  const auto stalled = download_and_verify_update_blocking(request(token), impatient);
  ASSERT_FALSE(stalled);
  EXPECT_TRUE(stalled.error().starts_with(download_error::kStream)) << stalled.error();
  EXPECT_EQ(names_in(folder()), std::set<std::string>{std::string(kName) + ".downloading"});
}

TEST_F(VerifiedUpdateDownload, SecondDownloadReplacesTheFirst) {
  const std::string first = "first build";
  const std::string second = "second build, longer";
  fake_->script("GET", kInstallerPath, body_reply(first));
  // The first file stays in place, so the second download has to replace a file of the same name
  // and leave no other beside it.
  ASSERT_TRUE(download_and_verify_update_blocking(request(token_listing(kName, sha256_hex(first))),
                                                  setup()));
  fake_->script("GET", kInstallerPath, body_reply(second));
  const auto verified = download_and_verify_update_blocking(
      request(token_listing(kName, sha256_hex(second))), setup());
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_EQ(read_file(folder() / kName), second);
  EXPECT_EQ(names_in(folder()), std::set<std::string>{std::string(kName)});
}

// Uses no fixture because it needs no fake service, so it also runs in builds where the download
// tests are skipped.
TEST(VerifiedUpdate, DownloadAgentAndDefaultSetup) {
  const AgentSettings agent = update_download_agent_settings();
  EXPECT_EQ(agent.connect_timeout, std::chrono::seconds(12));
  EXPECT_EQ(agent.read_timeout, std::chrono::seconds(300));
  EXPECT_EQ(agent.redirect_limit, 5u);
  const UpdateDownloadSetup setup = default_update_download_setup();
  // In a build without a key both sides are empty, which counts as equal.
  EXPECT_EQ(setup.key, update_public_key());
  EXPECT_EQ(setup.max_bytes, kMaxUpdateDownloadBytes);
  EXPECT_EQ(setup.agent, agent);
}

}  // namespace
}  // namespace lf
