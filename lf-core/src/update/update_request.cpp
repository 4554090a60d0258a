/*
 * Decides whether a download may start and which digest it must meet. check_download_request tests
 * the address, name and key and returns the cleaned file name with the key. That name is then the
 * one to look up with vouched_sha256, in a manifest whose signature has been verified with the
 * key. The lookup itself does not check any signature, so the order matters.
 */
#include "update/update_request.h"

#include <algorithm>

#include "util/ascii.h"
#include "util/unicode_text.h"

namespace lf {
namespace {

constexpr std::size_t kDigestDigits = 64;

std::string trimmed_lower(std::string_view text) {
  std::string out(trim_unicode_white_space(text));
  std::transform(out.begin(), out.end(), out.begin(), to_ascii_lower);
  return out;
}

bool follows_with_slash(std::string_view rest, std::string_view host) {
  // The slash must follow the host directly. For the host "example.org", "example.org/a" passes,
  // while "example.org.net/a" and "example.org:443/a" do not. The size test keeps the index in
  // range.
  return rest.size() > host.size() && rest.starts_with(host) && rest[host.size()] == '/';
}

}  // namespace

bool is_official_download_url(std::string_view url, std::string_view service_host) {
  constexpr std::string_view kScheme = "https://";
  constexpr std::string_view kWww = "www.";
  if (service_host.empty() || !url.starts_with(kScheme)) return false;
  const std::string_view rest = url.substr(kScheme.size());
  if (follows_with_slash(rest, service_host)) return true;
  return rest.starts_with(kWww) && follows_with_slash(rest.substr(kWww.size()), service_host);
}

std::optional<std::string> sanitize_update_file_name(std::string_view asset_name) {
  std::string name;
  // Other characters are dropped, not replaced: "lf 1.2.deb" becomes "lf1.2.deb". Slashes vanish
  // too, so "../a.deb" becomes "..a.deb", which the leading-dot test then refuses.
  for (const char c : asset_name) {
    if (is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_') name += c;
  }
  if (name.empty() || name.front() == '.') return std::nullopt;
  return name;
}

Expected<DownloadTarget, std::string> check_download_request(
    std::string_view asset_url, std::string_view asset_name, std::string_view service_host,
    const std::optional<Ed25519PublicKey>& key) {
  if (!is_official_download_url(asset_url, service_host))
    return unexpected(std::string(download_error::kAddress));
  auto file_name = sanitize_update_file_name(asset_name);
  if (!file_name) return unexpected(std::string(download_error::kFileName));
  if (!key) return unexpected(std::string(download_error::kNoKey));
  return DownloadTarget{.file_name = std::move(*file_name), .key = *key};
}

Expected<std::string, std::string> vouched_sha256(const SignedUpdateManifest& manifest,
                                                  std::string_view file_name,
                                                  std::string_view expected_sha256) {
  // Names in the manifest are compared as they stand, without sanitising, so an asset listed as
  // "lf 1.2.deb" is not found under "lf1.2.deb". If a name is listed twice, the first entry
  // decides.
  const auto listed = std::find_if(manifest.assets.begin(), manifest.assets.end(),
                                   [&](const SignedUpdateAsset& a) { return a.name == file_name; });
  if (listed == manifest.assets.end())
    return unexpected(std::string(download_error::kNotListed) + std::string(file_name));
  std::string digest = trimmed_lower(listed->sha256);
  if (digest.size() != kDigestDigits) return unexpected(std::string(download_error::kListedDigest));
  const std::string expected = trimmed_lower(expected_sha256);
  // The caller's digest can only cause a refusal; the value returned is the manifest's in every
  // case.
  if (expected.size() == kDigestDigits && expected != digest)
    return unexpected(std::string(download_error::kExpectedDigest));
  return digest;
}

}  // namespace lf
