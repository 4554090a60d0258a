#include "platform/gtk/asset_schemes.h"

#include <gio/gio.h>

#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/scheme_response.h"
#include "platform/origin_policy.h"

namespace lf::platform::gtk {
namespace {

constexpr std::string_view kPlainText = "text/plain; charset=utf-8";

// Without a charset WebKit reads pages as Latin-1 and mangles every non-ASCII text.
std::string with_utf8_charset(std::string content_type) {
  if (content_type == "text/html") content_type += "; charset=utf-8";
  return content_type;
}

std::string guess_content_type(const std::string& path) {
  GCharPtr type(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
  GCharPtr mime(type ? g_content_type_get_mime_type(type.get()) : nullptr);
  return mime ? mime.get() : "application/octet-stream";
}

void not_found(WebKitURISchemeRequest* request, const HeaderList& headers = {}) {
  respond(request, 404, kPlainText, "not found", headers);
}

}  // namespace

void serve_app_asset(WebKitURISchemeRequest* request, const AssetSource& assets) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  auto asset = assets.lookup ? assets.lookup(path) : std::nullopt;
  if (!asset) return not_found(request);
  HeaderList headers;
  // Our pages load their module scripts in CORS mode; only our own origin may read them.
  if (auto allowed = asset_allow_origin(request_header(request, "Origin"))) {
    headers.emplace_back("Access-Control-Allow-Origin", *allowed);
  }
  if (!assets.content_security_policy.empty()) {
    headers.emplace_back("Content-Security-Policy", assets.content_security_policy);
  }
  respond(request, 200, with_utf8_charset(std::move(asset->content_type)), std::move(asset->bytes),
          headers);
}

void serve_local_file(WebKitURISchemeRequest* request, const AssetSource& assets) {
  HeaderList headers;
  if (auto allowed = asset_allow_origin(request_header(request, "Origin"))) {
    headers.emplace_back("Access-Control-Allow-Origin", *allowed);
    headers.emplace_back("Vary", "Origin");
  }
  const std::string url_path = webkit_uri_scheme_request_get_path(request);
  auto path = assets.decode_asset_path ? assets.decode_asset_path(url_path) : std::nullopt;
  if (!path) return not_found(request, headers);

  GObjectPtr<GFile> file(g_file_new_for_path(path->c_str()));
  GObjectPtr<GFileInputStream> stream(g_file_read(file.get(), nullptr, nullptr));
  if (!stream) return not_found(request, headers);
  GObjectPtr<GFileInfo> info(g_file_input_stream_query_info(
      stream.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, nullptr));
  const gint64 size = info ? g_file_info_get_size(info.get()) : -1;
  respond_stream(request, 200, guess_content_type(*path), G_INPUT_STREAM(stream.get()), size,
                 headers);
}

}  // namespace lf::platform::gtk
