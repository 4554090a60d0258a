/*
 * Judges navigations from the address text plus one flag and keeps no state. Both verdicts test
 * for an own page first, so the app scheme appears in no scheme list. An address that the request
 * verdict follows can still be sent outside or dropped by the response verdict.
 */
#include "platform/navigation_policy.h"

#include <string>

#include "platform/origin_policy.h"

namespace lf {
namespace {

std::string scheme_of(std::string_view uri) {
  const auto colon = uri.find(':');
  // An address without a colon gets an empty scheme, which matches no list, so the request verdict
  // refuses it.
  if (colon == std::string_view::npos) return {};
  std::string scheme(uri.substr(0, colon));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return scheme;
}

bool is_web_address(std::string_view uri) {
  const std::string scheme = scheme_of(uri);
  return scheme == "http" || scheme == "https";
}

}  // namespace

bool is_own_page(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return false;
  const std::string_view rest = uri.substr(kAppOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

NavigationVerdict navigation_request_verdict(std::string_view uri, bool user_gesture) {
  if (is_own_page(uri)) return NavigationVerdict::Follow;
  const std::string scheme = scheme_of(uri);
  if (scheme == "http" || scheme == "https" || scheme == "asset" || scheme == "about" ||
      scheme == "data" || scheme == "blob") {
    return NavigationVerdict::Follow;
  }
  if ((scheme == "mailto" || scheme == "tel") && user_gesture) {
    return NavigationVerdict::OpenExternally;
  }
  return NavigationVerdict::Refuse;
}

NavigationVerdict navigation_response_verdict(std::string_view uri, bool top_frame_document) {
  if (!top_frame_document || is_own_page(uri)) return NavigationVerdict::Follow;
  return is_web_address(uri) ? NavigationVerdict::OpenExternally : NavigationVerdict::Refuse;
}

}  // namespace lf
