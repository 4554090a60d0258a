/*
 * Sends a request through libcurl and walks the redirect chain itself, one curl transfer per
 * address. HttpAgent::send checks each address and drops headers that must not travel on, then
 * Connection::perform runs a single transfer on the agent's reused handle. During that transfer
 * curl's callbacks feed an Exchange, which parses the headers, collects or forwards the body and
 * watches the time-outs. A callback that ends the transfer leaves its reason in the Exchange, and
 * perform reports that reason ahead of curl's own error.
 */
#include "online/http_agent.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "online/service_address.h"
#include "online/service_build.h"
#include "online/web_address.h"
#include "util/app_version.h"
#include "util/ascii.h"

namespace lf {

namespace {

using Clock = std::chrono::steady_clock;

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return to_ascii_lower(x) == to_ascii_lower(y); });
}

std::string_view trim_header_space(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// One name outside this character set makes header_list refuse the whole request. A colon or space
// inside a name would otherwise change where the value begins.
bool is_header_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  });
}

// CR or LF would end the header line early, and NUL would cut the C string handed to curl.
bool is_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(),
                      [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

void remove_headers(std::vector<HttpHeader>& headers, std::string_view name) {
  std::erase_if(headers, [&](const HttpHeader& h) { return equals_ignoring_case(h.name, name); });
}

bool has_header(const std::vector<HttpHeader>& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const HttpHeader& h) { return equals_ignoring_case(h.name, name); });
}

// The status alone does not make a reply a redirect: finish_head and send also require a Location
// header and a non-zero limit, so a 304 without Location is an ordinary reply.
bool is_redirect_status(long status) {
  return status >= 300 && status <= 398;
}

std::string milliseconds_text(std::chrono::milliseconds duration) {
  return std::to_string(duration.count()) + " ms";
}

// A function-local static is initialised once even when several threads build agents at the same
// time. The HttpAgent constructor calls this before curl_easy_init.
void ensure_curl_ready() {
  static const CURLcode ready = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)ready;
}

