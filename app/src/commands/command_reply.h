#pragma once

// The reply forms of the commands. A success becomes the page's resolved value; an error text
// becomes its rejection value unchanged. A value that cannot be written rejects the call with
// the writer's message instead.

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "commands/command_call.h"
#include "json/codec.h"
#include "model/config.h"
#include "model/wallpaper_item.h"
#include "util/expected.h"

namespace lf {

template <class T>
using CommandResult = Expected<T, std::string>;

// The Config in its compact form.
void reply_config(CommandCall& call, const CommandResult<Config>& result);
// The pair [Config, WallpaperItem] in compact form.
void reply_config_and_item(CommandCall& call,
                           const CommandResult<std::pair<Config, WallpaperItem>>& result);
// A value assembled by the command, members sorted by key.
void reply_json(CommandCall& call, const CommandResult<nlohmann::json>& result);

// Any record of the model in its compact form.
template <class T>
void reply_record(CommandCall& call, const T& value) {
  auto text = json::to_text(value, json::Layout::Compact);
  if (!text) return call.reject(text.error().to_string());
  call.resolve(std::move(text).value());
}

void reply_null(CommandCall& call);
void reply_bool(CommandCall& call, bool value);
void reply_number(CommandCall& call, std::uint64_t value);

}  // namespace lf
