/*
 * Builds the service's base addresses and decides whether an address belongs to that service. The
 * other bases append a path to service_origin, and is_service_address compares against it, so a
 * test port moves them all together. Environment variables are read on each call, not cached.
 */
#include "online/service_address.h"

#include <cstdlib>
#include <string>

#include "online/service_build.h"
#include "util/ascii.h"
#include "util/unicode_text.h"
#include "util/utf8.h"

namespace lf {

namespace {

// A decimal port from 1 to 65535 and nothing else.
bool is_port_text(std::string_view text) {
  // Five digits at most keep std::stoul in range, so it cannot throw; "99999" is parsed and then
  // refused by the upper bound.
  if (text.empty() || text.size() > 5 || text.front() == '0') return false;
  for (const char c : text) {
    if (!is_ascii_digit(c)) return false;
  }
  return std::stoul(std::string(text)) <= 65535;
}

std::string test_port_suffix() {
  if constexpr (kServiceTestBuild) {
    const char* port = std::getenv(std::string(kTestServicePortVariable).c_str());
    if (port != nullptr && is_port_text(port)) return ":" + std::string(port);
  }
  return {};
}

}  // namespace

LoopbackHttp loopback_http_policy() {
  return kServiceTestBuild ? LoopbackHttp::Allowed : LoopbackHttp::Refused;
}

std::string service_origin() {
  return "https://" + std::string(kServiceHost) + test_port_suffix();
}

std::string api_base_url_for(const char* override_value) {
  if (override_value != nullptr && is_valid_utf8(override_value)) {
    std::string_view value = trim_unicode_white_space(override_value);
    while (value.ends_with('/'))
      value.remove_suffix(1);
    if (!value.empty() && is_permitted_address(value, loopback_http_policy())) {
      return std::string(value);
    }
  }
  return service_origin() + "/lumiframe-api";
}

std::string api_base_url() {
  return api_base_url_for(std::getenv(std::string(kWebApiOverrideVariable).c_str()));
}

std::string auth_base_url() {
  return service_origin() + "/auth";
}

std::string feedback_base_url() {
  return service_origin() + "/api/v1/inquiry/feedback";
}

// Compares with service_origin, not with an overridden API base, so HttpAgent::send removes
// Authorization from requests to an override on another host.
bool is_service_address(std::string_view url) {
  const auto address = parse_web_address(url);
  const auto service = parse_web_address(service_origin());
  return address && service && address->scheme == "https" && *address == *service;
}

}  // namespace lf
