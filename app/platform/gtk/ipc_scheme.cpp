/*
 * Turns a request on the ipc scheme into an IpcCall and sends the reply back as the HTTP response.
 * Each request is checked for access first, then its command is taken from the path and its
 * payload from the body, and the route receives the call. Replies may come from another thread, so
 * they are posted to the main thread before WebKit is touched.
 */
#include "platform/gtk/ipc_scheme.h"

#include <atomic>
#include <memory>
#include <utility>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_main_loop.h"
#include "platform/gtk/scheme_response.h"
#include "platform/origin_policy.h"
#include "platform/percent_encoding.h"

namespace lf::platform::gtk {
namespace {

constexpr std::string_view kPlainText = "text/plain; charset=utf-8";

const HeaderList& cors_headers() {
  static const HeaderList headers = {{"Access-Control-Allow-Origin", std::string(kAppOrigin)}};
  return headers;
}

// Hands the reply's own bytes to WebKit: a large reply is not copied on the main thread.
void finish(WebKitURISchemeRequest* request, IpcReply reply) {
  if (!reply.ok) {
    return respond(request, 400, kPlainText, std::move(reply.json_text), cors_headers());
  }
  // An empty body is not valid JSON, so a command with no result answers null.
  if (reply.json_text.empty()) reply.json_text = "null";
  respond(request, 200, "application/json", std::move(reply.json_text), cors_headers());
}

// Answers its request exactly once: with the first reply, or with an error when every copy of
// the call's reply function is gone unanswered.
class PendingReply {
 public:
  // Holds its own reference, because the answer can come long after WebKit's callback has
  // returned.
  explicit PendingReply(WebKitURISchemeRequest* request)
      : request_(static_cast<WebKitURISchemeRequest*>(g_object_ref(request)), g_object_unref) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    if (!answered_.exchange(true)) {
      finish_on_main_thread({.ok = false, .json_text = "the command ended without a reply"});
    }
  }

  void answer(IpcReply reply) {
    // The atomic exchange lets one caller win even when threads race; later replies are dropped.
    if (!answered_.exchange(true)) finish_on_main_thread(std::move(reply));
  }

 private:
  void finish_on_main_thread(IpcReply reply) {
    // Captures the request and not this, since the destructor also comes here and the object is
    // gone when the task runs.
    post_to_main_thread([request = request_, reply = std::move(reply)]() mutable {
      finish(request.get(), std::move(reply));
    });
  }

  std::shared_ptr<WebKitURISchemeRequest> request_;
  std::atomic<bool> answered_{false};
};

std::string read_body(WebKitURISchemeRequest* request) {
  GObjectPtr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
  std::string bytes;
  if (!body) return bytes;
  char buffer[64 * 1024];
  for (;;) {
    const gssize got = g_input_stream_read(body.get(), buffer, sizeof(buffer), nullptr, nullptr);
    // Zero is the end of the body and a negative count an error; either way the bytes read so far
    // are returned.
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

// The path "/save" gives "save"; a path without a leading slash, a lone slash or a failed decode
// gives nothing.
std::optional<std::string> command_of(WebKitURISchemeRequest* request) {
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (!path.starts_with('/')) return std::nullopt;
  auto command = percent_decode(path.substr(1));
  if (!command || command->empty()) return std::nullopt;
  return command;
}

}  // namespace

IpcScheme::IpcScheme(std::string launch_secret, Route route)
    : launch_secret_(std::move(launch_secret)), route_(std::move(route)) {}

void IpcScheme::handle(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const auto origin = request_header(request, "Origin");
  const std::string secret_header(kLaunchSecretHeader);
  const auto secret = request_header(request, secret_header.c_str());
  // This refusal carries no CORS header, unlike the later errors, so a foreign page cannot read
  // it.
  if (ipc_access(method ? method : "", origin, secret, launch_secret_) != IpcAccess::Allowed) {
    return respond(request, 403, kPlainText, "forbidden");
  }
  auto command = command_of(request);
  if (!command) return respond(request, 400, kPlainText, "invalid command name", cors_headers());

  IpcCall call;
  call.command = std::move(*command);
  std::string body = read_body(request);
  const auto content_type = request_header(request, "Content-Type").value_or("");
  // Matches by prefix, so parameters after the type are accepted. It is tested before the empty
  // check: an empty raw body stays raw.
  if (content_type.starts_with("application/octet-stream")) {
    call.payload = RawPayload{std::move(body)};
  } else if (body.empty()) {
    // A call without arguments arrives as an empty object.
    call.payload = nlohmann::json::object();
  } else {
    call.payload = JsonText{std::move(body)};
  }
  // The reply function must be copyable and PendingReply is not, so the copies share one and with
  // it the single answer.
  call.reply = [pending = std::make_shared<PendingReply>(request)](IpcReply reply) {
    pending->answer(std::move(reply));
  };
  route_(std::move(call), webkit_uri_scheme_request_get_web_view(request));
}

}  // namespace lf::platform::gtk
