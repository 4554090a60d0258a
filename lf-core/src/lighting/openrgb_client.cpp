/*
 * Talks to an OpenRGB server over one TCP connection to paint its controllers in a single colour.
 * The client names itself, asks for the controller count and reads that one reply. It then sends
 * the same LED data to each index below the capped count. Errors up to the count reply's header
 * end the call; later ones do not.
 */
#include "lighting/openrgb_client.h"

#include <algorithm>
#include <array>
#include <vector>

#include "net/tcp_connection.h"

namespace lf {

namespace {

constexpr std::string_view kMagic = "ORGB";
// The explicit length of 10 keeps the closing zero byte in the name; built from the bare literal,
// the view would stop after 9.
constexpr std::string_view kClientName{"Lumiframe\0", 10};
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kMaxReplyData = 4096;
constexpr std::uint16_t kLedCount = 64;

void append_u32(std::string& out, std::uint32_t value) {
  // Shifting byte by byte gives little-endian output whatever the machine's own order: 262 becomes
  // 06 01 00 00.
  for (int shift = 0; shift < 32; shift += 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

void append_u16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

std::uint32_t read_u32(std::string_view bytes) {
  std::uint32_t value = 0;
  // Runs from the highest byte down and needs at least four bytes. The unsigned cast stops a byte
  // above 127 from being sign-extended over the others.
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return value;
}

SteadyTime deadline_after(std::chrono::milliseconds timeout) {
  return std::chrono::steady_clock::now() + timeout;
}

// The controller count of the count reply; 0 when its data is short or does not arrive.
Expected<std::uint32_t, std::string> read_controller_count(TcpConnection& connection) {
  std::array<char, kHeaderSize> header{};
  // Header and data each get a fresh deadline, so a slow reply may take up to two timeouts.
  if (auto read = connection.read_exact(header, deadline_after(connection.io_timeout())); !read)
    return unexpected("读取 OpenRGB 响应头失败: " + read.error());
  const std::string_view head(header.data(), header.size());
  if (!head.starts_with(kMagic))
    return unexpected(std::string("服务端响应不是有效的 OpenRGB SDK 协议"));

  // The data length is the last header field, at offset 12. The cap bounds the allocation whatever
  // length the server announces; bytes beyond it stay unread, as nothing is read afterwards.
  const std::size_t wanted = std::min<std::size_t>(read_u32(head.substr(12)), kMaxReplyData);
  std::vector<char> data(wanted, 0);
  // A failed read may have filled part of the buffer; zeroing it makes the count 0 instead of a
  // number from half a field.
  if (!connection.read_exact(data, deadline_after(connection.io_timeout())))
    std::ranges::fill(data, 0);
  if (wanted < 4) return std::uint32_t{0};
  return read_u32(std::string_view(data.data(), 4));
}

}  // namespace

std::string openrgb_packet(std::uint32_t device, std::uint32_t packet_id, std::string_view data) {
  std::string packet(kMagic);
  append_u32(packet, device);
  append_u32(packet, packet_id);
  append_u32(packet, static_cast<std::uint32_t>(data.size()));
  packet.append(data);
  return packet;
}

std::string openrgb_update_leds(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // 4 bytes of size, 2 of LED count and 64 times 4 of colour make 262; the size field counts
  // itself.
  constexpr std::uint32_t kSize = 4 + 2 + 4 * kLedCount;
  std::string data;
  data.reserve(kSize);
  append_u32(data, kSize);
  append_u16(data, kLedCount);
  for (std::uint16_t led = 0; led < kLedCount; ++led) {
    data += static_cast<char>(red);
    data += static_cast<char>(green);
    data += static_cast<char>(blue);
    data += '\0';
  }
  return data;
}

Expected<std::uint32_t, std::string> sync_openrgb(std::string_view host, std::uint16_t port,
                                                  RgbColor color,
                                                  std::chrono::milliseconds timeout) {
  auto connection = connect_host(host, port, timeout);
  if (!connection) return unexpected(std::move(connection).error());
  // The name goes out before the query, and no reply to it is read: the first packet received is
  // taken as the count reply.
  if (auto sent = connection->write_all(openrgb_packet(0, kOpenRgbSetClientName, kClientName));
      !sent)
    return unexpected("发送 OpenRGB 握手失败: " + sent.error());
  if (auto sent = connection->write_all(openrgb_packet(0, kOpenRgbRequestControllerCount, {}));
      !sent)
    return unexpected("查询 OpenRGB 设备数量失败: " + sent.error());

  auto count = read_controller_count(*connection);
  if (!count) return unexpected(std::move(count).error());
  // A server reporting 40 controllers gets indices 0 to 31 painted, and 32 is returned.
  const std::uint32_t controllers = std::min(*count, kOpenRgbMaxControllers);
  // The data names no controller, so it is built once; the index goes into each packet's header.
  const std::string leds = openrgb_update_leds(color.red, color.green, color.blue);
  for (std::uint32_t index = 0; index < controllers; ++index) {
    // Write failures are ignored: the reply counts every controller addressed.
    (void)connection->write_all(openrgb_packet(index, kOpenRgbUpdateLeds, leds));
  }
  return controllers;
}

}  // namespace lf
