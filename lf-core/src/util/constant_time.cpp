/*
 * Compares sizes first, because CRYPTO_memcmp then reads expected.size() bytes from both buffers.
 */
#include "util/constant_time.h"

#include <openssl/crypto.h>

namespace lf {

bool constant_time_equal(std::string_view given, std::string_view expected) {
  return given.size() == expected.size() &&
         CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

}  // namespace lf
