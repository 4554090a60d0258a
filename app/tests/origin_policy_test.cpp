/*
 * Checks who may reach the commands and the local files, which links may leave the app, and the
 * form of the launch secret. Access to commands needs the POST method, the app's exact origin and
 * the matching secret together. File access depends on the origin alone, and the link check on the
 * address alone.
 */
#include "platform/origin_policy.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace lf {
namespace {

constexpr std::string_view kSecret = "0123456789abcdef0123456789abcdef";

// The optionals keep an absent origin or secret apart from an empty one, as both are tested.
struct AccessCase {
  const char* name;
  std::string method;
  std::optional<std::string> origin;
  std::optional<std::string> secret;
  IpcAccess expected;
};

TEST(OriginPolicyTest, OnlyOurOwnOriginWithTheLaunchSecretReachesCommands) {
  const std::string secret(kSecret);
  // The first row is the one accepted combination, and each later row changes a single part of it.
  // The wrong secret differs only in its last digit and the prefix has 16 of the 32 characters, so
  // a partial comparison would be caught.
  const AccessCase cases[] = {
      {"own page", "POST", "lf://localhost", secret, IpcAccess::Allowed},
      {"sandboxed frame", "POST", "null", secret, IpcAccess::Forbidden},
      {"foreign site", "POST", "https://example.com", secret, IpcAccess::Forbidden},
      {"look-alike origin", "POST", "lf://localhost.evil", secret, IpcAccess::Forbidden},
      {"no origin", "POST", std::nullopt, secret, IpcAccess::Forbidden},
      {"no secret", "POST", "lf://localhost", std::nullopt, IpcAccess::Forbidden},
      {"empty secret", "POST", "lf://localhost", "", IpcAccess::Forbidden},
      {"wrong secret", "POST", "lf://localhost", "0123456789abcdef0123456789abcdee",
       IpcAccess::Forbidden},
      {"secret prefix", "POST", "lf://localhost", secret.substr(0, 16), IpcAccess::Forbidden},
      {"GET", "GET", "lf://localhost", secret, IpcAccess::Forbidden},
      {"OPTIONS", "OPTIONS", "lf://localhost", secret, IpcAccess::Forbidden},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The views point into `cases`, which outlives the call.
    const std::optional<std::string_view> origin =
        c.origin ? std::optional<std::string_view>(*c.origin) : std::nullopt;
    const std::optional<std::string_view> given =
        c.secret ? std::optional<std::string_view>(*c.secret) : std::nullopt;
    EXPECT_EQ(ipc_access(c.method, origin, given, kSecret), c.expected);
  }
  // Two empty secrets are equal, so a plain comparison would admit this caller.
  EXPECT_EQ(ipc_access("POST", "lf://localhost", "", ""), IpcAccess::Forbidden)
      << "an empty launch secret admits nobody";
}

TEST(OriginPolicyTest, LocalFilesAreReadableFromScriptOnlyByOurOrigin) {
  // The allowed origin is echoed by name rather than answered with a wildcard; nullopt means that
  // no origin is granted.
  EXPECT_EQ(asset_allow_origin("lf://localhost"), "lf://localhost");
  EXPECT_EQ(asset_allow_origin("null"), std::nullopt);
  EXPECT_EQ(asset_allow_origin("https://example.com"), std::nullopt);
  EXPECT_EQ(asset_allow_origin(std::nullopt), std::nullopt);
}

TEST(OriginPolicyTest, ExternalLinksAreWebMailAndPhoneAddressesOnly) {
  for (const char* url : {"https://example.com/a", "http://x", "HTTPS://EXAMPLE.COM",
                          "mailto:someone@example.com", "tel:+861234"}) {
    EXPECT_TRUE(is_external_link(url)) << url;
  }
  // A leading space or a missing scheme is enough to fail, whereas the upper-case HTTPS above
  // passes.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "lf://localhost/x",
                          "asset://localhost/%2Fetc", "ftp://x", " https://x", "example.com", ""}) {
    EXPECT_FALSE(is_external_link(url)) << url;
  }
}

TEST(OriginPolicyTest, LaunchSecretsAre128RandomBitsInHex) {
  const std::string a = make_launch_secret();
  const std::string b = make_launch_secret();
  // 32 hex digits of 4 bits each make 128 bits, so two equal draws are too unlikely to upset the
  // last check.
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace lf
