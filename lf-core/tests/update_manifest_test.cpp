/*
 * Builds signed update tokens with the test seed, damages them in various ways and checks which
 * error the verifier gives. A token is a tag, a base64url payload and a base64url signature joined
 * by dots, and the signature covers the text "tag.payload" as it stands. signed_part,
 * token_with_payload_part and token_for build on each other to make tokens, while other helpers
 * edit finished ones. The expected errors also pin the order of the checks: format, tag, signature
 * length, key, signature, payload, version. The last tests turn to the key, from its text form to
 * the curve check.
 */
#include "update/signed_manifest.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/update_signing.h"
#include "update/ed25519.h"
#include "update/update_key_setting.h"
#include "util/hex.h"

namespace lf {
namespace {

using testing::base64url;
using testing::bytes_of_hex;
using testing::kStrangerPrivateSeed;
using testing::kTestPrivateSeed;
using testing::private_key;
using testing::sign;

// The hex must decode to no more bytes than the key holds, because the copy does not check the end
// of the array. Shorter input would leave the remaining bytes zero.
Ed25519PublicKey key_of_hex(std::string_view hex) {
  const std::string bytes = bytes_of_hex(hex);
  Ed25519PublicKey key{};
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

const Ed25519PublicKey kTestKey = key_of_hex(LF_TEST_UPDATE_PUBLIC_KEY);

// "tag.payload", the payload part given as it stands in the token.
std::string signed_part(std::string_view payload_part, std::string_view tag = kUpdateManifestTag) {
  return std::string(tag) + "." + std::string(payload_part);
}

// Takes the payload part already encoded, so a test can sign text that is not valid base64url,
// such as "e30=", and reach the payload check behind a good signature.
std::string token_with_payload_part(std::string_view payload_part,
                                    std::string_view seed_hex = kTestPrivateSeed) {
  const std::string message = signed_part(payload_part);
  return message + "." + base64url(sign(message, seed_hex));
}

std::string token_for(std::string_view payload_json, std::string_view seed_hex = kTestPrivateSeed) {
  return token_with_payload_part(base64url(payload_json), seed_hex);
}

constexpr std::string_view kGoodPayload =
    R"({"v":1,"version":"1.2.0","publishedAt":"2025-06-01T08:00:00Z","assets":[)"
    R"({"name":"Lumiframe-1.2.0-x64.dmg","size":1048576,"sha256":")"
    R"(ab54d286fb9c1a7e1e8c3b5f0e1d2c3b4a5968778695a4b3c2d1e0f1a2b3c4d5"}]})";

// The good token with one character of the payload part replaced.
std::string with_payload_character(std::string token, char c) {
  // Skips the tag and its dot, then ten characters: with the 17-character tag this is index 28,
  // inside the payload part. If c already stands there, the next character is used, so the token
  // changes in either case.
  const std::size_t at = kUpdateManifestTag.size() + 1 + 10;
  token[at] = token[at] == c ? static_cast<char>(c + 1) : c;
  return token;
}

std::string with_signature_part(std::string_view token, std::string_view signature_part) {
  const std::string_view head = token.substr(0, token.rfind('.') + 1);
  return std::string(head) + std::string(signature_part);
}

// The token with the text inserted before every position in `positions`, last first.
std::string with_inserted(std::string token, std::string_view text,
                          std::vector<std::size_t> positions) {
  // Working from the highest position down keeps the smaller ones valid, as an insertion shifts
  // only what follows it.
  std::sort(positions.rbegin(), positions.rend());
  // A position past the end is clamped, which appends the text.
  for (std::size_t at : positions)
    token.insert(std::min(at, token.size()), text);
  return token;
}

// The test seed and the public key set for the test build must be one pair. If they part, the good
// tokens of the other tests stop verifying.
TEST(UpdateManifest, TestKeyPairIsTheTestBuildKey) {
  const auto key = private_key(kTestPrivateSeed);
  ASSERT_TRUE(key);
  Ed25519PublicKey derived{};
  // OpenSSL reads length as the size of the buffer and writes back the number of bytes it stored.
  std::size_t length = derived.size();
  ASSERT_EQ(EVP_PKEY_get_raw_public_key(key.get(), derived.data(), &length), 1);
  EXPECT_EQ(derived, kTestKey);
}