// Trusts the build's extra certificate authorities besides the system's.
CURLcode add_extra_authorities(CURL*, void* ssl_ctx, void*) {
  // The store still belongs to the SSL context, so it is not freed here. Loading adds to what the
  // store already holds, and a failed load fails the connection.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  const std::string file(kServiceExtraCaFile);
  if (store == nullptr || X509_STORE_load_file(store, file.c_str()) != 1) {
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// The state of one request and its reply, shared with curl's callbacks.
struct Exchange {
  // A reference, so the settings must outlive the exchange; perform keeps the exchange on its
  // stack for one transfer only.
  const AgentSettings& settings;
  const BodySink* sink = nullptr;

  long status = 0;
  std::vector<HttpHeader> headers;
  std::string body;
  bool discard_body = false;  // a redirect that will be followed
  std::size_t discarded = 0;
  bool head_done = false;
  std::string failure;  // why a callback stopped the transfer

  bool connected = false;
  Clock::time_point last_upload{};
  Clock::time_point last_download{};
  std::optional<Clock::time_point> upload_done;
  // Both counters start at -1, a value curl does not report, so the first check after connecting
  // sees a change and stamps both clocks even when no byte has moved.
  curl_off_t uploaded = -1;
  curl_off_t downloaded = -1;

  // Returns false so that a caller can record the reason and refuse in one expression. The
  // callbacks translate false into the value that makes curl abort.
  bool stop(std::string reason) {
    failure = std::move(reason);
    return false;
  }

  // Runs at the blank line that closes the headers, before any body arrives, so take_body already
  // knows whether to discard. A redirect with a Location is kept from the sink whenever the limit
  // is not 0; with limit 0 the sink sees it like any other reply.
  bool finish_head() {
    head_done = true;
    discard_body = settings.redirect_limit > 0 && is_redirect_status(status) &&
                   has_header(headers, "location");
    if (discard_body || sink == nullptr || !sink->on_head) return true;
    if (!sink->on_head(static_cast<std::uint16_t>(status), headers)) {
      return stop("the receiver refused the reply");
    }
    return true;
  }

  bool take_header_line(std::string_view line) {
    if (line.starts_with("HTTP/")) {
      // Each status line starts afresh, so headers of an interim reply do not mix with those of
      // the final one.
      headers.clear();
      head_done = false;
      const auto space = line.find(' ');
      // Takes the three characters after the first space: "HTTP/1.1 302 Found" gives 302. A line
      // without a space gives 0.
      status = space == std::string_view::npos
                   ? 0
                   : std::atol(std::string(line.substr(space + 1, 3)).c_str());
      return true;
    }
    if (trim_header_space(line).empty()) {
      if (status >= 100 && status < 200) return true;  // an interim reply: its final one follows
      return finish_head();
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    headers.push_back({std::string(trim_header_space(line.substr(0, colon))),
                       std::string(trim_header_space(line.substr(colon + 1)))});
    return true;
  }

  bool take_body(std::string_view chunk) {
    if (discard_body) {
      discarded += chunk.size();
      return discarded <= settings.reply_limit ||
             stop("redirect reply larger than " + std::to_string(settings.reply_limit) + " bytes");
    }
    // With on_chunk set, reply_limit does not apply and body stays empty. A sink with only on_head
    // still has its body collected below, under the limit.
    if (sink != nullptr && sink->on_chunk) {
      return sink->on_chunk(chunk) || stop("the receiver stopped the download");
    }
    // Subtracting is sound because body never grows past the limit, so the difference cannot wrap.
    // With a limit of 100 and 90 bytes held, a chunk of 10 fits and one of 11 fails.
    if (chunk.size() > settings.reply_limit - body.size()) {
      return stop("reply larger than " + std::to_string(settings.reply_limit) + " bytes");
    }
    body.append(chunk);
    return true;
  }

  // Read and write time-outs: how long the transfer may wait without moving on.
  bool check_progress(curl_off_t upload_total, curl_off_t upload_now, curl_off_t download_now) {
    // Comes before the connected test, so a stop request also ends a transfer that is still
    // connecting. Until then the only time limit is curl's own connect time-out.
    if (settings.stop.stop_requested()) return stop("stopped: the program is quitting");
    if (!connected) return true;
    const auto now = Clock::now();
    if (upload_now != uploaded) {
      uploaded = upload_now;
      last_upload = now;
    }
    if (download_now != downloaded) {
      downloaded = download_now;
      last_download = now;
    }
    // While part of the request is unsent only the write time-out counts. With 12 s allowed, an
    // upload stuck at 4000 of 9000 bytes fails once more than 12 s have passed since 4000 was
    // first seen.
    if (upload_total > 0 && upload_now < upload_total) {
      if (now - last_upload > settings.write_timeout) {
        return stop("write timed out: the request did not move on for " +
                    milliseconds_text(settings.write_timeout));
      }
      return true;
    }
    if (!upload_done) upload_done = now;
    // The wait runs from the later of the last received data and the end of the upload, so a long
    // upload does not use up the read time-out. With 18 s allowed, an upload done at 30 s and
    // nothing received since 1 s, it fails after 48 s, not after 19 s.
    if (now - std::max(last_download, *upload_done) > settings.read_timeout) {
      return stop("read timed out: no reply data for " + milliseconds_text(settings.read_timeout));
    }
    return true;
  }

  void mark_connected() {
    connected = true;
    last_upload = last_download = Clock::now();
  }
};

// Curl aborts when the returned count differs from the size it offered, so 0 signals a refusal.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  return exchange.take_header_line(std::string_view(data, size * count)) ? size * count : 0;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  return exchange.take_body(std::string_view(data, size * count)) ? size * count : 0;
}

// Curl passes the download figures first while check_progress takes the upload ones first, so the
// order changes here. A non-zero result aborts the transfer.
int on_progress(void* user, curl_off_t, curl_off_t download_now, curl_off_t upload_total,
                curl_off_t upload_now) {
  auto& exchange = *static_cast<Exchange*>(user);
  return exchange.check_progress(upload_total, upload_now, download_now) ? 0 : 1;
}

// Curl calls this once a connection is ready and before the request goes out, so connecting time
// does not count towards the read and write time-outs.
int on_connected(void* user, char*, char*, int, int) {
  static_cast<Exchange*>(user)->mark_connected();
  return CURL_PREREQFUNC_OK;
}

// Returns nullopt for an invalid header or a failed allocation; perform reports both as an invalid
// request header.
std::optional<HeaderList> header_list(const std::vector<HttpHeader>& headers) {
  HeaderList list;
  const auto append = [&](const std::string& line) {
    // On failure the old list is untouched and still owned by list. On success curl returns the
    // head, which is the same pointer once the list is non-empty, so ownership is released before
    // reset; otherwise reset would free the list it had just stored.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    (void)list.release();
    list.reset(grown);
    return true;
  };
  for (const HttpHeader& header : headers) {
    if (!is_header_name(header.name) || !is_header_value(header.value)) return std::nullopt;
    // "Name;" sends a header with an empty value; "Name:" would remove it.
    const std::string line =
        header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
    if (!append(line)) return std::nullopt;
  }
  // Nothing but what the caller asked for: no default Accept, no "Expect: 100-continue".
  if (!has_header(headers, "accept") && !append("Accept:")) return std::nullopt;
  if (!has_header(headers, "expect") && !append("Expect:")) return std::nullopt;
  return list;
}

}  // namespace

// The views point into the given headers and must not outlive them.
std::vector<std::string_view> header_values(const std::vector<HttpHeader>& headers,
                                            std::string_view name) {
  std::vector<std::string_view> values;
  for (const HttpHeader& header : headers) {
    if (equals_ignoring_case(header.name, name)) values.emplace_back(header.value);
  }
  return values;
}

std::string user_agent() {
  return "Lumiframe/" + std::string(kAppVersion);
}

AgentSettings web_api_agent_settings() {
  using std::chrono::seconds;
  return {.connect_timeout = seconds(8),
          .read_timeout = seconds(18),
          .write_timeout = seconds(12),
          .redirect_limit = 5};
}

AgentSettings account_agent_settings(std::uint32_t redirect_limit) {
  using std::chrono::seconds;
  return {.connect_timeout = seconds(10),
          .read_timeout = seconds(20),
          .write_timeout = seconds(15),
          .redirect_limit = redirect_limit};
}

struct HttpAgent::Connection {
  struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  std::unique_ptr<CURL, EasyDeleter> handle;

  // One request to one address, no redirect followed.
  Expected<WebResponse, std::string> perform(const AgentSettings& settings,
                                             const WebRequest& request, const BodySink* sink);
};

// Curl keeps plain pointers to the header list, error buffer, Exchange and Post body, so all of
// them must live until curl_easy_perform returns. The reset that opens the next call clears those
// pointers, which is why each option is set again every time.
Expected<WebResponse, std::string> HttpAgent::Connection::perform(const AgentSettings& settings,
                                                                  const WebRequest& request,
                                                                  const BodySink* sink) {
  CURL* curl = handle.get();
  curl_easy_reset(curl);  // keeps the open connections
  auto headers = header_list(request.headers);
  if (!headers) return unexpected(std::string("request header is not valid"));

  Exchange exchange{.settings = settings, .sink = sink};
  char error_text[CURL_ERROR_SIZE] = {};
  const std::string agent = user_agent();
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // Limits the scheme only. That plain http reaches nothing but loopback hosts is ensured by
  // is_permitted_address in send.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR,
                   loopback_http_policy() == LoopbackHttp::Allowed ? "http,https" : "https");
  // Curl must not follow redirects itself, or the next address would skip the checks and header
  // removal in send.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals, which act on the whole process, since send may run on any
  // thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!kServiceExtraCaFile.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, add_extra_authorities);
  }
  // Curl reads 0 as its own default time-out, so a setting of 0 ms is raised to 1 ms.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::max<std::int64_t>(1, settings.connect_timeout.count())));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers->get());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  // Progress calls are off by default; without this line neither the time-outs nor a stop request
  // would take effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
  curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, on_connected);
  curl_easy_setopt(curl, CURLOPT_PREREQDATA, &exchange);
  if (request.method == RequestMethod::Post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // With the size given, curl does not look for a terminating NUL, so a body holding NUL bytes
    // is sent whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = curl_easy_perform(curl);
  // Comes first because curl's own code would say only that a callback aborted the transfer.
  if (!exchange.failure.empty()) return unexpected(std::move(exchange.failure));
  if (code != CURLE_OK) {
    return unexpected(std::string(error_text[0] != '\0' ? error_text : curl_easy_strerror(code)));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // The range check also makes the cast to 16 bits below lossless.
  if (status < 100 || status > 999 || !exchange.head_done) {
    return unexpected(std::string("no HTTP reply"));
  }
  return WebResponse{.status = static_cast<std::uint16_t>(status),
                     .headers = std::move(exchange.headers),
                     .body = std::move(exchange.body),
                     .url = request.url};
}

HttpAgent::HttpAgent(AgentSettings settings)
    : settings_(settings), connection_(std::make_unique<Connection>()) {
  ensure_curl_ready();
  // A null handle is not reported here; send returns an error for it on each call.
  connection_->handle.reset(curl_easy_init());
}

// Defaulted here and not in the header, because unique_ptr needs the complete Connection type to
// delete it.
HttpAgent::~HttpAgent() = default;
HttpAgent::HttpAgent(HttpAgent&&) noexcept = default;
HttpAgent& HttpAgent::operator=(HttpAgent&&) noexcept = default;

Expected<WebResponse, std::string> HttpAgent::send(WebRequest request, const BodySink* sink) {
  // connection_ is null in an agent that has been moved from; the handle is null when
  // curl_easy_init failed.
  if (!connection_ || !connection_->handle) {
    return unexpected(std::string("the HTTP client could not be started"));
  }
  for (std::uint32_t followed = 0;;) {
    if (!is_permitted_address(request.url, loopback_http_policy())) {
      return unexpected(std::string("refused to connect to an address that is not https"));
    }
    // Applies to the first address as well as to redirects. The request is this call's own copy,
    // so a removed header does not come back if a later redirect returns to the service.
    if (!is_service_address(request.url)) remove_headers(request.headers, "authorization");

    auto reply = connection_->perform(settings_, request, sink);
    if (!reply) return reply;
    const auto locations = header_values(reply->headers, "location");
    // Must stay in step with discard_body in finish_head: a reply whose body was discarded there
    // must not be returned here as complete.
    if (settings_.redirect_limit == 0 || !is_redirect_status(reply->status) || locations.empty()) {
      return reply;
    }
    // With a limit of 5, the first four redirects arrive with followed at 0 to 3 and are followed;
    // the fifth arrives at 4 and fails. A limit of 1 fails on the first.
    if (followed + 1 >= settings_.redirect_limit) {
      return unexpected("too many redirects (limit " + std::to_string(settings_.redirect_limit) +
                        ")");
    }
    const auto next = resolve_location(request.url, locations.front());
    if (!next) return unexpected(std::string("redirect to an address that cannot be read"));
    if (!is_permitted_address(*next, loopback_http_policy())) {
      return unexpected(
          std::string("refused to follow a redirect to an address that is not https"));
    }
    // A change of port or scheme alone counts as another origin. The headers stay removed for the
    // rest of the chain.
    if (!same_origin(request.url, *next)) {
      for (const char* name : {"authorization", "cookie", "proxy-authorization"}) {
        remove_headers(request.headers, name);
      }
    }
    // 303 turns any request into a Get, 301 and 302 only a Post. Other redirects, such as 307 and
    // 308, repeat the method and body unchanged.
    const bool becomes_get =
        reply->status == 303 ||
        ((reply->status == 301 || reply->status == 302) && request.method == RequestMethod::Post);
    if (becomes_get) {
      request.method = RequestMethod::Get;
      request.body.clear();
      // These headers describe the body that has just been dropped.
      remove_headers(request.headers, "content-type");
      remove_headers(request.headers, "content-length");
    }
    request.url = *next;
    ++followed;
  }
}

HttpAgent web_api_agent() {
  return HttpAgent(web_api_agent_settings());
}

HttpAgent account_agent(std::uint32_t redirect_limit) {
  return HttpAgent(account_agent_settings(redirect_limit));
}

}  // namespace lf
