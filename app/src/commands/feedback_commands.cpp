/*
 * Passes feedback requests to the account's feedback service through blocking calls, so each
 * command holds its thread until the service call returns. Arguments are decoded first, and a
 * decoding error rejects the call before the service is contacted.
 */
#include "commands/feedback_commands.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "commands/command_reply.h"
#include "model/command_replies.h"
#include "services/feedback_service.h"

namespace lf {

namespace {

struct MarkReadArgs {
  std::optional<std::int64_t> feedbackId;
  bool all = false;

  template <class V>
  static void fields(V& v) {
    v.field("feedbackId", &MarkReadArgs::feedbackId);
    v.field("all", &MarkReadArgs::all);
  }
};

}  // namespace

void submit_app_feedback_command(const CommandContext& ctx, CommandCall& call) {
  auto input = call.arg<FeedbackSubmitInput>("input");
  if (!input) return call.reject(std::move(input).error());
  reply_json(call, submit_app_feedback_blocking(*ctx.env.account, std::move(input).value()));
}

void list_my_feedbacks_command(const CommandContext& ctx, CommandCall& call) {
  reply_json(call, list_my_feedbacks_blocking(*ctx.env.account));
}

// The service result is used only for its error: a failure rejects the call, and success carries
// no value on to the reply. The optional id and the all flag are both handed over as received.
void mark_feedback_read_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<MarkReadArgs>();
  if (!args) return call.reject(std::move(args).error());
  auto marked = mark_feedback_read_blocking(*ctx.env.account, args->feedbackId, args->all);
  if (!marked) return call.reject(std::move(marked).error());
  reply_null(call);
}

}  // namespace lf
