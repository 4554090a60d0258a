/*
 * Finds embedded front-end files and names content types for them and for local files.
 * lookup_asset maps the request path to a table key, decompresses the entry and labels it by its
 * extension. Both content type functions share one extension table and differ only in the column
 * they read. decode_asset_path stands apart: it turns the URL path of a local file request into a
 * file path without touching the file system.
 */
#include "assets/asset_server.h"

#include "platform/percent_encoding.h"
#include "util/ascii.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace lf {
namespace {

// One row per extension, with two types because embedded text is served with a charset and local
// text without one.
struct ContentType {
  std::string_view extension;
  std::string_view embedded;  // as served from the asset table
  std::string_view local;     // as served from a local file
};

// Extensions are lower case and have no dot, as lower_extension returns them. Keep the array size
// equal to the number of rows: a larger size would add blank rows, and their empty extension would
// match paths that have none.
constexpr std::array<ContentType, 41> kContentTypes = {{
    {"html", "text/html; charset=utf-8", "text/html"},
    {"htm", "text/html; charset=utf-8", "text/html"},
    {"js", "text/javascript; charset=utf-8", "text/javascript"},
    {"mjs", "text/javascript; charset=utf-8", "text/javascript"},
    {"css", "text/css; charset=utf-8", "text/css"},
    {"json", "application/json", "application/json"},
    {"map", "application/json", "application/json"},
    {"webmanifest", "application/manifest+json", "application/manifest+json"},
    {"txt", "text/plain; charset=utf-8", "text/plain"},
    {"xml", "application/xml", "application/xml"},
    {"wasm", "application/wasm", "application/wasm"},
    {"svg", "image/svg+xml", "image/svg+xml"},
    {"png", "image/png", "image/png"},
    {"jpg", "image/jpeg", "image/jpeg"},
    {"jpeg", "image/jpeg", "image/jpeg"},
    {"webp", "image/webp", "image/webp"},
    {"gif", "image/gif", "image/gif"},
    {"ico", "image/x-icon", "image/x-icon"},
    {"bmp", "image/bmp", "image/bmp"},
    {"avif", "image/avif", "image/avif"},
    {"tif", "image/tiff", "image/tiff"},
    {"tiff", "image/tiff", "image/tiff"},
    {"woff", "font/woff", "font/woff"},
    {"woff2", "font/woff2", "font/woff2"},
    {"ttf", "font/ttf", "font/ttf"},
    {"otf", "font/otf", "font/otf"},
    {"mp4", "video/mp4", "video/mp4"},
    {"m4v", "video/mp4", "video/mp4"},
    {"webm", "video/webm", "video/webm"},
    {"mov", "video/quicktime", "video/quicktime"},
    {"mkv", "video/x-matroska", "video/x-matroska"},
    {"avi", "video/x-msvideo", "video/x-msvideo"},
    {"ogv", "video/ogg", "video/ogg"},
    {"mp3", "audio/mpeg", "audio/mpeg"},
    {"m4a", "audio/mp4", "audio/mp4"},
    {"aac", "audio/aac", "audio/aac"},
    {"wav", "audio/wav", "audio/wav"},
    {"ogg", "audio/ogg", "audio/ogg"},
    {"oga", "audio/ogg", "audio/ogg"},
    {"opus", "audio/ogg", "audio/ogg"},
    {"flac", "audio/flac", "audio/flac"},
}};

constexpr std::string_view kUnknownType = "application/octet-stream";

// The lower-cased extension of the last path segment; empty when it has none.
std::string lower_extension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // Cutting to the last segment first keeps a dot in a folder name from counting: "/a.b/readme"
  // has no extension, while "/a/Photo.JPG" gives "jpg".
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), to_ascii_lower);
  return extension;
}

const ContentType* find_content_type(std::string_view path) {
  const std::string extension = lower_extension(path);
  const auto found =
      std::find_if(kContentTypes.begin(), kContentTypes.end(),
                   [&](const ContentType& type) { return type.extension == extension; });
  // The pointer refers to the constant table, so it stays valid for the whole run; null means the
  // extension is unknown.
  return found == kContentTypes.end() ? nullptr : &*found;
}

std::optional<std::string> brotli_decompress(std::string_view compressed, std::size_t plain_size) {
  std::string plain(plain_size, '\0');
  // Passed in as the room available and set by the decoder to the number of bytes written. A
  // stream longer than plain_size makes the decoder fail for lack of room, and a shorter one is
  // caught by the size comparison below.
  std::size_t decoded_size = plain.size();
  const auto result = BrotliDecoderDecompress(
      compressed.size(), reinterpret_cast<const std::uint8_t*>(compressed.data()), &decoded_size,
      reinterpret_cast<std::uint8_t*>(plain.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != plain_size) return std::nullopt;
  return plain;
}

}  // namespace

std::optional<ServedAsset> lookup_asset(std::span<const EmbeddedAsset> table,
                                        std::string_view path) {
  // Only the bare "/" is mapped; a folder path such as "/docs/" is looked up as it stands.
  const std::string_view key = path == "/" ? std::string_view("/index.html") : path;
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&](const EmbeddedAsset& asset) { return asset.key == key; });
  if (found == table.end()) return std::nullopt;
  auto plain = brotli_decompress(found->brotli, found->plain_size);
  if (!plain) return std::nullopt;
  // The type comes from the key, not the path: "/" has no extension and would be labelled
  // application/octet-stream instead of HTML.
  return ServedAsset{.content_type = std::string(embedded_content_type(key)),
                     .bytes = std::move(*plain)};
}

std::optional<ServedAsset> lookup_asset(std::string_view path) {
  return lookup_asset(embedded_assets(), path);
}

std::string_view embedded_content_type(std::string_view path) {
  const ContentType* type = find_content_type(path);
  return type ? type->embedded : kUnknownType;
}

std::string_view local_file_content_type(std::string_view path) {
  const ContentType* type = find_content_type(path);
  return type ? type->local : kUnknownType;
}

std::optional<std::string> decode_asset_path(std::string_view url_path) {
  // Removes just the URL's own leading slash, before decoding, so that the file path's slash
  // survives: "/%2Fhome%2Fa.png" becomes "%2Fhome%2Fa.png" and then "/home/a.png".
  if (url_path.starts_with('/')) url_path.remove_prefix(1);
  auto path = percent_decode(url_path);
  // "/home/a.png" fails here: with its only leading slash removed, it decodes to the relative
  // "home/a.png".
  if (!path || !path->starts_with('/')) return std::nullopt;
  return path;
}

}  // namespace lf
