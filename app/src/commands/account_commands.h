#pragma once

// The signed-in account of the maker's service, as the account dialog reads and ends it.

#include "commands/command_call.h"
#include "commands/command_environment.h"

namespace lf {

void get_oxta_account_command(const CommandContext& ctx, CommandCall& call);
void logout_oxta_account_command(const CommandContext& ctx, CommandCall& call);

// Long commands: each blocks on the account service and answers once.
void login_oxta_account_command(const CommandContext& ctx, CommandCall& call);
void register_oxta_account_command(const CommandContext& ctx, CommandCall& call);
void delete_oxta_account_command(const CommandContext& ctx, CommandCall& call);

}  // namespace lf
