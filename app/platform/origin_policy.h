#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lf {

// Custom URL schemes of every webview.
inline constexpr std::string_view kAppScheme = "lf";       // the embedded assets; the pages' 'self'
inline constexpr std::string_view kAssetScheme = "asset";  // local files by absolute path
inline constexpr std::string_view kIpcScheme = "ipc";      // command calls

// The origin of our own pages, served on the app scheme.
inline constexpr std::string_view kAppOrigin = "lf://localhost";
// The request header through which our own top frames prove they got the launch secret.
inline constexpr std::string_view kLaunchSecretHeader = "X-Lumiframe-Launch-Secret";

// 128 random bits as 32 lower-case hex digits, new for every launch.
std::string make_launch_secret();

enum class IpcAccess { Allowed, Forbidden };

// Only POSTs from our own origin that carry this launch's secret reach a command. A missing
// header is passed as none; "null" (sandboxed frames) and foreign origins are forbidden.
IpcAccess ipc_access(std::string_view method, std::optional<std::string_view> origin,
                     std::optional<std::string_view> secret, std::string_view launch_secret);

// The Access-Control-Allow-Origin value for a local file request: our own origin only.
std::optional<std::string> asset_allow_origin(std::optional<std::string_view> origin);

// http:, https:, mailto: and tel: addresses (scheme compared without case): the only ones
// handed to the system's default handler from a page.
bool is_external_link(std::string_view url);

}  // namespace lf
