#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace lf::platform {

// Raw bytes sent by a page instead of a JSON object.
struct RawPayload {
  std::string bytes;
};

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
  std::variant<nlohmann::json, RawPayload> payload;
  std::string window_label;  // the window whose page made the call
  std::function<void(IpcReply)> reply;
};

using IpcHandler = std::function<void(IpcCall)>;

}  // namespace lf::platform
