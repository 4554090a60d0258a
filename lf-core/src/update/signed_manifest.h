#pragma once

// Signed update manifests: a token "LUMIFRAME_UPDATE1.<payload>.<signature>", both parts
// base64url without padding, the payload the JSON of a SignedUpdateManifest and the signature
// Ed25519 over "LUMIFRAME_UPDATE1.<payload>". Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/ed25519.h"
#include "util/expected.h"

namespace lf {

struct SignedUpdateAsset {
  static constexpr std::string_view json_name = "SignedUpdateAsset";
  std::string name;
  std::uint64_t size = 0;
  std::string sha256;

  template <class V>
  static void fields(V& v) {
    v.required("name", &SignedUpdateAsset::name);
    v.required("size", &SignedUpdateAsset::size);
    v.required("sha256", &SignedUpdateAsset::sha256);
  }
};

struct SignedUpdateManifest {
  static constexpr std::string_view json_name = "SignedUpdateManifest";
  std::uint64_t v = 0;
  std::string version;
  std::string publishedAt;
  std::vector<SignedUpdateAsset> assets;

  template <class V>
  static void fields(V& v) {
    v.required("v", &SignedUpdateManifest::v);
    v.required("version", &SignedUpdateManifest::version);
    v.required("publishedAt", &SignedUpdateManifest::publishedAt);
    v.required("assets", &SignedUpdateManifest::assets);
  }
};

inline constexpr std::string_view kUpdateManifestTag = "LUMIFRAME_UPDATE1";

namespace manifest_error {
inline constexpr std::string_view kFormat = "更新清单签名格式无效";
inline constexpr std::string_view kTag = "更新清单签名前缀无效";
inline constexpr std::string_view kSignatureLength = "更新清单签名长度无效";
inline constexpr std::string_view kKey = "软件内置的验签公钥无效";
inline constexpr std::string_view kSignature =
    "更新清单 Ed25519 签名验证未通过，安装包可能已被篡改";
inline constexpr std::string_view kPayload = "更新清单内容无法解析";
inline constexpr std::string_view kVersion = "更新清单签名版本不兼容";
}  // namespace manifest_error

// The key bytes of a key text: white space trimmed, leading U+FEFF removed, trimmed again, then
// exactly 64 hexadecimal digits of either case; none for any other text.
std::optional<Ed25519PublicKey> parse_update_public_key(std::string_view text);

// The key built in with LF_UPDATE_PUBLIC_KEY; none when the build has no usable key text.
std::optional<Ed25519PublicKey> update_public_key();

// The manifest the token carries, or the text of the first check that fails. The signature is
// verified before the payload is decoded, so an unsigned or altered payload is never parsed.
Expected<SignedUpdateManifest, std::string> verify_update_manifest_signature(
    std::string_view token, const Ed25519PublicKey& key);

}  // namespace lf
