/*
 * Gates what a page may reach: command calls are checked by method, origin and launch secret,
 * local file replies by origin, and outgoing links by scheme. The functions hold no state, so the
 * secret made at launch has to be kept by the caller and passed into ipc_access.
 */
#include "platform/origin_policy.h"

#include <cctype>
#include <system_error>

#include <openssl/crypto.h>

#include "util/constant_time.h"
#include "util/hex.h"
#include "util/random_bytes.h"

namespace lf {
namespace {

// An empty launch secret lets nothing through.
bool same_secret(std::string_view given, std::string_view expected) {
  return !expected.empty() && constant_time_equal(given, expected);
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
  // can hold for non-ASCII bytes.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string make_launch_secret() {
  // OPENSSL_die ends the process, so this function returns a secret or not at all.
  try {
    return lower_hex_text(random_bytes<16>());
  } catch (const std::system_error&) {
    // Without randomness no page could be trusted; this is not a state to run in.
    OPENSSL_die("RAND_bytes failed", __FILE__, __LINE__);
  }
}

IpcAccess ipc_access(std::string_view method, std::optional<std::string_view> origin,
                     std::optional<std::string_view> secret, std::string_view launch_secret) {
  if (method != "POST") return IpcAccess::Forbidden;
  // A missing header is refused before the optional is dereferenced.
  if (!origin || *origin != kAppOrigin) return IpcAccess::Forbidden;
  if (!secret || !same_secret(*secret, launch_secret)) return IpcAccess::Forbidden;
  return IpcAccess::Allowed;
}

std::optional<std::string> asset_allow_origin(std::optional<std::string_view> origin) {
  if (origin && *origin == kAppOrigin) return std::string(kAppOrigin);
  return std::nullopt;
}

bool is_external_link(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = lower_ascii(url.substr(0, colon));
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace lf
