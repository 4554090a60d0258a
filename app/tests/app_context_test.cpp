/*
 * Pins down the application context: its identity, main window, content security policy and
 * embedded assets, plus the version parser behind it. The policy is first checked as a pure
 * function of given hashes, then the built context is compared with that function applied to the
 * real embedded hashes. A release that changes the version has to update the texts here.
 */
#include "assets/app_context.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lf {
namespace {

// Builds the expected value field by field; leaving out the last two arguments means no
// pre-release and no build part.
SemanticVersion version(std::uint64_t major, std::uint64_t minor, std::uint64_t patch,
                        std::string pre_release = {}, std::string build = {}) {
  SemanticVersion v;
  v.major = major;
  v.minor = minor;
  v.patch = patch;
  v.pre_release = std::move(pre_release);
  v.build = std::move(build);
  return v;
}

TEST(ContentSecurityPolicy, IsTheFullPolicyOnOneLine) {
  // The second hash holds "+", "/" and "=", all legal in base64, which must pass into the policy
  // unescaped. The hashes arrive already quoted and are joined with single spaces.
  const std::string_view hashes[] = {"'sha256-AAAA'", "'sha256-BB+/='"};
  EXPECT_EQ(content_security_policy(hashes),
            "default-src 'self'; "
            "script-src 'self' 'unsafe-inline' 'sha256-AAAA' 'sha256-BB+/='; "
            "style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob: asset: http://asset.localhost https://asset.localhost "
            "https://oxta.cn; "
            "font-src 'self' data:; "
            "media-src 'self' blob: asset: http://asset.localhost https://asset.localhost file:; "
            "frame-src 'self' blob: asset: http://asset.localhost https://asset.localhost https: "
            "http:; "
            "connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost blob: asset: "
            "http://asset.localhost https://asset.localhost https://oxta.cn https://www.oxta.cn; "
            "object-src 'none'; "
            "base-uri 'self'; "
            "form-action 'none'");
}

TEST(ContentSecurityPolicy, WithoutInlineScriptsScriptSrcKeepsItsBase) {
  const std::string policy = content_security_policy({});
  // With no hashes the semicolon must follow 'unsafe-inline' directly; a separator added for an
  // empty list would leave a space before it.
  EXPECT_NE(policy.find("; script-src 'self' 'unsafe-inline'; style-src"), std::string::npos);
  EXPECT_EQ(policy.find('\n'), std::string::npos);
  EXPECT_EQ(policy.find("  "), std::string::npos);
}

TEST(BuildAppContext, DeclaresTheIdentityAndTheMainWindow) {
  const AppContext context = build_app_context();
  EXPECT_EQ(context.product_name, "Lumiframe");
  EXPECT_EQ(context.version_text, "1.1.13");
  EXPECT_EQ(context.version, version(1, 1, 13));
  EXPECT_EQ(context.identifier, "cn.oxta.lumiframe");
  EXPECT_EQ(context.package_name, "lumiframe");
  EXPECT_EQ(context.description, "Lumiframe 4K/8K 超高清动态壁纸");

  const platform::WindowSpec& window = context.main_window;
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Lumiframe");
  EXPECT_EQ(window.page, "index.html");
  EXPECT_EQ(window.kind, platform::WindowKind::Main);
  EXPECT_EQ(window.width, 1240u);
  EXPECT_EQ(window.height, 800u);
  EXPECT_EQ(window.min_width, 900u);
  EXPECT_EQ(window.min_height, 620u);
  EXPECT_TRUE(window.visible);
}

TEST(BuildAppContext, PolicyCarriesTheHashOfThePrePaintScript) {
  const AppContext context = build_app_context();
  const auto hashes = embedded_inline_script_hashes();
  // Exactly one inline script is expected, so adding another to the page fails here before
  // hashes[0] is used.
  ASSERT_EQ(hashes.size(), 1u);
  // A SHA-256 digest has 32 bytes, which base64 turns into 44 characters ending in a single "=",
  // followed here by the closing quote.
  EXPECT_TRUE(hashes[0].starts_with("'sha256-") && hashes[0].ends_with("='"));
  EXPECT_EQ(context.content_security_policy, content_security_policy(hashes));
  EXPECT_NE(context.content_security_policy.find("script-src 'self' 'unsafe-inline' " +
                                                 std::string(hashes[0]) + "; style-src"),
            std::string::npos);
}

TEST(BuildAppContext, LooksUpTheEmbeddedAssets) {
  const AppContext context = build_app_context();
  const auto index = context.lookup_asset("/index.html");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->content_type, "text/html; charset=utf-8");
  EXPECT_NE(index->bytes.find("<title>Lumiframe</title>"), std::string::npos);
  // An unknown path gives an empty result instead of a fallback page.
  EXPECT_FALSE(context.lookup_asset("/nothing-here.js"));
}

