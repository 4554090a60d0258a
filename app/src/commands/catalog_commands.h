#pragma once

// The online catalogue of curated wallpapers and the usage events. Each runs as a task of the
// async runtime and answers once.

#include <functional>
#include <string_view>

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

// Answers the catalogue value of the service, unchanged.
void fetch_online_catalog_command(const CommandContext& ctx, CommandCall& call);
// Answers null whatever becomes of the event, even when its work throws.
void send_optin_telemetry_command(const CommandContext& ctx, CommandCall& call);

// The body of send_optin_telemetry with the work that sends the event given.
using UsageEventWork = std::function<void(std::string_view event)>;
void send_usage_event(const CommandContext& ctx, CommandCall& call, const UsageEventWork& work);

}  // namespace lf
