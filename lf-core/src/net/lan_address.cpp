/*
 * Finds the local IPv4 address by connecting a UDP socket towards a few targets and asking the
 * system which source address it chose. Each failure falls back to the loopback address, so
 * callers always get usable text.
 */
#include "net/lan_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>

#include "util/unique_fd.h"

namespace lf {

namespace {

// Routes to try: a typical home router, then a public resolver.
constexpr std::array<std::string_view, 2> kProbeTargets{"192.168.1.1", "1.1.1.1"};
constexpr std::uint16_t kProbePort = 80;

bool connect_datagram(int fd, std::string_view target) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kProbePort);
  // The copy supplies the terminating NUL that inet_pton needs and a string_view does not promise.
  if (::inet_pton(AF_INET, std::string(target).c_str(), &address.sin_addr) != 1) return false;
  return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

std::string lan_ipv4_text(const sockaddr* address) {
  if (address == nullptr || address->sa_family != AF_INET) return std::string(kLoopbackAddress);
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
  const std::uint32_t host_order = ntohl(ipv4->sin_addr.s_addr);
  if ((host_order >> 24) == 127) return std::string(kLoopbackAddress);
  std::array<char, INET_ADDRSTRLEN> text{};
  if (::inet_ntop(AF_INET, &ipv4->sin_addr, text.data(), text.size()) == nullptr)
    return std::string(kLoopbackAddress);
  return text.data();
}

std::string discover_lan_ipv4() {
  // UniqueFd owns the socket across all the early returns.
  UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return std::string(kLoopbackAddress);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
    return std::string(kLoopbackAddress);
  bool connected = false;
  for (const std::string_view target : kProbeTargets) {
    // The assignment is intended. Success means a route exists, not that the target answers.
    if ((connected = connect_datagram(fd.get(), target))) break;
  }
  if (!connected) return std::string(kLoopbackAddress);
  // Large enough for an address of any family; length goes in as the capacity.
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
    return std::string(kLoopbackAddress);
  return lan_ipv4_text(reinterpret_cast<const sockaddr*>(&local));
}

}  // namespace lf
