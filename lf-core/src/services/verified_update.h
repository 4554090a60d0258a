#pragma once

// The verified update download: an installer from the maker's HTTPS hosts, kept only when a
// signed manifest under the built-in key lists it with the SHA-256 the download produces. The
// checks come first and nothing is written before the update folder is opened; the body is
// streamed into the folder while it is hashed. The file is never opened or run here.
// Blocking; any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/command_replies.h"
#include "online/http_agent.h"
#include "update/ed25519.h"
#include "update/update_download.h"
#include "update/update_folder.h"
#include "util/expected.h"

namespace lf {

namespace download_error {
inline constexpr std::string_view kRequest = "下载安装包失败：";  // + cause
inline constexpr std::string_view kStream = "下载流中断：";       // + cause
}  // namespace download_error

struct UpdateDownloadRequest {
  std::string assetUrl;
  std::string expectedSha256;  // may be empty: then only the manifest's digest counts
  std::string assetName;
  std::optional<std::string> signedManifest;  // none: the stable feed's token is fetched
};

// Connect 12 s, 300 s without data, no overall limit, redirects up to 5.
AgentSettings update_download_agent_settings();

// What a download depends on besides its request, injectable for tests.
struct UpdateDownloadSetup {
  std::string origin;  // "https://" and the service host: the address rule and the feed
  std::optional<Ed25519PublicKey> key;
  std::function<Expected<UpdateFolder, std::string>()> open_folder;
  std::function<std::uint64_t()> unix_seconds;
  std::uint64_t max_bytes = kMaxUpdateDownloadBytes;
  AgentSettings agent = update_download_agent_settings();
};

// The service's origin, the built-in key, the user's folder in the system's temporary folder,
// the system clock, the 512 MiB limit and the download agent.
UpdateDownloadSetup default_update_download_setup();

Expected<VerifiedUpdate, std::string> download_and_verify_update_blocking(
    const UpdateDownloadRequest& request, const UpdateDownloadSetup& setup);
Expected<VerifiedUpdate, std::string> download_and_verify_update_blocking(
    const UpdateDownloadRequest& request);

}  // namespace lf
