#pragma once

// The checks of a verified update download that come before any byte is fetched: the address,
// the file name, the built-in key, and the digest that a signed manifest lists for the file.
// Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "update/ed25519.h"
#include "update/signed_manifest.h"
#include "util/expected.h"

namespace lf {

namespace download_error {
inline constexpr std::string_view kAddress = "仅允许从官方 HTTPS 镜像下载并校验安装包";
inline constexpr std::string_view kFileName = "安装包文件名无效";
inline constexpr std::string_view kNoKey = "软件未内置官方验签公钥，已拒绝运行未验签安装包";
inline constexpr std::string_view kUnsigned =
    "官方更新清单缺少 Ed25519 数字签名，已拒绝执行未签名安装包";
inline constexpr std::string_view kNotListed = "已签名的更新清单中未包含安装包 ";  // + name
inline constexpr std::string_view kListedDigest = "更新清单中的 SHA-256 摘要格式无效";
inline constexpr std::string_view kExpectedDigest =
    "安装包期望摘要与 Ed25519 官方签名清单不一致，已中止下载";
}  // namespace download_error

// Whether the address is "https://" then the service host or "www." and the host, then "/",
// compared byte for byte.
bool is_official_download_url(std::string_view url, std::string_view service_host);

// The ASCII letters, digits, "-", "." and "_" of the name, in order; none when that leaves
// nothing or a name beginning with ".". The result is one safe component of a path.
std::optional<std::string> sanitize_update_file_name(std::string_view asset_name);

struct DownloadTarget {
  std::string file_name;  // sanitised
  Ed25519PublicKey key;
};

// The address, the name and the key, checked in that order; the first failure is the error.
Expected<DownloadTarget, std::string> check_download_request(
    std::string_view asset_url, std::string_view asset_name, std::string_view service_host,
    const std::optional<Ed25519PublicKey>& key);

// The digest the download must match, 64 lower-case characters: that of the manifest's first
// asset of exactly this name. An expected digest of 64 characters (trimmed, either case) must
// equal it; one of any other length is not compared.
Expected<std::string, std::string> vouched_sha256(const SignedUpdateManifest& manifest,
                                                  std::string_view file_name,
                                                  std::string_view expected_sha256);

}  // namespace lf
