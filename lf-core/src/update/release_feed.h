#pragma once

// The release feed of the maker's service: a JSON document describing the newest release of a
// channel, its installers and the signed manifest that may vouch for them. Every check fetches
// it anew; nothing is stored. Blocking calls; any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/http_agent.h"
#include "util/expected.h"

namespace lf {

struct RemoteAsset {
  static constexpr std::string_view json_name = "RemoteAsset";
  std::string name;
  std::uint64_t size = 0;
  std::optional<std::string> browser_download_url;
  std::optional<std::string> url;
  std::optional<std::string> sha256;

  template <class V>
  static void fields(V& v) {
    v.required("name", &RemoteAsset::name);
    v.field("size", &RemoteAsset::size);
    v.field("browser_download_url", &RemoteAsset::browser_download_url);
    v.field("url", &RemoteAsset::url);
    v.field("sha256", &RemoteAsset::sha256);
  }
};

// Each member as the feed gives it; where several name one thing, the caller picks.
struct RemoteRelease {
  static constexpr std::string_view json_name = "RemoteRelease";
  std::optional<std::string> tag_name;
  std::optional<std::string> tag;
  std::optional<std::string> version;
  std::optional<std::string> body;
  std::optional<std::string> notes;
  std::optional<std::string> published_at;
  std::optional<std::string> publishedAt;
  std::optional<std::string> html_url;
  std::optional<std::string> releaseUrl;
  std::vector<RemoteAsset> assets;
  std::vector<RemoteAsset> files;
  std::optional<std::string> signedManifest;
  bool prerelease = false;
  bool draft = false;

  template <class V>
  static void fields(V& v) {
    v.field("tag_name", &RemoteRelease::tag_name);
    v.field("tag", &RemoteRelease::tag);
    v.field("version", &RemoteRelease::version);
    v.field("body", &RemoteRelease::body);
    v.field("notes", &RemoteRelease::notes);
    v.field("published_at", &RemoteRelease::published_at);
    v.field("publishedAt", &RemoteRelease::publishedAt);
    v.field("html_url", &RemoteRelease::html_url);
    v.field("releaseUrl", &RemoteRelease::releaseUrl);
    v.field("assets", &RemoteRelease::assets);
    v.field("files", &RemoteRelease::files);
    v.field("signedManifest", &RemoteRelease::signedManifest);
    v.field("prerelease", &RemoteRelease::prerelease);
    v.field("draft", &RemoteRelease::draft);
  }

  // `assets`, or `files` when that is empty.
  const std::vector<RemoteAsset>& installers() const { return assets.empty() ? files : assets; }
};

namespace feed_error {
inline constexpr std::string_view kUnreachable = "连不上更新服务器，请检查网络后再试";
inline constexpr std::string_view kTooFrequent = "检查太频繁，请稍后再试";
inline constexpr std::string_view kUnreadable = "读取更新信息失败：";  // + cause
inline constexpr std::string_view kMalformed = "更新信息格式异常";
}  // namespace feed_error

// "更新服务器返回错误（{status}）"
std::string feed_status_text(std::uint16_t status);

// The feed's path on the service, after the origin.
inline constexpr std::string_view kStableFeedPath = "/downloads/lumiframe/latest.json";
inline constexpr std::string_view kBetaFeedPath = "/downloads/lumiframe/beta.json";

// The address with "t={seconds}" appended after "&" when it already holds a "?", else "?".
std::string with_cache_buster(std::string_view url, std::uint64_t seconds);

// The seconds since 1970 of the system clock; 0 before that.
std::uint64_t unix_seconds_now();

// The document without any leading U+FEFF, read as exactly one release (white space after it
// allowed); any other text is the format error.
Expected<RemoteRelease, std::string> read_release_feed(std::string_view body);

// GETs the feed with the agent and reads it. `overall_timeout`, when given, bounds the whole
// request besides the agent's own time-outs. Errors are the texts of feed_error and
// feed_status_text.
Expected<RemoteRelease, std::string> fetch_release_manifest(
    HttpAgent& agent, std::string_view url,
    std::optional<std::chrono::milliseconds> overall_timeout = std::nullopt);

}  // namespace lf
