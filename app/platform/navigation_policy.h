#pragma once

#include <cstdint>
#include <string_view>

namespace lf {

// Our windows stay on our own pages. Navigations are judged twice: when asked for (any frame,
// since the webview does not say which) and when the response for the top frame's document
// arrives.
enum class NavigationVerdict : std::uint8_t {
  Follow,          // let the load go on
  Refuse,          // drop it; the page shown stays
  OpenExternally,  // drop it and hand the address to the system's handler
};

// Whether the address is a page of the app origin ("lf://localhost" exactly, then a path,
// query or fragment).
bool is_own_page(std::string_view uri);

// A navigation about to start in some frame. Our pages and what the frames of web wallpapers
// load (http, https, local pages on the asset scheme, about, data, blob) go on and are judged
// again at the top-frame response;
// a mail or phone link the user clicked opens with the system's handler; the rest is refused.
NavigationVerdict navigation_request_verdict(std::string_view uri, bool user_gesture);

// The response to a load. Only a top-frame document away from our pages is stopped: a web
// address goes to the system's handler instead, anything else is dropped.
NavigationVerdict navigation_response_verdict(std::string_view uri, bool top_frame_document);

}  // namespace lf
