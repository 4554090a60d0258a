/*
 * Turns command results into the JSON text that resolves a call, or into the error text that
 * rejects it. The config and JSON forms check the result first and then write through
 * resolve_written, while null, booleans and numbers are resolved directly because their text
 * cannot fail.
 */
#include "commands/command_reply.h"

#include "json/codec.h"
#include "json/value_text.h"

namespace lf {

namespace {

// Resolves with the text that write(out) appends, or rejects with the writer's message.
template <class Write>
void resolve_written(CommandCall& call, Write&& write) {
  // The text is collected in full before anything is sent, so a writer that fails halfway leaves
  // no partial reply.
  std::string text;
  if (json::Status written = std::forward<Write>(write)(text); !written) {
    call.reject(written.error().to_string());
    return;
  }
  call.resolve(std::move(text));
}

}  // namespace

void reply_config(CommandCall& call, const CommandResult<Config>& result) {
  if (!result) return call.reject(result.error());
  resolve_written(call, [&](std::string& out) { return Config::serialize(*result, out); });
}

void reply_config_and_item(CommandCall& call,
                           const CommandResult<std::pair<Config, WallpaperItem>>& result) {
  if (!result) return call.reject(result.error());
  resolve_written(call, [&](std::string& out) -> json::Status {
    // One writer spans the array and both records, so it places the comma between them; its error
    // is checked once, after the array is closed.
    json::TextWriter w(out, json::Layout::Compact);
    w.begin_array();
    json::write(w, result->first);
    json::write(w, result->second);
    w.end_array();
    if (w.error()) return unexpected(json::JsonError{*w.error()});
    return {};
  });
}

void reply_json(CommandCall& call, const CommandResult<nlohmann::json>& result) {
  if (!result) return call.reject(result.error());
  resolve_written(call, [&](std::string& out) {
    return json::append_value_text(out, *result, json::Layout::Compact);
  });
}

void reply_null(CommandCall& call) {
  call.resolve("null");
}

void reply_bool(CommandCall& call, bool value) {
  call.resolve(value ? "true" : "false");
}

void reply_number(CommandCall& call, std::uint64_t value) {
  // The number is sent as plain decimal digits, which are already valid JSON: 42 becomes the text
  // 42.
  call.resolve(std::to_string(value));
}

}  // namespace lf
