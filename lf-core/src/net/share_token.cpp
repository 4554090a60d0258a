#include "net/share_token.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "util/hex.h"

namespace lf {

namespace {

void fill_random(std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t got = ::getrandom(bytes, count, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    bytes += got;
    count -= static_cast<std::size_t>(got);
  }
}

}  // namespace

std::string make_share_token() {
  std::array<std::uint8_t, kShareTokenDigits / 2> bytes{};
  fill_random(bytes.data(), bytes.size());
  std::string token;
  token.reserve(kShareTokenDigits);
  for (const std::uint8_t byte : bytes) {
    token += lower_hex_digit(byte >> 4);
    token += lower_hex_digit(byte);
  }
  return token;
}

bool tokens_equal(std::string_view candidate, std::string_view token) {
  if (candidate.size() != token.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < token.size(); ++i)
    difference |= static_cast<unsigned char>(candidate[i] ^ token[i]);
  return difference == 0;
}

bool path_names_token(std::string_view path, std::string_view prefix, std::string_view token) {
  return path.starts_with(prefix) && tokens_equal(path.substr(prefix.size()), token);
}

}  // namespace lf
