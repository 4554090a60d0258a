/*
 * Connects the page's account commands to the account object in the command environment. Commands
 * with arguments read them first and reject the call before any account work if that fails. Each
 * path through a command ends in one reply or one rejection, sent after the account function has
 * returned.
 */
#include "commands/account_commands.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "commands/command_reply.h"
#include "services/account_deletion.h"
#include "services/online_account.h"
#include "services/sign_in.h"

namespace lf {

namespace {

// The strings in fields are the argument names the page sends, so renaming one breaks its callers.
struct LoginArgs {
  std::string accountId;
  std::string password;

  template <class V>
  static void fields(V& v) {
    v.field("accountId", &LoginArgs::accountId);
    v.field("password", &LoginArgs::password);
  }
};

struct RegisterArgs {
  std::string username;
  std::string password;
  std::string email;

  template <class V>
  static void fields(V& v) {
    v.field("username", &RegisterArgs::username);
    v.field("password", &RegisterArgs::password);
    v.field("email", &RegisterArgs::email);
  }
};

// Shared ending of login and registration: the error text rejects the call, a profile becomes the
// reply.
void reply_profile(CommandCall& call, Expected<PublicAccountProfile, std::string> profile) {
  if (!profile) return call.reject(std::move(profile).error());
  reply_record(call, *profile);
}

}  // namespace

void get_oxta_account_command(const CommandContext& ctx, CommandCall& call) {
  reply_record(call, ctx.env.account->profile());
}

void logout_oxta_account_command(const CommandContext& ctx, CommandCall& call) {
  // Cleared before the reply, so the page hears of success only after the account object has been
  // told to clear.
  ctx.env.account->clear();
  reply_null(call);
}

void login_oxta_account_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<LoginArgs>();
  if (!args) return call.reject(std::move(args).error());
  reply_profile(call,
                login_oxta_account_blocking(*ctx.env.account, args->accountId, args->password));
}

void register_oxta_account_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<RegisterArgs>();
  if (!args) return call.reject(std::move(args).error());
  reply_profile(call, register_oxta_account_blocking(*ctx.env.account, args->username,
                                                     args->password, args->email));
}

void delete_oxta_account_command(const CommandContext& ctx, CommandCall& call) {
  // A single argument is read by name, without an argument struct.
  auto password = call.arg<std::string>("password");
  if (!password) return call.reject(std::move(password).error());
  auto confirmation = delete_oxta_account_blocking(*ctx.env.account, *password);
  if (!confirmation) return call.reject(std::move(confirmation).error());
  // The page receives the confirmation itself as JSON, not a profile.
  reply_json(call, nlohmann::json(std::move(*confirmation)));
}

}  // namespace lf
