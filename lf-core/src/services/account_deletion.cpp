/*
 * Deletes the account in one authenticated POST and forgets it locally only after the service
 * confirms. The access token is obtained first, which may refresh it, and a failure at any step
 * returns a text and leaves before the stored account is cleared.
 */
#include "services/account_deletion.h"

#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "json/reply_members.h"
#include "online/http_agent.h"
#include "online/service_address.h"
#include "online/web_api.h"

namespace lf {

namespace {

constexpr std::string_view kPasswordMissing = "请输入当前登录密码以确认注销";
constexpr std::string_view kDeleted = "账号已永久注销";
constexpr std::string_view kDeletionRefused = "注销账号失败，请核对当前密码";

// Both conditions are needed: a reply of status 200 whose "code" is not 0 is a refusal, and its
// own message is preferred to the default text.
bool deletion_done(const WebReply& reply) {
  return reply.status == 200 && json::integer_member_equals(reply.value, "code", 0);
}

}  // namespace

Expected<std::string, std::string> delete_oxta_account_blocking(OnlineAccount& account,
                                                                std::string_view password) {
  if (password.empty()) return unexpected(std::string(kPasswordMissing));
  auto signed_in = account.valid_access_token();
  if (!signed_in) return unexpected(std::move(signed_in).error());

  HttpAgent agent = account_agent(0);
  WebRequest request{.method = RequestMethod::Post,
                     .url = auth_base_url() + "/delete-account",
                     .headers = {{"Authorization", "Bearer " + signed_in->accessToken}}};
  auto reply =
      post_json(agent, std::move(request), {{"password", password}, {"confirm", "DELETE"}});
  if (!reply) return unexpected(std::move(reply).error());
  if (!deletion_done(*reply)) return unexpected(json::message_or(reply->value, kDeletionRefused));
  // This comes after the last failure return, so a wrong password leaves the user signed in.
  account.clear();
  return json::message_or(reply->value, kDeleted);
}

}  // namespace lf
