#pragma once

#include <nlohmann/json.hpp>

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

// The reply of app_info: version, terms, the folders in use and the platform name.
nlohmann::json app_info(const CommandEnvironment& env);

void app_info_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
