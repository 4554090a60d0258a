/*
 * Reads addresses with libcurl's URL parser, the library that also makes the connection, so checks
 * and transfers interpret an address alike. parse_web_address normalises case and default port,
 * which lets a plain comparison of two WebAddress values decide whether origins match. An address
 * that cannot be parsed counts as neither permitted nor of the same origin.
 */
#include "online/web_address.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "util/ascii.h"

namespace lf {

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

bool has_blank_or_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
}

std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
  const std::unique_ptr<char, CurlTextDeleter> owned(text);
  return std::string(text);
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), to_ascii_lower);
  return text;
}

UrlHandle parse_handle(std::string_view url) {
  // The check also rules out NUL, which would cut the text short at c_str() below.
  if (url.empty() || has_blank_or_control(url)) return nullptr;
  UrlHandle handle(curl_url());
  if (!handle) return nullptr;
  const std::string text(url);
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return nullptr;
  return handle;
}

}  // namespace

std::optional<WebAddress> parse_web_address(std::string_view url) {
  const UrlHandle handle = parse_handle(url);
  if (!handle) return std::nullopt;
  auto scheme = url_part(handle.get(), CURLUPART_SCHEME);
  auto host = url_part(handle.get(), CURLUPART_HOST);
  // The flag fills in the scheme's port, so an https address with ":443" equals the same one
  // without it.
  auto port = url_part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port || host->empty()) return std::nullopt;
  WebAddress address{.scheme = lower(std::move(*scheme)),
                     .host = lower(std::move(*host)),
                     .port = std::move(*port)};
  if (address.scheme != "https" && address.scheme != "http") return std::nullopt;
  return address;
}

// Expects the host as parse_web_address returns it: lower case, IPv6 in brackets.
bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  if (!host.starts_with("127.")) return false;
  // Four decimal parts, as curl writes an IPv4 host back.
  int dots = 0;
  for (const char c : host) {
    if (c == '.') {
      ++dots;
    } else if (!is_ascii_digit(c)) {
      return false;
    }
  }
  return dots == 3;
}

bool is_permitted_address(std::string_view url, LoopbackHttp loopback_http) {
  const auto address = parse_web_address(url);
  if (!address) return false;
  if (address->scheme == "https") return true;
  return loopback_http == LoopbackHttp::Allowed && is_loopback_host(address->host);
}

bool same_origin(std::string_view a, std::string_view b) {
  const auto first = parse_web_address(a);
  const auto second = parse_web_address(b);
  return first && second && *first == *second;
}

std::optional<std::string> resolve_location(std::string_view from, std::string_view location) {
  const UrlHandle handle = parse_handle(from);
  if (!handle || location.empty() || has_blank_or_control(location)) return std::nullopt;
  const std::string text(location);
  // Setting a URL on a handle that already holds one resolves it against the old: from "/a/b", "c"
  // gives "/a/c" and "/c" gives "/c". The result may have any scheme curl accepts, so callers must
  // check it before fetching.
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  return url_part(handle.get(), CURLUPART_URL);
}

}  // namespace lf
