/*
 * Fills a span with random bytes from OpenSSL and turns a refusal into an exception.
 */
#include "util/random_bytes.h"

#include <algorithm>
#include <climits>
#include <string>
#include <system_error>

#include <openssl/err.h>
#include <openssl/rand.h>

namespace lf {

void fill_random_bytes(std::span<std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // RAND_bytes takes its length as an int, so a longer span is filled in pieces.
    const std::size_t count = std::min<std::size_t>(bytes.size(), INT_MAX);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
      char reason[256];
      ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
      throw std::system_error(std::make_error_code(std::errc::io_error),
                              std::string("RAND_bytes: ") + reason);
    }
    bytes = bytes.subspan(count);
  }
}

}  // namespace lf
