/*
 * Runs the update commands of a test application against a scripted local service and checks the
 * reply text, the downloaded file and what was handed to the opener. The fixture points the
 * service address and TMPDIR at test-owned places before a command runs. Each test then scripts
 * the service's answers first and sends the command afterwards, taking its first answer. The
 * download tests share one file name, body and signed token, which have to agree for verification
 * to succeed.
 */
#include "commands/update_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "fake_service.h"
#include "ipc/async_runtime.h"
#include "online/service_build.h"
#include "services/update_check.h"
#include "support/test_app.h"
#include "support/update_signing.h"
#include "update/sha256.h"

namespace lf {
namespace {

using lf::testing::TestApp;
using nlohmann::json;

// This name appears in the download path, the signed token and the saved file, so a change here
// has to be made in kInstallerPath and the expected replies too.
constexpr std::string_view kName = "Lumiframe-1.2.0-x64.dmg";
constexpr std::string_view kInstallerPath = "/downloads/lumiframe/Lumiframe-1.2.0-x64.dmg";
constexpr std::string_view kBody = "installer";

// Signs a manifest with a single asset whose size is that of kBody, 9 bytes. The extra pair of
// braces around the asset makes assets an array holding one object.
std::string token_listing(std::string_view sha256) {
  const json payload = {
      {"v", 1},
      {"version", "1.2.0"},
      {"publishedAt", "2025-06-01"},
      {"assets", {{{"name", kName}, {"size", kBody.size()}, {"sha256", sha256}}}}};
  return testing::update_token(payload.dump());
}

// The update commands of a test app against the fake, downloading into the test's folder.
class UpdateCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp, so the fake is not started and the test body does not run.
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    fake_.emplace();
    fake_->use_as_service();
    ::unsetenv(std::string(kUpdateUrlOverrideVariable).c_str());
    // TMPDIR belongs to the whole process, so the earlier value is kept for TearDown. Pointing it
    // at the test's root is what makes installer() predict the download path.
    if (const char* tmp = std::getenv("TMPDIR")) saved_tmpdir_ = tmp;
    ::setenv("TMPDIR", t.root().c_str(), 1);
    // env is the fixture's own copy of t.env, so the application must be pointed at this copy to
    // see the runtime.
    env.async = &runtime;
    t.app.commands = &env;
  }

  void TearDown() override {
    if (saved_tmpdir_) {
      ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

  // Serves kBody and sends a token that lists the digest of the same bytes, so the download
  // verifies. Only launch_after varies between callers.
  platform::IpcReply download(bool launch_after) {
    fake_->script("GET", kInstallerPath, {{"body", kBody}});
    return lf::testing::first_answer(t.app, "download_and_verify_update",
                                     {{"assetUrl", fake_->origin() + std::string(kInstallerPath)},
                                      {"expectedSha256", ""},
                                      {"assetName", kName},
                                      {"signedManifest", token_listing(sha256_hex(kBody))},
                                      {"launchAfter", launch_after}});
  }

  // The folder name carries the effective user id, for example LumiframeUpdate-1000 for user 1000.
  std::filesystem::path installer() const {
    return t.root() / ("LumiframeUpdate-" + std::to_string(::geteuid())) / kName;
  }

  // Members are destroyed in reverse order, so the runtime goes before the application and the
  // fake service that its work may use.
  std::optional<testing::FakeService> fake_;
  std::optional<std::string> saved_tmpdir_;
  TestApp t;
  AsyncRuntime runtime{1};
  CommandEnvironment env = t.env;
};

TEST_F(UpdateCommands, LaunchAfterOpensTheVerifiedInstaller) {
  const auto reply = download(true);
  ASSERT_TRUE(reply.ok) << reply.json_text;
  // The text is compared as a whole, so field order counts as well. sizeBytes is 9, the length of
  // "installer".
  EXPECT_EQ(reply.json_text,
            R"({"filePath":")" + installer().string() +
                R"(","fileName":"Lumiframe-1.2.0-x64.dmg","sizeBytes":9,"sha256":")" +
                sha256_hex(kBody) + R"(","verified":true,"signatureVerified":true})");
  EXPECT_EQ(t.opener.opened(), std::vector<std::string>{installer().string()});
}

