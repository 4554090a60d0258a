/*
 * Pins down, table by table, which addresses the web view may load, which go to an outside program
 * and which are refused. Requests are judged by address and user gesture, responses by address and
 * whether they fill the top frame. A web page can therefore pass the request check and still be
 * sent outside once its response arrives for the top frame.
 */
#include "platform/navigation_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lf {
namespace {

using enum NavigationVerdict;

TEST(NavigationPolicy, OwnPagesAreTheAppOriginExactly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"lf://localhost", true},
      {"lf://localhost/", true},
      {"lf://localhost/index.html?mode=screensaver", true},
      {"lf://localhost#top", true},
      {"lf://localhost.evil.example/", false},
      {"lf://localhost:8080/", false},
      {"lf://other/", false},
      {"https://localhost/", false},
      {"LF://localhost/", false},
      {"", false},
  };
  for (const auto& [uri, own] : cases)
    EXPECT_EQ(is_own_page(uri), own) << uri;
}

TEST(NavigationPolicy, RequestsInAnyFrame) {
  struct Case {
    std::string uri;
    bool gesture;
    NavigationVerdict verdict;
  };
  // The gesture decides only the mail and phone rows; the same `mailto:` address is refused
  // without one. It does not rescue `file:`, `javascript:` or `ftp:`.
  const std::vector<Case> cases = {
      {"lf://localhost/index.html", false, Follow},
      {"https://example.com/wallpaper", false, Follow},  // a web wallpaper's frame
      {"HTTP://example.com/", false, Follow},
      {"about:srcdoc", false, Follow},
      {"data:text/html,x", false, Follow},
      {"blob:lf://localhost/1234", false, Follow},
      {"mailto:help@example.com", true, OpenExternally},
      {"tel:+4930123", true, OpenExternally},
      {"mailto:help@example.com", false, Refuse},
      {"file:///etc/passwd", true, Refuse},
      {"asset://localhost/%2Fhome%2Fu%2Fpage.html", false, Follow},  // a local web wallpaper
      {"ipc://localhost/get_config", false, Refuse},
      {"javascript:alert(1)", true, Refuse},
      {"ftp://example.com/", true, Refuse},
      {"", false, Refuse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(navigation_request_verdict(c.uri, c.gesture), c.verdict) << c.uri;
}

TEST(NavigationPolicy, ResponsesOfTheTopFrameOnly) {
  struct Case {
    std::string uri;
    bool top;
    NavigationVerdict verdict;
  };
  // The same `asset:` page is followed in a child frame but refused on top, where it would replace
  // the app's own page.
  const std::vector<Case> cases = {
      {"lf://localhost/index.html", true, Follow},
      {"https://example.com/", false, Follow},
      {"https://example.com/", true, OpenExternally},
      {"http://127.0.0.1:8000/page", true, OpenExternally},
      {"data:text/html,x", true, Refuse},
      {"about:blank", true, Refuse},
      {"asset://localhost/%2Fhome%2Fu%2Fpage.html", true, Refuse},
      {"asset://localhost/%2Fhome%2Fu%2Fpage.html", false, Follow},
      {"lf://localhost.evil.example/", true, Refuse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(navigation_response_verdict(c.uri, c.top), c.verdict) << c.uri;
}

}  // namespace
}  // namespace lf
