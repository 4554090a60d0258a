#include "net/share_token.h"

#include "util/hex.h"
#include "util/random_bytes.h"

namespace lf {

std::string make_share_token() {
  return lower_hex_text(random_bytes<kShareTokenDigits / 2>());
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
