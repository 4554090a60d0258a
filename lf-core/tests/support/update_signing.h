/*
 * Turns a hex seed and a JSON payload into a signed token. The seed is decoded to raw bytes,
 * OpenSSL makes an Ed25519 key from them, and the signature covers the tag, a dot and the
 * base64url text of the payload, not the JSON itself. A failure to sign is recorded as a gtest
 * failure, so the helpers belong inside a running test.
 */
#pragma once

// The tests' own Ed25519 key for signed update manifests, and tokens signed with it. Its public
// half is LF_TEST_UPDATE_PUBLIC_KEY, the built-in update key of a test build; it vouches for
// nothing outside the tests. Link OpenSSL::Crypto.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "update/ed25519.h"
#include "update/signed_manifest.h"
#include "util/hex.h"

namespace lf::testing {

inline constexpr std::string_view kTestPrivateSeed =
    "72e05dee5d3dd7cffde3040744391fabe9cb2994a8bbcc953e35961ebb2e96ed";
// Another key, for tokens that the build's key must refuse.
inline constexpr std::string_view kStrangerPrivateSeed =
    "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";

// Two digits make one byte, the high one first; a last digit without a partner is dropped.
inline std::string bytes_of_hex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(hex_digit_value(hex[i]) << 4 | hex_digit_value(hex[i + 1])));
  return bytes;
}

// Writes no '=' padding: a rest of one byte gives two digits and a rest of two gives three, so "M"
// (0x4d) becomes "TQ".
inline std::string base64url(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Without the casts a byte from 0x80 up could be sign-extended where char is signed and spoil
    // the bits above it.
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0})
      text += kDigits[(n >> shift) & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text += kDigits[(n >> 18) & 63];
    text += kDigits[(n >> 12) & 63];
    if (rest == 2) text += kDigits[(n >> 6) & 63];
  }
  return text;
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Null when OpenSSL refuses the seed, as it does for a length other than 32 bytes; the caller has
// to check.
inline std::unique_ptr<EVP_PKEY, PkeyFree> private_key(std::string_view seed_hex) {
  const std::string seed = bytes_of_hex(seed_hex);
  return std::unique_ptr<EVP_PKEY, PkeyFree>(EVP_PKEY_new_raw_private_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(seed.data()), seed.size()));
}

// The 64 signature bytes of the message.
inline std::string sign(std::string_view message, std::string_view seed_hex = kTestPrivateSeed) {
  const auto key = private_key(seed_hex);
  const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
  std::string signature(kEd25519SignatureBytes, '\0');
  // Passed in as the room in the buffer; OpenSSL writes the signature's length back.
  std::size_t length = signature.size();
  // The order matters: a null key or context ends the test before OpenSSL gets it. The digest
  // argument stays null because Ed25519 does its own hashing.
  if (!key || !context ||
      EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
    ADD_FAILURE() << "signing failed";
  }
  return signature;
}

// "LUMIFRAME_UPDATE1.{payload}.{signature}" for the JSON payload.
inline std::string update_token(std::string_view payload_json,
                                std::string_view seed_hex = kTestPrivateSeed) {
  const std::string message = std::string(kUpdateManifestTag) + "." + base64url(payload_json);
  return message + "." + base64url(sign(message, seed_hex));
}

}  // namespace lf::testing
