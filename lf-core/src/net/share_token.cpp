/*
 * Makes share tokens from random bytes, two hex digits to a byte, and matches request paths
 * against them.
 */
#include "net/share_token.h"

#include "util/constant_time.h"
#include "util/hex.h"
#include "util/random_bytes.h"

namespace lf {

std::string make_share_token() {
  return lower_hex_text(random_bytes<kShareTokenDigits / 2>());
}

bool path_names_token(std::string_view path, std::string_view prefix, std::string_view token) {
  // The prefix test comes first, as substr() throws when the path is shorter than the prefix.
  return path.starts_with(prefix) && constant_time_equal(path.substr(prefix.size()), token);
}

}  // namespace lf
