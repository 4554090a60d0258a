/*
 * Answers WebKit custom-scheme requests with a status, a content type, headers and a body, and
 * reads headers from the request. Bodies held in memory are wrapped in a stream and take the same
 * route as streamed ones.
 */
#include "platform/gtk/scheme_response.h"

#include <libsoup/soup.h>

#include <memory>

#include "platform/gtk/gobject_ptr.h"

namespace lf::platform::gtk {

std::optional<std::string> request_header(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (!headers) return std::nullopt;
  // The returned text belongs to the header table, so it is copied before being handed out.
  const char* value = soup_message_headers_get_one(headers, name);
  if (!value) return std::nullopt;
  return std::string(value);
}

void respond_stream(WebKitURISchemeRequest* request, int status, std::string_view content_type,
                    GInputStream* stream, gint64 length, const HeaderList& headers) {
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream, length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  // A string_view need not end in a null byte, which the C call below relies on; the copy provides
  // one.
  const std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    // Appending keeps repeated names as separate headers, where replacing would keep the last one.
    soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), soup_headers);  // takes them
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void respond(WebKitURISchemeRequest* request, int status, std::string_view content_type,
             std::string body, const HeaderList& headers) {
  // Read before the body is moved away below, which would leave its size unspecified.
  const auto length = static_cast<gint64>(body.size());
  // The string object itself lives on the heap because short strings keep their bytes inside the
  // object, so its address must stay fixed while GBytes points into it.
  auto owned = std::make_unique<std::string>(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      owned.get());
  // From here the GBytes free function owns the string and deletes it with the last reference.
  owned.release();
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The stream holds its own reference to the bytes, so this one can go.
  g_bytes_unref(bytes);
  respond_stream(request, status, content_type, stream.get(), length, headers);
}

}  // namespace lf::platform::gtk