TEST_F(UpdateCommands, WithoutLaunchAfterNothingIsOpened) {
  const auto reply = download(false);
  ASSERT_TRUE(reply.ok) << reply.json_text;
  EXPECT_TRUE(std::filesystem::exists(installer()));
  EXPECT_TRUE(t.opener.opened().empty());
}

TEST_F(UpdateCommands, OpenerFailureKeepsTheReply) {
  // The file is already verified when the opener is called, so its failure leaves the reply
  // successful. The attempt is still recorded.
  t.opener.fail_with("no handler for the file");
  const auto reply = download(true);
  ASSERT_TRUE(reply.ok) << reply.json_text;
  EXPECT_TRUE(reply.json_text.starts_with(R"({"filePath":)")) << reply.json_text;
  EXPECT_EQ(t.opener.opened(), std::vector<std::string>{installer().string()});
}

TEST_F(UpdateCommands, FailedDownloadOpensNothing) {
  // The served body differs from the one whose digest the token lists. The command is spelled out
  // below because download() would script the matching body.
  fake_->script("GET", kInstallerPath, {{"body", "tampered"}});
  const auto reply =
      lf::testing::first_answer(t.app, "download_and_verify_update",
                                {{"assetUrl", fake_->origin() + std::string(kInstallerPath)},
                                 {"expectedSha256", ""},
                                 {"assetName", kName},
                                 {"signedManifest", token_listing(sha256_hex(kBody))},
                                 {"launchAfter", true}});
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(reply.json_text.starts_with("安装包 SHA-256 完整性校验未通过")) << reply.json_text;
  EXPECT_FALSE(std::filesystem::exists(installer()));
  EXPECT_TRUE(t.opener.opened().empty());
}

TEST_F(UpdateCommands, CheckAnswersTheResultOfTheChannel) {
  const std::string token = token_listing(sha256_hex(kBody));
  // A request without a channel reads latest.json and is answered as stable.
  fake_->script("GET", "/downloads/lumiframe/latest.json",
                {{"json",
                  {{"tag_name", "v1.2.0"},
                   {"assets", {{{"name", kName}, {"size", kBody.size()}}}},
                   {"signedManifest", token}}}});
  const auto signed_reply = lf::testing::first_answer(t.app, "check_for_update", json::object());
  ASSERT_TRUE(signed_reply.ok) << signed_reply.json_text;
  const std::string origin = fake_->origin();
  // The listing gives only a name and a size, so assetSha256 comes from the signed token and
  // assetUrl is built from the service origin. The v of v1.2.0 is dropped, and the token is passed
  // back unchanged.
  EXPECT_EQ(signed_reply.json_text,
            R"({"currentVersion":"1.1.13","latestVersion":"1.2.0","hasUpdate":true,"notes":"",)"
            R"("publishedAt":"","releaseUrl":")" +
                origin +
                R"(/lumiframe.html#download",)"
                R"("assetUrl":")" +
                origin +
                R"(/downloads/lumiframe/Lumiframe-1.2.0-x64.dmg",)"
                R"("assetName":"Lumiframe-1.2.0-x64.dmg","assetSize":9,"assetSha256":")" +
                sha256_hex(kBody) +
                R"(","channel":"stable","signatureVerified":true,)"
                R"("signedManifest":")" +
                token + R"("})");

  // The requested Beta is lowercased for both the file name and the reply. Without a token in the
  // listing, the reply ends at signatureVerified and has no signedManifest field.
  fake_->script("GET", "/downloads/lumiframe/beta.json", {{"json", {{"tag_name", "1.1.13"}}}});
  const auto unsigned_reply =
      lf::testing::first_answer(t.app, "check_for_update", {{"channel", "Beta"}});
  ASSERT_TRUE(unsigned_reply.ok) << unsigned_reply.json_text;
  EXPECT_TRUE(unsigned_reply.json_text.ends_with(R"("channel":"beta","signatureVerified":false})"))
      << unsigned_reply.json_text;
}

}  // namespace
}  // namespace lf
