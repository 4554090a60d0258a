#include "commands/account_commands.h"

#include "commands/command_reply.h"
#include "services/online_account.h"

namespace lf {

void get_oxta_account_command(const CommandContext& ctx, CommandCall& call) {
  reply_record(call, ctx.env.account->profile());
}

void logout_oxta_account_command(const CommandContext& ctx, CommandCall& call) {
  ctx.env.account->clear();
  reply_null(call);
}

}  // namespace lf
