#pragma once

// Splits the plain-HTTP address of a webhook (or of a lighting service's session) into the
// parts a request needs.

#include <cstdint>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace lf {

struct WebhookAddress {
  std::string host;  // as written, brackets of an IPv6 address included
  std::uint16_t port = 80;
  std::string path = "/";  // from the first "/" on, query included

  bool operator==(const WebhookAddress&) const = default;
};

// Accepts "http://host[:port][/path]" with white space around it; any host is accepted.
// Errors: the text asking for an "http://" address, "Webhook 端口无效", "Webhook 主机不能为空".
Expected<WebhookAddress, std::string> check_webhook_url(std::string_view url);

}  // namespace lf