TEST(SemanticVersionParse, AcceptsOnlyWellFormedVersions) {
  struct Case {
    std::string_view text;
    std::optional<SemanticVersion> version;
  };
  // The rules show best in pairs. 18446744073709551615 is the largest 64-bit value and parses,
  // while one more is rejected instead of wrapping to 0. A leading zero is refused in the three
  // numbers and in a numeric pre-release part ("-01"), but allowed in build data ("+0001").
  // Hyphens may appear inside a pre-release ("x-y"), whereas an underscore, an empty part or a
  // second "+" may not. Surrounding spaces are not trimmed.
  const Case cases[] = {
      {"1.1.13", version(1, 1, 13)},
      {"0.0.0", version(0, 0, 0)},
      {"10.20.30", version(10, 20, 30)},
      {"1.0.0-alpha.1", version(1, 0, 0, "alpha.1")},
      {"1.0.0-0.3.7", version(1, 0, 0, "0.3.7")},
      {"1.0.0-x-y.7.z.92", version(1, 0, 0, "x-y.7.z.92")},
      {"1.0.0+0001.sha-5114f85", version(1, 0, 0, "", "0001.sha-5114f85")},
      {"1.0.0-beta+exp.sha.5114f85", version(1, 0, 0, "beta", "exp.sha.5114f85")},
      {"18446744073709551615.0.0", version(18446744073709551615u, 0, 0)},
      {"", std::nullopt},
      {"1", std::nullopt},
      {"1.1", std::nullopt},
      {"1.1.13.1", std::nullopt},
      {"v1.1.13", std::nullopt},
      {" 1.1.13", std::nullopt},
      {"1.1.13 ", std::nullopt},
      {"01.1.13", std::nullopt},
      {"1.01.13", std::nullopt},
      {"1.1.013", std::nullopt},
      {"1.-1.13", std::nullopt},
      {"1.1.x", std::nullopt},
      {"1..13", std::nullopt},
      {"1.1.13-", std::nullopt},
      {"1.1.13+", std::nullopt},
      {"1.1.13-01", std::nullopt},
      {"1.1.13-a..b", std::nullopt},
      {"1.1.13-a_b", std::nullopt},
      {"1.1.13+a+b", std::nullopt},
      {"18446744073709551616.0.0", std::nullopt},
  };
  // Compares whole optionals, so a nullopt row passes only when parsing fails, and a valid row
  // must match in its pre-release and build texts too.
  for (const Case& c : cases)
    EXPECT_EQ(parse_semantic_version(c.text), c.version) << c.text;
}

TEST(SemanticVersionParse, CompiledInTextsMustBeWellFormed) {
  EXPECT_EQ(require_semantic_version("1.1.13").patch, 13u);
  // The throwing form is for texts fixed at build time, where a malformed one is a programming
  // error, hence logic_error.
  EXPECT_THROW(require_semantic_version("1.1"), std::logic_error);
}

}  // namespace
}  // namespace lf
