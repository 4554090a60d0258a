/*
 * Fetches an installer in a fixed order of steps, each returning its error text at once so that
 * the later ones do not run. The requested address and name are checked first, then a manifest
 * token is obtained and its signature verified, and the digest is settled. Only after that is the
 * folder opened and the transfer started. The agent hands the reply to InstallerReceiver through
 * two callbacks; the receiver feeds an UpdateDownload and afterwards decides which result or error
 * the caller sees. One agent serves both the feed request and the installer request.
 */
#include "services/verified_update.h"

#include <utility>

#include "online/service_address.h"
#include "update/release_feed.h"
#include "update/signed_manifest.h"
#include "update/update_request.h"
#include "util/unicode_text.h"

namespace lf {
namespace {

constexpr std::string_view kHttps = "https://";

// The host (and port, in a test build) that an installer address must name.
std::string_view download_host(std::string_view origin) {
  // An origin without the https prefix gives an empty host, not the origin itself. The view points
  // into the caller's origin, which must outlive it.
  return origin.starts_with(kHttps) ? origin.substr(kHttps.size()) : std::string_view();
}

// The caller's token, else the one of the stable feed (no override, no fallback host).
Expected<std::string, std::string> manifest_token(const UpdateDownloadRequest& request,
                                                  HttpAgent& agent,
                                                  const UpdateDownloadSetup& setup) {
  // A blank token counts as none and leads to the feed. A usable one is passed on untrimmed.
  if (request.signedManifest && !trim_unicode_white_space(*request.signedManifest).empty())
    return *request.signedManifest;
  const std::uint64_t seconds = setup.unix_seconds ? setup.unix_seconds() : unix_seconds_now();
  auto release = fetch_release_manifest(
      agent, with_cache_buster(setup.origin + std::string(kStableFeedPath), seconds));
  if (!release) return unexpected(std::move(release).error());
  // A feed release without a token ends the download here, before any signature is examined.
  if (!release->signedManifest || trim_unicode_white_space(*release->signedManifest).empty())
    return unexpected(std::string(download_error::kUnsigned));
  return std::move(*release->signedManifest);
}

// Hands the body of a successful reply to an UpdateDownload, which is begun only once the
// reply's head has come.
class InstallerReceiver {
 public:
  InstallerReceiver(UpdateFolder folder, std::string file_name, std::string listed_sha256,
                    std::uint64_t max_bytes)
      : folder_(std::move(folder)),
        file_name_(std::move(file_name)),
        listed_sha256_(std::move(listed_sha256)),
        max_bytes_(max_bytes) {}

  // Returns whether the transfer should go on. The status is recorded first because outcome()
  // needs it to explain a refusal. With a status of 400 or more no download is begun, so the error
  // page's body never reaches the folder.
  bool take_head(std::uint16_t status) {
    status_ = status;
    if (status >= 400 || !folder_) return false;
    auto begun = UpdateDownload::begin(std::move(*folder_), file_name_, listed_sha256_, max_bytes_);
    // Moving out of an optional leaves it engaged, so it is emptied by hand; a second head would
    // then be refused instead of using a spent folder.
    folder_.reset();
    if (!begun) return stop(std::move(begun).error());
    download_.emplace(std::move(begun).value());
    return true;
  }

  // Requires that take_head returned true, since download_ is dereferenced unchecked. On success
  // stop() is not evaluated; on failure it stores the text and its false becomes the result.
  bool take_chunk(std::string_view chunk) {
    auto appended = download_->append(chunk);
    return appended || stop(std::move(appended).error());
  }

  // The command's outcome once the transfer has ended with `sent`.
  Expected<VerifiedDownload, std::string> outcome(const Expected<WebResponse, std::string>& sent) {
    // The order of these tests matters. A callback that returned false has cut the transfer short
    // itself, so its own reason, or the HTTP status, must come before whatever `sent` reports. The
    // stored text is moved out, so this is to be called once.
    if (failure_) return unexpected(std::move(*failure_));
    if (status_ && *status_ >= 400)
      return request_failure("HTTP status " + std::to_string(*status_));
    if (!sent) {
      // Whether a download had begun tells a stream that broke off from a request that never got a
      // usable reply.
      if (download_) return unexpected(std::string(download_error::kStream) + sent.error());
      return request_failure(sent.error());
    }
    if (!download_) return request_failure("no HTTP reply");
    // Reached only after a transfer that ended without an error.
    return download_->finish();
  }

