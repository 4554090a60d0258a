#pragma once

// The update check: the newest release of a channel from the maker's release feed, compared
// with the running version, and whether a signed manifest vouches for it and its installer.
// Nothing is kept between checks. Blocking; any thread, two checks may run at once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/command_replies.h"
#include "online/http_agent.h"
#include "update/ed25519.h"
#include "update/release_feed.h"
#include "util/expected.h"

namespace lf {

// Names an address that replaces every channel's feed: fetched as it is, once, without the
// cache buster and without the fallback host.
inline constexpr std::string_view kUpdateUrlOverrideVariable = "LUMIFRAME_UPDATE_URL";

enum class UpdateChannel { Stable, Beta };

// "beta" (trimmed, ASCII letters in any case) is the beta channel; anything else, none
// included, the stable one.
UpdateChannel update_channel_of(const std::optional<std::string>& channel);
std::string_view channel_name(UpdateChannel channel);

// What a check depends on besides the feed, injectable for tests.
struct UpdateCheckSetup {
  std::string origin;           // "https://" and the service host
  std::string fallback_origin;  // the same with "www." before the host
  std::function<std::optional<std::string>(std::string_view name)> environment;
  std::function<std::uint64_t()> unix_seconds;
  std::optional<Ed25519PublicKey> key;
};

// The service's origins, the process environment, the system clock and the built-in key.
UpdateCheckSetup default_update_check_setup();

// "https://www." and the rest of an "https://" origin; an address literal (a test build's
// loopback host) stays as it is.
std::string www_origin(std::string_view origin);

// Connect 8 s, every wait 15 s, redirects up to 5; each request is also bounded by 15 s in all.
AgentSettings update_check_agent_settings();

// The reply for a release read from the feed of the channel: a draft, or a pre-release on the
// stable channel, reads as no release. Default addresses are made on `origin`.
UpdateCheckResult update_check_result(const RemoteRelease& release, UpdateChannel channel,
                                      std::string_view origin,
                                      const std::optional<Ed25519PublicKey>& key);

// Fetches the channel's feed (or the override), falling back to the www. host's stable feed
// when the first fetch fails; the error is the first fetch's text.
Expected<UpdateCheckResult, std::string> check_for_update_blocking(
    const std::optional<std::string>& channel, const UpdateCheckSetup& setup);
Expected<UpdateCheckResult, std::string> check_for_update_blocking(
    const std::optional<std::string>& channel);

}  // namespace lf
