/*
 * Turns a release description fetched over HTTP into the reply for an update check. The blocking
 * check resolves the channel, fetches the override address or the channel's feed with one
 * fallback, and passes the release to update_check_result. That function starts from the "no
 * update" reply and overwrites it field by field, so whatever the release lacks keeps a usable
 * default. The manifest check comes last because it needs the version and the installer already
 * chosen; when it fails, the release's data is still returned, only not marked as verified.
 * Nothing is shared between calls, since each check makes its own agent.
 */
#include "services/update_check.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "online/service_address.h"
#include "update/release_version.h"
#include "update/signed_manifest.h"
#include "util/app_version.h"
#include "util/ascii.h"
#include "util/unicode_text.h"
#include "util/utf8.h"

namespace lf {
namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::size_t kDigestDigits = 64;
constexpr std::chrono::seconds kRequestTimeout{15};

std::string trimmed(std::string_view text) {
  return std::string(trim_unicode_white_space(text));
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), to_ascii_lower);
  return out;
}

// Walks the arguments from left to right and returns a reference to the first that holds a value,
// or to the last one, possibly empty, when none does. The result refers to an argument, so the
// arguments must outlive it. Present but empty text counts as a value: with "" first and "2.0"
// second the result is "".
template <class... Alternatives>
const std::optional<std::string>& first_present(const std::optional<std::string>& first,
                                                const Alternatives&... rest) {
  if constexpr (sizeof...(rest) == 0) {
    return first;
  } else {
    return first ? first : first_present(rest...);
  }
}

std::string default_release_page(std::string_view origin) {
  return std::string(origin) + "/lumiframe.html#download";
}

// Only one candidate is tested: if html_url is present but does not start with the https prefix,
// releaseUrl is not tried and the default page is used. The prefix must match exactly, in lower
// case and without leading space.
std::string release_page(const RemoteRelease& release, std::string_view origin) {
  const auto& page = first_present(release.html_url, release.releaseUrl);
  if (page && page->size() >= kHttps.size() && page->starts_with(kHttps)) return *page;
  return default_release_page(origin);
}

// The first ".dmg" naming an x86-64 build, else the first ".dmg", else none.
const RemoteAsset* chosen_installer(const std::vector<RemoteAsset>& installers) {
  const auto is_disk_image = [](const RemoteAsset& asset) {
    return ascii_lower(asset.name).ends_with(".dmg");
  };
  const auto is_x64_image = [&](const RemoteAsset& asset) {
    const std::string name = ascii_lower(asset.name);
    return is_disk_image(asset) &&
           (name.find("x64") != std::string::npos || name.find("x86_64") != std::string::npos);
  };
  auto found = std::find_if(installers.begin(), installers.end(), is_x64_image);
  // The second search runs only when no disk image names x64 or x86_64, so an x86-64 build wins
  // wherever it stands in the list.
  if (found == installers.end())
    found = std::find_if(installers.begin(), installers.end(), is_disk_image);
  // The pointer refers into the caller's list and is good only while that list lives unchanged.
  return found == installers.end() ? nullptr : &*found;
}

// Takes browser_download_url, then url, skipping one that is absent or blank. Otherwise the
// address is built from the trimmed name, so " A.dmg " ends up as "/downloads/lumiframe/A.dmg" on
// the origin. A blank name leaves the address empty.
std::string installer_address(const RemoteAsset& asset, std::string_view origin) {
  for (const auto* address : {&asset.browser_download_url, &asset.url}) {
    if (*address && !trim_unicode_white_space(**address).empty()) return trimmed(**address);
  }
  const std::string name = trimmed(asset.name);
  if (name.empty()) return {};
  return std::string(origin) + "/downloads/lumiframe/" + name;
}

// The digest a verified manifest lists for the release, "" when no installer was chosen; none
// when the manifest does not vouch for this release and installer.
std::optional<std::string> vouched_digest(const RemoteRelease& release,
                                          const std::string& latest_version,
                                          const RemoteAsset* installer,
                                          const std::optional<Ed25519PublicKey>& key) {
  if (!key || !release.signedManifest || trim_unicode_white_space(*release.signedManifest).empty())
    return std::nullopt;
  const auto manifest = verify_update_manifest_signature(*release.signedManifest, *key);
  if (!manifest) return std::nullopt;
  // Both sides have had the same trimming, as latest_version was cleaned in update_check_result.
  // What remains is compared as text, not through parse_version, so the two spellings must agree.
  if (trim_version_prefix(trim_unicode_white_space(manifest->version)) != latest_version)
    return std::nullopt;
  // An empty string is still a value: the manifest vouches for the version although there is no
  // installer to vouch for. The caller must therefore test for presence, not for content.
  if (installer == nullptr) return std::string();
  // Names must match exactly, including letter case, although chosen_installer ignores case when
  // it looks at the extension.
  const auto listed =
      std::find_if(manifest->assets.begin(), manifest->assets.end(),
                   [&](const SignedUpdateAsset& a) { return a.name == installer->name; });
  if (listed == manifest->assets.end()) return std::nullopt;
  const std::string digest = trimmed(listed->sha256);
  // A listed digest of any other length voids the whole voucher, so the release is not marked as
  // verified.
  if (digest.size() != kDigestDigits) return std::nullopt;
  return ascii_lower(digest);
}

// Reports the running version as the latest one. It is both the final answer for a hidden release
// and the base that update_check_result fills in.
UpdateCheckResult no_release(UpdateChannel channel, std::string_view origin) {
  return UpdateCheckResult{.currentVersion = std::string(kAppVersion),
                           .latestVersion = std::string(kAppVersion),
                           .releaseUrl = default_release_page(origin),
                           .channel = std::string(channel_name(channel))};
}

