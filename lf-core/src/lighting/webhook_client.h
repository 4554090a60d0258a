#pragma once

// One colour posted as a WLED-style state to a webhook on the local network.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/accent_color.h"
#include "net/http_request.h"
#include "util/expected.h"

namespace lf {

struct WebhookSegment {
  static constexpr std::string_view json_name = "WebhookSegment";
  std::vector<std::vector<std::uint32_t>> col;  // one colour: red, green, blue

  template <class V>
  static void fields(V& v) {
    v.field("col", &WebhookSegment::col);
  }
};

struct WebhookState {
  static constexpr std::string_view json_name = "WebhookState";
  bool on = true;
  std::uint32_t bri = 0;
  std::uint32_t r = 0;
  std::uint32_t g = 0;
  std::uint32_t b = 0;
  std::string hex;
  std::vector<WebhookSegment> seg;

  template <class V>
  static void fields(V& v) {
    v.field("on", &WebhookState::on);
    v.field("bri", &WebhookState::bri);
    v.field("r", &WebhookState::r);
    v.field("g", &WebhookState::g);
    v.field("b", &WebhookState::b);
    v.field("hex", &WebhookState::hex);
    v.field("seg", &WebhookState::seg);
  }
};

// The state for a colour (already scaled) and the brightness byte.
std::string webhook_body(RgbColor color, std::uint8_t brightness);

// Posts the state to the address. Errors: those of check_webhook_url and http_post_json.
Expected<void, std::string> sync_webhook(std::string_view url, RgbColor color,
                                         std::uint8_t brightness, const HttpLimits& limits);

}  // namespace lf
