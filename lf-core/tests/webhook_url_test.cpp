/*
 * Runs check_webhook_url over one table of addresses, expecting either the split into host, port
 * and path or an exact error text. Rows that fail leave the address empty, as it is not compared.
 */
#include "net/webhook_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lf {
namespace {

constexpr std::string_view kNotHttp =
    "自定义灯效 Webhook 需使用局域网 http:// 地址（如 WLED http://192.168.1.50/json/state）";

// The last colon before the path splits off the port: "a:b:81" gives host "a:b", while the colon
// in "?x=1:2" stays in the path. A missing port means 80, "+81" reads as 81 and 0 is accepted, but
// a colon with no digits is an error. The scheme must be lower case.
TEST(CheckWebhookUrl, Table) {
  struct Case {
    std::string url;
    WebhookAddress address;
    std::string error;  // empty: the address
  };
  const std::vector<Case> cases = {
      {"http://10.0.0.2", {"10.0.0.2", 80, "/"}, ""},
      {"  http://192.168.1.50/json/state\n", {"192.168.1.50", 80, "/json/state"}, ""},
      {"http://wled.local:8080/json/state?x=1:2", {"wled.local", 8080, "/json/state?x=1:2"}, ""},
      {"http://host:+81", {"host", 81, "/"}, ""},
      {"http://host:0/", {"host", 0, "/"}, ""},
      {"http://host:65535/a/", {"host", 65535, "/a/"}, ""},
      {"http://[::1]:9000/x", {"[::1]", 9000, "/x"}, ""},
      {"http://a:b:81", {"a:b", 81, "/"}, ""},
      {"https://10.0.0.2/json", {}, std::string(kNotHttp)},
      {"HTTP://10.0.0.2/json", {}, std::string(kNotHttp)},
      {"10.0.0.2", {}, std::string(kNotHttp)},
      {"http:/", {}, std::string(kNotHttp)},
      {"", {}, std::string(kNotHttp)},
      {"http://host:99999", {}, "Webhook 端口无效"},
      {"http://host:", {}, "Webhook 端口无效"},
      {"http://host:+", {}, "Webhook 端口无效"},
      {"http://host:-1", {}, "Webhook 端口无效"},
      {"http://host:8o", {}, "Webhook 端口无效"},
      {"http://:80/json", {}, "Webhook 主机不能为空"},
      {"http://", {}, "Webhook 主机不能为空"},
      {"http:///json", {}, "Webhook 主机不能为空"},
  };
  for (const Case& c : cases) {
    auto address = check_webhook_url(c.url);
    if (c.error.empty()) {
      // ASSERT leaves the test here, so a failed result is not dereferenced below; the rows after
      // it are then not run.
      ASSERT_TRUE(address) << c.url << ": " << address.error();
      EXPECT_EQ(*address, c.address) << c.url;
    } else {
      ASSERT_FALSE(address) << c.url;
      EXPECT_EQ(address.error(), c.error) << c.url;
    }
  }
}

}  // namespace
}  // namespace lf