// A missing environment function, an unset variable, invalid UTF-8 and blank text all mean no
// override, and the normal feeds are used.
std::optional<std::string> update_url_override(const UpdateCheckSetup& setup) {
  if (!setup.environment) return std::nullopt;
  const auto value = setup.environment(kUpdateUrlOverrideVariable);
  if (!value || !is_valid_utf8(*value)) return std::nullopt;
  std::string address = trimmed(*value);
  if (address.empty()) return std::nullopt;
  return address;
}

// getenv needs a null-terminated name, which a string_view does not promise, hence the temporary
// string. The value is copied because later changes to the environment may invalidate the pointer.
std::optional<std::string> process_environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string_view feed_path(UpdateChannel channel) {
  return channel == UpdateChannel::Beta ? kBetaFeedPath : kStableFeedPath;
}

}  // namespace

UpdateChannel update_channel_of(const std::optional<std::string>& channel) {
  if (channel && ascii_lower(trim_unicode_white_space(*channel)) == "beta")
    return UpdateChannel::Beta;
  return UpdateChannel::Stable;
}

std::string_view channel_name(UpdateChannel channel) {
  return channel == UpdateChannel::Beta ? "beta" : "stable";
}

std::string www_origin(std::string_view origin) {
  if (!origin.starts_with(kHttps)) return std::string(origin);
  const std::string_view host = origin.substr(kHttps.size());
  // An address literal has no "www." form; resolving one would only wait for the resolver.
  const bool address_literal =
      !host.empty() &&
      (host.front() == '[' || std::isdigit(static_cast<unsigned char>(host.front())));
  if (address_literal) return std::string(origin);
  return std::string(kHttps) + "www." + std::string(host);
}

UpdateCheckSetup default_update_check_setup() {
  const std::string origin = service_origin();
  return UpdateCheckSetup{.origin = origin,
                          .fallback_origin = www_origin(origin),
                          .environment = process_environment,
                          .unix_seconds = unix_seconds_now,
                          .key = update_public_key()};
}

AgentSettings update_check_agent_settings() {
  using std::chrono::seconds;
  return {.connect_timeout = seconds(8),
          .read_timeout = kRequestTimeout,
          .write_timeout = kRequestTimeout,
          .redirect_limit = 5};
}

UpdateCheckResult update_check_result(const RemoteRelease& release, UpdateChannel channel,
                                      std::string_view origin,
                                      const std::optional<Ed25519PublicKey>& key) {
  // A draft is hidden on both channels, a pre-release only on the stable one.
  if (release.draft || (release.prerelease && channel == UpdateChannel::Stable))
    return no_release(channel, origin);

  UpdateCheckResult result = no_release(channel, origin);
  // Without any version field the running version stands in, so the comparison below has it on
  // both sides and finds nothing newer.
  const auto& version = first_present(release.tag_name, release.tag, release.version);
  const std::string_view version_text = version ? std::string_view(*version) : kAppVersion;
  result.latestVersion = std::string(trim_version_prefix(trim_unicode_white_space(version_text)));
  // Parsed versions are compared, and strictly: an equal or older release is no update.
  result.hasUpdate = parse_version(result.latestVersion) > parse_version(kAppVersion);
  result.notes = trimmed(first_present(release.body, release.notes).value_or(""));
  result.publishedAt = first_present(release.published_at, release.publishedAt).value_or("");
  result.releaseUrl = release_page(release, origin);

  const RemoteAsset* installer = chosen_installer(release.installers());
  if (installer != nullptr) {
    result.assetName = installer->name;
    result.assetSize = installer->size;
    result.assetUrl = installer_address(*installer, origin);
    // This is the digest the feed itself states. It stays when the manifest does not vouch for the
    // release and is replaced below when it does.
    result.assetSha256 = ascii_lower(trimmed(installer->sha256.value_or("")));
  }
  if (auto digest = vouched_digest(release, result.latestVersion, installer, key)) {
    result.signatureVerified = true;
    result.signedManifest = release.signedManifest;
    if (installer != nullptr) result.assetSha256 = std::move(*digest);
  }
  return result;
}

Expected<UpdateCheckResult, std::string> check_for_update_blocking(
    const std::optional<std::string>& channel, const UpdateCheckSetup& setup) {
  const UpdateChannel chosen = update_channel_of(channel);
  HttpAgent agent(update_check_agent_settings());
  const auto fetch = [&](std::string_view url) {
    return fetch_release_manifest(agent, url, kRequestTimeout);
  };

  auto release = [&]() -> Expected<RemoteRelease, std::string> {
    // The override's result is returned even when it is an error, so a failing override never
    // falls through to the regular feeds.
    if (const auto address = update_url_override(setup)) return fetch(*address);
    const std::uint64_t seconds = setup.unix_seconds ? setup.unix_seconds() : unix_seconds_now();
    auto primary = fetch(with_cache_buster(setup.origin + std::string(feed_path(chosen)), seconds));
    if (primary) return primary;
    // The fallback reads the stable feed even for a beta check. The release is still judged by the
    // chosen channel and gets its default addresses from the primary origin.
    auto fallback =
        fetch(with_cache_buster(setup.fallback_origin + std::string(kStableFeedPath), seconds));
    return fallback ? std::move(fallback) : std::move(primary);
  }();
  if (!release) return unexpected(std::move(release).error());
  return update_check_result(*release, chosen, setup.origin, setup.key);
}

Expected<UpdateCheckResult, std::string> check_for_update_blocking(
    const std::optional<std::string>& channel) {
  return check_for_update_blocking(channel, default_update_check_setup());
}

}  // namespace lf