 private:
  bool stop(std::string failure) {
    failure_ = std::move(failure);
    return false;
  }

  static Unexpected<std::string> request_failure(std::string_view cause) {
    return unexpected(std::string(download_error::kRequest) + std::string(cause));
  }

  // Holds the folder until the download takes it over; empty from then on.
  std::optional<UpdateFolder> folder_;
  std::string file_name_;
  std::string listed_sha256_;
  std::uint64_t max_bytes_;
  // Empty until a reply's head has arrived.
  std::optional<std::uint16_t> status_;
  std::optional<UpdateDownload> download_;
  std::optional<std::string> failure_;  // a file step that ended the transfer
};

Expected<VerifiedDownload, std::string> fetch_installer(HttpAgent& agent, std::string url,
                                                        InstallerReceiver& receiver) {
  WebRequest request{.method = RequestMethod::Get,
                     .url = std::move(url),
                     .headers = {{"User-Agent", user_agent()}}};
  const BodySink sink{
      .on_head = [&](std::uint16_t status,
                     const std::vector<HttpHeader>&) { return receiver.take_head(status); },
      .on_chunk = [&](std::string_view chunk) { return receiver.take_chunk(chunk); }};
  // The sink and the receiver are used by reference during this blocking call, so both must stay
  // alive until it returns.
  const auto sent = agent.send(std::move(request), &sink);
  return receiver.outcome(sent);
}

}  // namespace

// The size limit and the agent settings are not named here and keep the defaults of the struct.
UpdateDownloadSetup default_update_download_setup() {
  return UpdateDownloadSetup{.origin = service_origin(),
                             .key = update_public_key(),
                             .open_folder = UpdateFolder::open_default,
                             .unix_seconds = unix_seconds_now};
}

AgentSettings update_download_agent_settings() {
  using std::chrono::seconds;
  return {.connect_timeout = seconds(12),
          .read_timeout = seconds(300),
          .write_timeout = seconds(300),
          .redirect_limit = 5};
}

Expected<VerifiedUpdate, std::string> download_and_verify_update_blocking(
    const UpdateDownloadRequest& request, const UpdateDownloadSetup& setup) {
  auto target = check_download_request(request.assetUrl, request.assetName,
                                       download_host(setup.origin), setup.key);
  if (!target) return unexpected(std::move(target).error());
  HttpAgent agent(setup.agent);
  auto token = manifest_token(request, agent, setup);
  if (!token) return unexpected(std::move(token).error());
  auto manifest = verify_update_manifest_signature(*token, target->key);
  if (!manifest) return unexpected(std::move(manifest).error());
  auto digest = vouched_sha256(*manifest, target->file_name, request.expectedSha256);
  if (!digest) return unexpected(std::move(digest).error());

  // An empty open_folder selects the default folder. Opening it this late means that a rejected
  // request or manifest leaves the folder untouched.
  auto folder = setup.open_folder ? setup.open_folder() : UpdateFolder::open_default();
  if (!folder) return unexpected(std::move(folder).error());
  // The receiver gets the file name that was looked up in the manifest, so the stored file and the
  // digest belong to the same entry.
  InstallerReceiver receiver(std::move(folder).value(), target->file_name,
                             std::move(digest).value(), setup.max_bytes);
  auto stored = fetch_installer(agent, request.assetUrl, receiver);
  if (!stored) return unexpected(std::move(stored).error());
  // Both flags can be constants because every failed check above has already returned.
  return VerifiedUpdate{.filePath = stored->path.string(),
                        .fileName = stored->file_name,
                        .sizeBytes = stored->size_bytes,
                        .sha256 = stored->sha256,
                        .verified = true,
                        .signatureVerified = true};
}

Expected<VerifiedUpdate, std::string> download_and_verify_update_blocking(
    const UpdateDownloadRequest& request) {
  return download_and_verify_update_blocking(request, default_update_download_setup());
}

}  // namespace lf
