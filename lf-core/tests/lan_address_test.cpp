#include "net/lan_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lf {
namespace {

sockaddr_in ipv4(const char* dotted) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  EXPECT_EQ(::inet_pton(AF_INET, dotted, &address.sin_addr), 1) << dotted;
  return address;
}

TEST(LanAddress, LoopbackAndOtherFamiliesFallBack) {
  struct Case {
    const char* address;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"192.168.1.23", "192.168.1.23"}, {"10.0.0.5", "10.0.0.5"}, {"127.0.0.1", "127.0.0.1"},
      {"127.8.9.10", "127.0.0.1"},      {"0.0.0.0", "0.0.0.0"},
  };
  for (const Case& c : cases) {
    const sockaddr_in address = ipv4(c.address);
    EXPECT_EQ(lan_ipv4_text(reinterpret_cast<const sockaddr*>(&address)), c.text) << c.address;
  }
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  EXPECT_EQ(lan_ipv4_text(reinterpret_cast<const sockaddr*>(&v6)), "127.0.0.1");
  EXPECT_EQ(lan_ipv4_text(nullptr), "127.0.0.1");
}

TEST(LanAddress, DiscoveryGivesADottedIpv4Address) {
  const std::string found = discover_lan_ipv4();
  in_addr parsed{};
  EXPECT_EQ(::inet_pton(AF_INET, found.c_str(), &parsed), 1) << found;
  // The result depends on the network of the machine, so only its form is checked. A loopback
  // answer must be the plain fallback, never something like 127.0.1.1.
  EXPECT_FALSE(found.starts_with("127.") && found != "127.0.0.1") << found;
}

}  // namespace
}  // namespace lf
