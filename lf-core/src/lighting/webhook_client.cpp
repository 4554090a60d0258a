/*
 * Builds a JSON light state from a colour and a brightness byte and posts it to a checked webhook
 * address. The reply's content is dropped; only the success of the request counts.
 */
#include "lighting/webhook_client.h"

#include "json/codec.h"
#include "lighting/led_color.h"
#include "net/webhook_url.h"

namespace lf {

std::string webhook_body(RgbColor color, std::uint8_t brightness) {
  // The colour is given three ways: red 56, green 189, blue 248 appear as r, g and b, as hex
  // "#38bdf8", and as one segment whose col is [[56,189,248]].
  WebhookState state{.bri = brightness,
                     .r = color.red,
                     .g = color.green,
                     .b = color.blue,
                     .hex = hex_color_text(color),
                     .seg = {WebhookSegment{.col = {{color.red, color.green, color.blue}}}}};
  // Plain numbers and a colour text: the writer cannot fail on them.
  return json::to_text(state, json::Layout::Compact).value();
}

Expected<void, std::string> sync_webhook(std::string_view url, RgbColor color,
                                         std::uint8_t brightness, const HttpLimits& limits) {
  // The check also splits the address into host, port and path; if it fails, no request is sent.
  auto address = check_webhook_url(url);
  if (!address) return unexpected(std::move(address).error());
  auto posted = http_post_json(HttpMethod::Post, address->host, address->port, address->path,
                               webhook_body(color, brightness), limits);
  if (!posted) return unexpected(std::move(posted).error());
  return {};
}

}  // namespace lf
