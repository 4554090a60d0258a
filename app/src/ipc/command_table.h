#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

enum class CommandMode : std::uint8_t {
  Inline,        // code of the dispatcher, on the calling thread
  Synchronous,   // a body function, on the calling thread
  Asynchronous,  // a detached task of the async runtime
};

using CommandBody = void (*)(const CommandContext& ctx, CommandCall& call);

struct CommandEntry {
  std::string_view name;
  CommandMode mode;
  // Null for a command whose body is not built yet: its calls are not found.
  CommandBody body;
  // Asynchronous commands: the rejection when the body throws, "{}" standing for the runtime's
  // description; none where the command answers as if its work had finished.
  std::optional<std::string_view> join_text = std::nullopt;
  // The body reads its arguments from the body's text itself; others get them parsed first.
  bool reads_body_text = false;
};

// Every command, sorted by name (byte order), with or without a body.
std::span<const CommandEntry> command_table();

// The entry whose name equals the text exactly, byte for byte; it may have no body yet.
const CommandEntry* find_command(std::string_view name);

}  // namespace lf
