/*
 * Checks a signed update token and turns it into a manifest. The token is stripped of white space
 * and split at its two dots into tag, payload and signature, which are views into one local
 * string. The tag, the signature's length and the key are checked before the signature itself, and
 * only then is the payload decoded and parsed. The key comes in from the caller, who can get the
 * built-in one through the same parser that reads any key text.
 */
#include "update/signed_manifest.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

#include "json/codec.h"
#include "update/update_key_setting.h"
#include "util/base64.h"
#include "util/hex.h"
#include "util/unicode_text.h"

namespace lf {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text without any Unicode white space; ill-formed UTF-8 is kept as it stands.
std::string without_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t begin = i;
    UChar32 c;
    // U8_NEXT moves `i` past the sequence it reads and gives a negative value for ill-formed
    // bytes, so `begin` to `i` is exactly the input just read, copied unchanged.
    U8_NEXT(text.data(), i, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) out.append(text.substr(begin, i - begin));
  }
  return out;
}

Unexpected<std::string> unexpected_text(std::string_view text) {
  return unexpected(std::string(text));
}

std::optional<std::string> base64url_bytes(std::string_view text) {
  auto bytes = base64_decode(text, Base64Alphabet::UrlSafe, Base64Padding::Refused);
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}

}  // namespace

std::optional<Ed25519PublicKey> parse_update_public_key(std::string_view text) {
  text = trim_unicode_white_space(text);
  // U+FEFF is not Unicode white space, so trimming alone leaves it in place; the second trim takes
  // white space that stood behind it.
  while (text.starts_with(kByteOrderMark))
    text.remove_prefix(kByteOrderMark.size());
  text = trim_unicode_white_space(text);
  Ed25519PublicKey key{};
  if (text.size() != 2 * key.size()) return std::nullopt;
  // Two digits make one byte, the high half first: "3f" gives 3 << 4 | 15, which is 63.
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int high = hex_digit_value(text[2 * i]);
    const int low = hex_digit_value(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    key[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return key;
}

std::optional<Ed25519PublicKey> update_public_key() {
  return parse_update_public_key(kUpdatePublicKeyText);
}

Expected<SignedUpdateManifest, std::string> verify_update_manifest_signature(
    std::string_view token, const Ed25519PublicKey& key) {
  namespace error = manifest_error;
  // White space is dropped even inside the token, so one wrapped over several lines still
  // verifies; the signature is checked over this stripped text.
  const std::string compact = without_white_space(token);
  // With exactly two dots, both searches below must succeed and the substring arithmetic stays in
  // range. Any of the three parts may still be empty here.
  if (std::count(compact.begin(), compact.end(), '.') != 2) return unexpected_text(error::kFormat);
  const std::size_t first_dot = compact.find('.');
  const std::size_t second_dot = compact.find('.', first_dot + 1);
  const std::string_view whole(compact);
  const std::string_view tag = whole.substr(0, first_dot);
  const std::string_view payload = whole.substr(first_dot + 1, second_dot - first_dot - 1);
  const std::string_view signature_text = whole.substr(second_dot + 1);

  if (tag != kUpdateManifestTag) return unexpected_text(error::kTag);
  const auto signature = base64url_bytes(signature_text);
  if (!signature || signature->size() != kEd25519SignatureBytes)
    return unexpected_text(error::kSignatureLength);
  if (!is_ed25519_point(key)) return unexpected_text(error::kKey);
  std::array<std::uint8_t, kEd25519SignatureBytes> signature_bytes{};
  std::copy(signature->begin(), signature->end(), signature_bytes.begin());
  // The signed bytes are the tag, the first dot and the payload in its base64url form, not the
  // decoded JSON.
  if (!ed25519_verify(key, whole.substr(0, second_dot), signature_bytes))
    return unexpected_text(error::kSignature);

  const auto payload_bytes = base64url_bytes(payload);
  if (!payload_bytes) return unexpected_text(error::kPayload);
  auto manifest = json::from_text<SignedUpdateManifest>(*payload_bytes);
  if (!manifest) return unexpected_text(error::kPayload);
  // The format number is trusted only now, because it is itself part of the signed payload.
  if (manifest->v != 1) return unexpected_text(error::kVersion);
  return std::move(manifest).value();
}

}  // namespace lf
