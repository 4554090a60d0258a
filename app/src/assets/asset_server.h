#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets/embedded_assets.h"
#include "platform/asset_source.h"

namespace lf {

using platform::ServedAsset;

// The embedded front-end file at a request path (the URL's path, without query or fragment),
// decompressed; "/" is "/index.html". Keys match exactly; none when there is no such key or
// its bytes do not decompress to the recorded size.
std::optional<ServedAsset> lookup_asset(std::span<const EmbeddedAsset> table,
                                        std::string_view path);
std::optional<ServedAsset> lookup_asset(std::string_view path);

// Content type of an embedded asset by its extension; text types carry "; charset=utf-8".
std::string_view embedded_content_type(std::string_view path);
// Content type of a local file served on the asset scheme, images, video and audio included.
// Text types name no charset: a local page's own declaration decides.
std::string_view local_file_content_type(std::string_view path);

// The absolute file path of an asset-scheme URL path ("/" followed by the path as
// encodeURIComponent encodes it). "+" stays "+". None for a malformed escape, an embedded NUL
// or a result that is not an absolute path.
std::optional<std::string> decode_asset_path(std::string_view url_path);

}  // namespace lf
