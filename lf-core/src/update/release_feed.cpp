/*
 * Fetches a release feed over HTTP and turns it into a RemoteRelease or an error text. While the
 * agent sends, a receiver notes the status and gathers the body, refusing chunks that come too
 * late or exceed the size bound. The outcome is then judged in a fixed order: no status, an error
 * status, a broken transfer, invalid UTF-8 and last the JSON itself.
 */
#include "update/release_feed.h"

#include <utility>

#include "json/codec.h"
#include "util/utf8.h"

namespace lf {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A feed is a few kilobytes; anything this large is not one.
constexpr std::size_t kFeedLimit = std::size_t{4} << 20;

// Skips only the blanks JSON allows; an empty text, an array or a bare value is refused before
// decoding.
bool starts_as_object(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r");
  return first != std::string_view::npos && text[first] == '{';
}

// The body of a reply below 400, collected with the feed's size bound and the overall deadline.
struct FeedReceiver {
  // On the steady clock, so setting the system time does not move it; none means no limit.
  std::optional<Clock::time_point> deadline;
  std::optional<std::uint16_t> status;
  std::string body;
  std::string failure;

  bool take_head(std::uint16_t reply_status) {
    // Kept even when the body is refused, so that the fetch can tell an error status from no reply
    // at all.
    status = reply_status;
    return reply_status < 400;
  }

  bool take_chunk(std::string_view chunk) {
    if (deadline && Clock::now() > *deadline) {
      failure = "the request took longer than its time limit";
      return false;
    }
    // The body never grows past the limit, so this subtraction cannot wrap, whereas adding the two
    // sizes could.
    if (chunk.size() > kFeedLimit - body.size()) {
      failure = "reply larger than " + std::to_string(kFeedLimit) + " bytes";
      return false;
    }
    body.append(chunk);
    return true;
  }
};

}  // namespace

std::string feed_status_text(std::uint16_t status) {
  return "更新服务器返回错误（" + std::to_string(status) + "）";
}

std::string with_cache_buster(std::string_view url, std::uint64_t seconds) {
  // "feed" becomes "feed?t=5", and "feed?a=1" becomes "feed?a=1&t=5".
  const char* separator = url.find('?') == std::string_view::npos ? "?" : "&";
  return std::string(url) + separator + "t=" + std::to_string(seconds);
}

std::uint64_t unix_seconds_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

Expected<RemoteRelease, std::string> read_release_feed(std::string_view body) {
  // A leading mark would otherwise fail the test for an opening brace.
  while (body.starts_with(kByteOrderMark))
    body.remove_prefix(kByteOrderMark.size());
  if (!starts_as_object(body)) return unexpected(std::string(feed_error::kMalformed));
  auto release = json::from_text<RemoteRelease>(body);
  if (!release) return unexpected(std::string(feed_error::kMalformed));
  return std::move(release).value();
}

Expected<RemoteRelease, std::string> fetch_release_manifest(
    HttpAgent& agent, std::string_view url,
    std::optional<std::chrono::milliseconds> overall_timeout) {
  WebRequest request{.method = RequestMethod::Get,
                     .url = std::string(url),
                     .headers = {{"User-Agent", user_agent()},
                                 {"Accept", "application/json"},
                                 {"Cache-Control", "no-cache"},
                                 {"Pragma", "no-cache"}}};
  FeedReceiver receiver;
  if (overall_timeout) receiver.deadline = Clock::now() + *overall_timeout;
  // Both callbacks hold the receiver by reference, so it has to outlive the send.
  const BodySink sink{
      .on_head = [&](std::uint16_t status,
                     const std::vector<HttpHeader>&) { return receiver.take_head(status); },
      .on_chunk = [&](std::string_view chunk) { return receiver.take_chunk(chunk); }};

  auto reply = agent.send(std::move(request), &sink);
  // The status is judged before the reply, since a refused head ends the transfer early and the
  // status tells the user more.
  if (!receiver.status) return unexpected(std::string(feed_error::kUnreachable));
  if (*receiver.status == 403 || *receiver.status == 429)
    return unexpected(std::string(feed_error::kTooFrequent));
  if (*receiver.status >= 400) return unexpected(feed_status_text(*receiver.status));
  if (!reply) {
    // The receiver's own reason, when it stopped the transfer, goes before the agent's error.
    return unexpected(std::string(feed_error::kUnreadable) +
                      (receiver.failure.empty() ? reply.error() : receiver.failure));
  }
  if (!is_valid_utf8(receiver.body))
    return unexpected(std::string(feed_error::kUnreadable) + "the reply is not valid UTF-8");
  return read_release_feed(receiver.body);
}

}  // namespace lf
