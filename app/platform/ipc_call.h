#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace lf::platform {

// Raw bytes sent by a page instead of a JSON object.
struct RawPayload {
  std::string bytes;
};

// A JSON body as it came, parsed only by the command that reads it, off the main thread.
struct JsonText {
  std::string text;
};

using IpcPayload = std::variant<nlohmann::json, RawPayload, JsonText>;

inline constexpr std::string_view kNotJsonText = "invalid arguments: not JSON";

// Parses a body still held as text into its JSON value; false, leaving it as it was, when it is
// not JSON.
inline bool parse_json_text(IpcPayload& payload) {
  auto* text = std::get_if<JsonText>(&payload);
  if (text == nullptr) return true;
  auto value = nlohmann::json::parse(text->text, nullptr, false);
  if (value.is_discarded()) return false;
  payload = std::move(value);
  return true;
}

// The answer to one call: a JSON text on success, or the error text, which the page receives as
// the rejection value.
struct IpcReply {
  bool ok = true;
  std::string json_text;  // on failure: the error text itself, not JSON
};

// One command call from a page. `reply` may be called from any thread and must be called
// exactly once; the page's promise settles when it is.
struct IpcCall {
  std::string command;
  IpcPayload payload;
  std::string window_label;  // the window whose page made the call
  std::function<void(IpcReply)> reply;
};

using IpcHandler = std::function<void(IpcCall)>;

}  // namespace lf::platform
