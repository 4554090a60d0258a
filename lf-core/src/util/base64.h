#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace lf {

enum class Base64Alphabet : std::uint8_t {
  Standard,  // "+" and "/" (RFC 4648 section 4)
  UrlSafe,   // "-" and "_" (RFC 4648 section 5)
};

enum class Base64Padding : std::uint8_t {
  Required,  // the text is whole groups of four characters, "=" filling the last one
  Refused,   // no "=" at all; the last group may be two or three characters
};

// Strict decoding: no white space or other characters outside the alphabet, padding exactly as
// asked, and the unused low bits of the last character zero, so that every byte string has one
// accepted text. The error is the decoder's own (English) description.
Expected<std::string, std::string> base64_decode(std::string_view text, Base64Alphabet alphabet,
                                                 Base64Padding padding);

}  // namespace lf
