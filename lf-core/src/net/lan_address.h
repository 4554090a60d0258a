#pragma once

#include <string>
#include <string_view>

struct sockaddr;

namespace lf {

inline constexpr std::string_view kLoopbackAddress = "127.0.0.1";

// This computer's IPv4 address on the local network: the source address the system would
// use for a route outward (found with a connected UDP socket, which sends nothing), or
// 127.0.0.1 when there is none.
std::string discover_lan_ipv4();

// The dotted form of an IPv4 address outside 127.0.0.0/8; 127.0.0.1 for anything else.
std::string lan_ipv4_text(const sockaddr* address);

}  // namespace lf
