/*
 * Cuts a webhook address into host, port and path by plain text search, without looking the host
 * up. check_webhook_url trims the text, requires the lower-case scheme, splits off the path, then
 * the port. A missing port or path leaves the defaults of WebhookAddress in place.
 */
#include "net/webhook_url.h"

#include <optional>

#include "util/ascii.h"
#include "util/unicode_text.h"

namespace lf {

namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::string_view kNotHttpError =
    "自定义灯效 Webhook 需使用局域网 http:// 地址（如 WLED http://192.168.1.50/json/state）";
constexpr std::string_view kBadPortError = "Webhook 端口无效";
constexpr std::string_view kEmptyHostError = "Webhook 主机不能为空";

// A decimal port 0..65535, one leading "+" allowed.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Tested after each digit, so value is at most 65535 * 10 + 9 = 655359 here and cannot wrap,
    // however long the text is.
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

Expected<WebhookAddress, std::string> check_webhook_url(std::string_view url) {
  const std::string_view trimmed = trim_unicode_white_space(url);
  if (!trimmed.starts_with(kScheme)) return unexpected(std::string(kNotHttpError));
  const std::string_view rest = trimmed.substr(kScheme.size());

  WebhookAddress address;
  std::string_view authority = rest;
  // The path is split off before the colon search, so a colon inside it, as in "/a:b", is not read
  // as a port.
  if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
    authority = rest.substr(0, slash);
    address.path = std::string(rest.substr(slash));
  }
  std::string_view host = authority;
  if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    const auto port = parse_port(authority.substr(colon + 1));
    if (!port) return unexpected(std::string(kBadPortError));
    address.port = *port;
    host = authority.substr(0, colon);
  }
  if (host.empty()) return unexpected(std::string(kEmptyHostError));
  address.host = std::string(host);
  return address;
}

}  // namespace lf
