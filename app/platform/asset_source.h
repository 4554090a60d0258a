#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lf::platform {

// One file of the app scheme as it is served.
struct ServedAsset {
  std::string content_type;  // e.g. "text/html; charset=utf-8"
  std::string bytes;
};

// What the window system serves on its schemes; handed over by start-up from the application
// context. The functions are called on the main thread.
struct AssetSource {
  // App scheme: request path ("/index.html") to the asset, none when there is no such asset.
  std::function<std::optional<ServedAsset>(std::string_view path)> lookup;
  // Sent with every page of the app scheme; empty sends no policy header.
  std::string content_security_policy;
  // Asset scheme: request path (still percent-encoded, leading "/") to the absolute file path,
  // none when it does not decode to one.
  std::function<std::optional<std::string>(std::string_view path)> decode_asset_path;
};

}  // namespace lf::platform
