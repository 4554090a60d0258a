/*
 * Holds a call's payload and reply channel and builds the error texts for its arguments. The typed
 * readers in the header go through find, which tells an unusable payload from a missing key;
 * resolve and reject both end in answer, which lets one reply through.
 */
#include "commands/command_call.h"

namespace lf {

std::string missing_key_text(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text += command;
  text += " missing required key ";
  text += key;
  return text;
}

std::string bytes_payload_text(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text += command;
  text += " expected a value for key ";
  text += key;
  text += " but the IPC call used a bytes payload";
  return text;
}

std::string invalid_args_text(std::string_view command, std::string_view key,
                              const json::JsonError& error) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += error.to_string();
  return text;
}

CommandCall::CommandCall(platform::IpcCall&& call)
    : command_(std::move(call.command)),
      payload_(std::move(call.payload)),
      window_label_(std::move(call.window_label)),
      reply_(std::move(call.reply)) {}

// Three outcomes: an error for a payload that cannot be searched, a null pointer for a missing
// key, or a pointer into payload_, which is valid only while the payload stays unchanged.
Expected<const nlohmann::json*, std::string> CommandCall::find(std::string_view key) const {
  if (std::holds_alternative<platform::RawPayload>(payload_)) {
    return unexpected(bytes_payload_text(command_, key));
  }
  const auto* object = std::get_if<nlohmann::json>(&payload_);
  // A body still held as text ends here too, so parse_body must have succeeded before arguments
  // are read by key.
  if (object == nullptr) return unexpected(std::string(platform::kNotJsonText));
  if (!object->is_object()) return static_cast<const nlohmann::json*>(nullptr);
  auto member = object->find(key);
  if (member == object->end()) return static_cast<const nlohmann::json*>(nullptr);
  return &*member;
}

void CommandCall::resolve(std::string json_text) {
  answer(platform::IpcReply{.ok = true, .json_text = std::move(json_text)});
}

void CommandCall::reject(std::string error_text) {
  answer(platform::IpcReply{.ok = false, .json_text = std::move(error_text)});
}

void CommandCall::answer(platform::IpcReply reply) {
  if (answered_) return;
  // Set before the channel is called, so an answer made from within the reply is dropped as well.
  answered_ = true;
  if (reply_) reply_(std::move(reply));
}

}  // namespace lf
