#pragma once

// Absolute web addresses as the HTTPS client sees them: their parts, whether one may be
// fetched at all, whether two share an origin, and where a redirect's Location points.

#include <optional>
#include <string>
#include <string_view>

namespace lf {

struct WebAddress {
  std::string scheme;  // lower case
  std::string host;    // lower case, brackets of an IPv6 address included
  std::string port;    // the scheme's default when the address names none

  bool operator==(const WebAddress&) const = default;
};

// Whether plain http may be used at all: only for loopback hosts, and only in a test build.
enum class LoopbackHttp { Refused, Allowed };

// The parts of an absolute http or https address; none for anything else, and for text
// holding white space or control characters.
std::optional<WebAddress> parse_web_address(std::string_view url);

// 127.0.0.0/8, ::1 and "localhost".
bool is_loopback_host(std::string_view host);

// An https address, or (when allowed) an http address of a loopback host.
bool is_permitted_address(std::string_view url, LoopbackHttp loopback_http);

// The same scheme, host and port.
bool same_origin(std::string_view a, std::string_view b);

// The absolute address a Location value names, read relative to the address it came from.
std::optional<std::string> resolve_location(std::string_view from, std::string_view location);

}  // namespace lf