TEST(UpdateManifest, TokenTable) {
  namespace error = manifest_error;
  const std::string good = token_for(kGoodPayload);
  const std::string payload_part = base64url(kGoodPayload);
  // Ed25519 signing is deterministic, so signing the same text with the same key again gives the
  // bytes that the good token carries.
  const std::string signature = sign(signed_part(payload_part));
  const std::size_t payload_at = kUpdateManifestTag.size() + 1;
  const std::size_t signature_at = good.rfind('.') + 1;

  struct Case {
    std::string name;
    std::string token;
    std::optional<std::string_view> error = std::nullopt;  // none: the good manifest
  };
  // White space inside or around the parts is dropped. Position good.size() + 10 is past the end
  // even after two no-break spaces added four bytes, so that text is appended. A 64-byte signature
  // takes 86 characters, the last with two data bits and four zero bits; ending in B sets one of
  // those four. Undecodable signatures share the error for a wrong length. An illegal payload
  // character reports the signature, which is checked before decoding. A v of -1 is malformed,
  // while 0 and 2 are well formed but not supported.
  const std::vector<Case> cases = {
      {"good", good},
      {"blanks and line breaks in every part",
       with_inserted(good, " \n\t\r", {0, 5, payload_at, payload_at + 7, signature_at + 3})},
      {"Unicode white space (no-break, ideographic, line separator)",
       with_inserted(with_inserted(good, "\u00A0", {3, payload_at + 1}), "\u3000\u2028",
                     {signature_at + 20, good.size() + 10})},
      {"white space around the whole token", "\n  " + good + "\r\n"},

      {"no dot", std::string(kUpdateManifestTag) + payload_part, error::kFormat},
      {"one dot", signed_part(payload_part), error::kFormat},
      {"a fourth part", good + ".e30", error::kFormat},
      {"a trailing dot", good + ".", error::kFormat},
      {"empty", "", error::kFormat},
      {"empty parts", "..", error::kTag},

      {"tag in lower case", "lumiframe_update1" + good.substr(kUpdateManifestTag.size()),
       error::kTag},
      {"tag with one letter in lower case", "LUMIFRAME_UPDATe1" + good.substr(17), error::kTag},
      {"tag without its 1", "LUMIFRAME_UPDATE" + good.substr(17), error::kTag},
      {"tag of version 2", "LUMIFRAME_UPDATE2" + good.substr(17), error::kTag},

      {"signature with = padding", good + "==", error::kSignatureLength},
      {"signature with one =", good + "=", error::kSignatureLength},
      {"signature of 63 bytes", with_signature_part(good, base64url(signature.substr(0, 63))),
       error::kSignatureLength},
      {"signature of 65 bytes", with_signature_part(good, base64url(signature + '\0')),
       error::kSignatureLength},
      {"empty signature", with_signature_part(good, ""), error::kSignatureLength},
      {"signature in the standard alphabet", good.substr(0, good.size() - 2) + "+/",
       error::kSignatureLength},
      {"signature with stray low bits", good.substr(0, good.size() - 1) + "B",
       error::kSignatureLength},

      {"payload changed by one character", with_payload_character(good, 'A'), error::kSignature},
      {"payload changed to a non-base64url character", with_payload_character(good, '!'),
       error::kSignature},
      {"signature changed by one bit",
       with_signature_part(good, base64url(std::string(1, static_cast<char>(signature[0] ^ 1)) +
                                           signature.substr(1))),
       error::kSignature},
      {"signed by another key", token_for(kGoodPayload, kStrangerPrivateSeed), error::kSignature},
      {"signed over the payload only", with_signature_part(good, base64url(sign(payload_part))),
       error::kSignature},

      {"signed payload that is not JSON", token_for("not json"), error::kPayload},
      {"signed payload that is not base64url", token_with_payload_part("e30="), error::kPayload},
      {"signed payload with trailing text", token_for(std::string(kGoodPayload) + " x"),
       error::kPayload},
      {"without assets", token_for(R"({"v":1,"version":"1.2.0","publishedAt":""})"),
       error::kPayload},
      {"asset without size",
       token_for(R"({"v":1,"version":"1.2.0","publishedAt":"","assets":[{"name":"a.dmg",)"
                 R"("sha256":"00"}]})"),
       error::kPayload},
      {"signed payload that is not UTF-8",
       token_for("{\"v\":1,\"version\":\"1.2\xff\",\"publishedAt\":\"\",\"assets\":[]}"),
       error::kPayload},
      {"v given twice",
       token_for(R"({"v":1,"v":1,"version":"1.2.0","publishedAt":"","assets":[]})"),
       error::kPayload},
      {"v negative", token_for(R"({"v":-1,"version":"1","publishedAt":"","assets":[]})"),
       error::kPayload},
      {"v as text", token_for(R"({"v":"1","version":"1","publishedAt":"","assets":[]})"),
       error::kPayload},

      {"v 2", token_for(R"({"v":2,"version":"1.2.0","publishedAt":"","assets":[]})"),
       error::kVersion},
      {"v 0", token_for(R"({"v":0,"version":"1.2.0","publishedAt":"","assets":[]})"),
       error::kVersion},
  };
  for (const Case& c : cases) {
    auto manifest = verify_update_manifest_signature(c.token, kTestKey);
    if (c.error) {
      ASSERT_FALSE(manifest) << c.name;
      EXPECT_EQ(manifest.error(), *c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(manifest) << c.name << ": " << manifest.error();
    EXPECT_EQ(manifest->v, 1u) << c.name;
    EXPECT_EQ(manifest->version, "1.2.0") << c.name;
    EXPECT_EQ(manifest->publishedAt, "2025-06-01T08:00:00Z") << c.name;
    ASSERT_EQ(manifest->assets.size(), 1u) << c.name;
    EXPECT_EQ(manifest->assets[0].name, "Lumiframe-1.2.0-x64.dmg") << c.name;
    EXPECT_EQ(manifest->assets[0].size, 1048576u) << c.name;
    EXPECT_EQ(manifest->assets[0].sha256,
              "ab54d286fb9c1a7e1e8c3b5f0e1d2c3b4a5968778695a4b3c2d1e0f1a2b3c4d5")
        << c.name;
  }
}

TEST(UpdateManifest, ExtraMembersAreIgnored) {
  // Members are found by name, so their order does not matter. The version text is kept as
  // written, with its v, and a two-digit sha256 passes: this step does not check the length of a
  // digest.
  const auto manifest = verify_update_manifest_signature(
      token_for(R"({"assets":[{"sha256":"00","mirror":"x","size":7,"name":"a.dmg"}],)"
                R"("channel":"beta","publishedAt":"","version":"v2.0.0","v":1})"),
      kTestKey);
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->version, "v2.0.0");
  ASSERT_EQ(manifest->assets.size(), 1u);
  EXPECT_EQ(manifest->assets[0].name, "a.dmg");
  EXPECT_EQ(manifest->assets[0].size, 7u);
}

// Keys that are no point of the curve: y = 2 has no x; y = p and y = p + 1 are not canonical;
// y = 1 has x = 0, which cannot carry a sign.
TEST(UpdateManifest, KeyThatIsNoCurvePointIsRefusedBeforeTheSignature) {
  const std::string good = token_for(kGoodPayload);
  // The bytes are little-endian, with the sign of x in the top bit of the last one. So ed ff ...
  // 7f is p = 2^255 - 19, ee ff ... 7f is p + 1, and 01 00 ... 80 is y = 1 with the sign bit set.
  const std::vector<std::string_view> bad_keys = {
      "0200000000000000000000000000000000000000000000000000000000000000",
      "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
      "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
      "0100000000000000000000000000000000000000000000000000000000000080",
  };
  for (std::string_view hex : bad_keys) {
    const Ed25519PublicKey key = key_of_hex(hex);
    EXPECT_FALSE(is_ed25519_point(key)) << hex;
    auto manifest = verify_update_manifest_signature(good, key);
    ASSERT_FALSE(manifest) << hex;
    EXPECT_EQ(manifest.error(), manifest_error::kKey) << hex;
    // The signature's own checks come first.
    auto short_signature = verify_update_manifest_signature(good + "==", key);
    ASSERT_FALSE(short_signature) << hex;
    EXPECT_EQ(short_signature.error(), manifest_error::kSignatureLength) << hex;
  }
  // Usable keys close to the refused ones: y = 3 is a point with either sign of x, and y = 1 is
  // one while the sign bit is clear.
  for (std::string_view hex : {
           std::string_view(LF_TEST_UPDATE_PUBLIC_KEY),
           std::string_view("0300000000000000000000000000000000000000000000000000000000000000"),
           std::string_view("0300000000000000000000000000000000000000000000000000000000000080"),
           std::string_view("0100000000000000000000000000000000000000000000000000000000000000"),
       }) {
    EXPECT_TRUE(is_ed25519_point(key_of_hex(hex))) << hex;
  }
}

// RFC 8032 section 7.1, test 1: the empty message.
TEST(UpdateManifest, Ed25519VerifiesTheRfc8032Vector) {
  const Ed25519PublicKey key =
      key_of_hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  std::string signature = bytes_of_hex(
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701c"
      "f9b46bd25bf5f0595bbe24655141438e7a100b");
  // Captures signature by reference, so the change to byte 63 below reaches the next call.
  auto verify = [&](std::string_view message) {
    std::array<std::uint8_t, kEd25519SignatureBytes> bytes{};
    std::copy(signature.begin(), signature.end(), bytes.begin());
    return ed25519_verify(key, message, bytes);
  };
  EXPECT_TRUE(verify(""));
  EXPECT_FALSE(verify("x"));
  // Byte 63 is the top byte of the scalar S. Turning 0x0b into 0x1b adds 2^252, which lifts S
  // above the group order, so the vector must now fail.
  signature[63] = static_cast<char>(signature[63] ^ 0x10);
  EXPECT_FALSE(verify(""));
}

TEST(UpdateManifest, BuiltInKeyIsTheBuildSetting) {
  const auto key = update_public_key();
  // A build without a key is valid and must report none; a build with one must hold text that
  // parses into a curve point.
  if (kUpdatePublicKeyText.empty()) {
    EXPECT_FALSE(key);
  } else {
    ASSERT_TRUE(key) << kUpdatePublicKeyText;
    EXPECT_TRUE(is_ed25519_point(*key));
  }
}

TEST(UpdateManifest, KeyTextReading) {
  const std::string hex(LF_TEST_UPDATE_PUBLIC_KEY);
  std::string upper = hex;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  struct Case {
    std::string text;
    bool usable;
  };
  // Trimming applies to the ends, where white space and byte order marks are dropped even when
  // mixed or repeated; a blank after digit 32 makes the key unusable. Digits may be in either
  // case, and there must be 64 of them: 63, 65 or a final g are refused.
  const std::vector<Case> cases = {
      {hex, true},
      {upper, true},
      {" \n" + hex + "\t ", true},
      {"\uFEFF\uFEFF" + hex, true},
      {"  \uFEFF " + hex + "\u3000", true},
      {"", false},
      {"   ", false},
      {hex.substr(1), false},
      {hex + "0", false},
      {hex.substr(0, 62) + "0g", false},
      {hex.substr(0, 32) + " " + hex.substr(32), false},
      {"\uFEFF", false},
  };
  for (const Case& c : cases) {
    const auto key = parse_update_public_key(c.text);
    EXPECT_EQ(key.has_value(), c.usable) << c.text;
    if (key && c.usable) {
      EXPECT_EQ(*key, kTestKey) << c.text;
    }
  }
}

}  // namespace
}  // namespace lf
