#pragma once

// The addresses of the maker's web service. A request address is a base followed directly by
// the request path.

#include <string>
#include <string_view>

#include "online/web_address.h"

namespace lf {

// Names an https address (trailing "/" dropped) that replaces the web API base.
inline constexpr std::string_view kWebApiOverrideVariable = "LUMIFRAME_WEB_API_BASE";
// Test builds only: the port of the service host, for a fake listening on loopback.
inline constexpr std::string_view kTestServicePortVariable = "LUMIFRAME_TEST_SERVICE_PORT";

// Whether this build lets plain http reach loopback hosts (test builds only).
LoopbackHttp loopback_http_policy();

// "https://" and the service host, with the test port in a test build when one is set.
std::string service_origin();

// The override when it yields a permitted, non-empty address, else the service's own base.
std::string api_base_url();
// The same rule for a given override value (unset: none).
std::string api_base_url_for(const char* override_value);

std::string auth_base_url();
std::string feedback_base_url();

// Whether the address belongs to the maker's service: https on the service's host and port.
bool is_service_address(std::string_view url);

}  // namespace lf
