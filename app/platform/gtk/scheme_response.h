#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lf::platform::gtk {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A request header, none when absent.
std::optional<std::string> request_header(WebKitURISchemeRequest* request, const char* name);

// Answers a scheme request with these bytes. Main thread.
void respond(WebKitURISchemeRequest* request, int status, std::string_view content_type,
             std::string body, const HeaderList& headers = {});
// Answers with a stream of known length (-1 when unknown); takes its own reference.
void respond_stream(WebKitURISchemeRequest* request, int status, std::string_view content_type,
                    GInputStream* stream, gint64 length, const HeaderList& headers = {});

}  // namespace lf::platform::gtk
