/*
 * Sets one static colour on a lighting service that speaks JSON over HTTP. A registration is
 * posted first, and the session address is cut out of its reply by plain text search. That address
 * is checked, and then the same effect body is put to one path per device kind below it. Failures
 * up to the address check end the call.
 */
#include "lighting/chroma_client.h"

#include <array>

#include "json/codec.h"
#include "net/webhook_url.h"

namespace lf {

namespace {

constexpr std::string_view kNoSessionError =
    "Razer Chroma SDK 未返回会话 URI（请确认已安装并开启 Razer Synapse）";
constexpr std::string_view kRegistrationPath = "/razer/chromasdk";
constexpr std::array<std::string_view, 4> kEffectDevices = {"keyboard", "mouse", "chromalink",
                                                            "headset"};

// The bodies are fixed records of plain texts and numbers, which always write.
template <class T>
std::string compact_text(const T& record) {
  return json::to_text(record, json::Layout::Compact).value();
}

}  // namespace

std::string chroma_registration_body() {
  return compact_text(ChromaRegistration{});
}

std::string chroma_effect_body(RgbColor color) {
  // Blue lands in the high byte and red in the low one: red 56, green 189, blue 248 give 16252928
  // + 48384 + 56 = 16301368.
  const std::uint32_t bgr = static_cast<std::uint32_t>(color.blue) * 65536 +
                            static_cast<std::uint32_t>(color.green) * 256 + color.red;
  return compact_text(ChromaEffect{.param = {.color = bgr}});
}

std::optional<std::string> chroma_session_uri(std::string_view response) {
  constexpr std::string_view kKey = "\"uri\"";
  const auto key = response.find(kKey);
  if (key == std::string_view::npos) return std::nullopt;
  std::string_view piece = response.substr(key + kKey.size());
  // Cutting at a second key keeps the search inside the first value: for "uri":null,"uri":"abc" no
  // quote is left and the result is none.
  piece = piece.substr(0, piece.find(kKey));
  const auto open = piece.find('"');
  if (open == std::string_view::npos) return std::nullopt;
  piece.remove_prefix(open + 1);
  // From :"abc"} this returns abc. Without a closing quote the rest of the piece is returned, and
  // escapes stay as they are.
  return std::string(piece.substr(0, piece.find('"')));
}

Expected<void, std::string> sync_chroma(const ChromaEndpoint& endpoint, RgbColor color,
                                        const HttpLimits& limits) {
  auto registered = http_post_json(HttpMethod::Post, endpoint.host, endpoint.port,
                                   kRegistrationPath, chroma_registration_body(), limits);
  if (!registered) return unexpected(std::move(registered).error());
  const auto uri = chroma_session_uri(*registered);
  if (!uri) return unexpected(std::string(kNoSessionError));
  // The address comes from the reply, so it must pass the same check as a webhook address before
  // its host, port and path are used.
  auto session = check_webhook_url(*uri);
  if (!session) return unexpected(std::move(session).error());

  const std::string effect = chroma_effect_body(color);
  for (const std::string_view device : kEffectDevices) {
    // A device kind that is absent answers with an error; the others still get the colour.
    (void)http_post_json(HttpMethod::Put, session->host, session->port,
                         session->path + "/" + std::string(device), effect, limits);
  }
  return {};
}

}  // namespace lf
