#pragma once

// The feedback service of the signed-in user: sending a feedback form, reading the feedback
// already sent with the service's answers, and marking answers read. Every call needs a
// signed-in account (its token may be refreshed first), goes to the feedback base with the
// bearer token on an account agent that follows two redirects, and blocks; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/command_replies.h"
#include "services/online_account.h"
#include "util/expected.h"

namespace lf {

// Sends the form, its texts trimmed and its rating clamped to 1..5, with the product's key,
// name, version and platform, and the diagnostics when the form asks for them (its summary,
// else a small one of our own). Gives the service's whole reply when it accepts the form.
// Refused before any request: a signed-out user, content under 4 characters after trimming.
Expected<nlohmann::json, std::string> submit_app_feedback_blocking(OnlineAccount& account,
                                                                   FeedbackSubmitInput input);

// The "data" of the service's reply (null included), or {"items":[],"unread_count":0} when the
// reply has none.
Expected<nlohmann::json, std::string> list_my_feedbacks_blocking(OnlineAccount& account);

// Marks one item (or, with `all`, every item) read. Any reply counts as done; only a missing
// account or an unreachable service fail.
Expected<void, std::string> mark_feedback_read_blocking(OnlineAccount& account,
                                                        std::optional<std::int64_t> feedback_id,
                                                        bool all);

}  // namespace lf
