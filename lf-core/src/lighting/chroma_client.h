#pragma once

// The lighting service's REST conversation: register the application, then set one static
// colour on each kind of device.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/accent_color.h"
#include "net/http_request.h"
#include "util/expected.h"

namespace lf {

struct ChromaAuthor {
  static constexpr std::string_view json_name = "ChromaAuthor";
  std::string name;
  std::string contact;

  template <class V>
  static void fields(V& v) {
    v.field("name", &ChromaAuthor::name);
    v.field("contact", &ChromaAuthor::contact);
  }
};

struct ChromaRegistration {
  static constexpr std::string_view json_name = "ChromaRegistration";
  std::string title = "Lumiframe";
  std::string description = "Lumiframe Ambient RGB Sync";
  ChromaAuthor author{.name = "Oxta", .contact = "https://oxta.cn"};
  std::vector<std::string> device_supported = {"keyboard", "mouse",  "headset",
                                               "mousepad", "keypad", "chromalink"};
  std::string category = "application";

  template <class V>
  static void fields(V& v) {
    v.field("title", &ChromaRegistration::title);
    v.field("description", &ChromaRegistration::description);
    v.field("author", &ChromaRegistration::author);
    v.field("device_supported", &ChromaRegistration::device_supported);
    v.field("category", &ChromaRegistration::category);
  }
};

struct ChromaColorParam {
  static constexpr std::string_view json_name = "ChromaColorParam";
  std::uint32_t color = 0;  // blue * 65536 + green * 256 + red

  template <class V>
  static void fields(V& v) {
    v.field("color", &ChromaColorParam::color);
  }
};

struct ChromaEffect {
  static constexpr std::string_view json_name = "ChromaEffect";
  std::string effect = "CHROMA_STATIC";
  ChromaColorParam param;

  template <class V>
  static void fields(V& v) {
    v.field("effect", &ChromaEffect::effect);
    v.field("param", &ChromaEffect::param);
  }
};

// Where the service listens for the registration.
struct ChromaEndpoint {
  std::string host = "127.0.0.1";
  std::uint16_t port = 54235;
};

std::string chroma_registration_body();
std::string chroma_effect_body(RgbColor color);

// The session address of a registration reply: the first quoted text after the first
// "uri" key; none when there is none.
std::optional<std::string> chroma_session_uri(std::string_view response);

// Registers and sends the colour to the keyboard, mouse, chromalink and headset (their
// answers are not judged). Errors: the registration's, the missing-session text, or the
// session address's.
Expected<void, std::string> sync_chroma(const ChromaEndpoint& endpoint, RgbColor color,
                                        const HttpLimits& limits);

}  // namespace lf
