/*
 * Builds the catalogue query and reads its reply, and posts usage events whose result nobody
 * reads. The catalogue request takes its token from the account's bearer source, and a failure to
 * get one does not stop it, because the token is optional there.
 */
#include "services/catalog_service.h"

#include <utility>

#include "online/web_api.h"
#include "util/app_version.h"
#include "util/ascii.h"

namespace lf {

namespace {

constexpr std::string_view kCatalogPath = "/api/v1/catalog";
constexpr std::string_view kUsageEventPath = "/api/v1/telemetry/event";

bool is_unreserved(char c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// RFC 3986: unreserved characters as they are, every other byte as "%XX".
std::string percent_encoded(std::string_view text) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (is_unreserved(c)) {
      out += c;
      continue;
    }
    // The cast keeps bytes from 0x80 up from becoming negative where char is signed, which would
    // break the table index. Byte 0xE5 gives "%E5" and a space gives "%20".
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

}  // namespace

std::string online_catalog_path(const std::optional<std::string>& category) {
  // The comparison is exact, so "All" is sent as "?category=All".
  if (!category || category->empty() || *category == "all") return std::string(kCatalogPath);
  return std::string(kCatalogPath) + "?category=" + percent_encoded(*category);
}

Expected<nlohmann::json, std::string> fetch_online_catalog_blocking(
    OnlineAccount& account, const std::optional<std::string>& category) {
  auto reply = api_get(online_catalog_path(category), account.bearer_source());
  if (!reply) return unexpected(std::move(reply).error());
  if (reply->status != 200) {
    return unexpected(api_error_message(reply->value, "获取在线精选壁纸库失败"));
  }
  return std::move(reply->value);
}

// The empty token source makes with_bearer return the request unchanged, so no account is
// consulted or refreshed.
void send_optin_telemetry_blocking(std::string_view event) {
  const nlohmann::json body = {{"event", event}, {"platform", kBuildOs}, {"version", kAppVersion}};
  (void)api_post_json(kUsageEventPath, body, AccessTokenSource{});
}

}  // namespace lf
