/*
 * Reduces a release's version text to three numbers that can be compared. parse_version narrows a
 * view of the caller's text step by step, then hands each piece to version_piece, which turns bad
 * input into 0 instead of an error.
 */
#include "update/release_version.h"

#include <array>
#include <charconv>

#include "util/unicode_text.h"

namespace lf {
namespace {

std::uint64_t version_piece(std::string_view piece) {
  piece = trim_unicode_white_space(piece);
  if (piece.starts_with('+')) piece.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // from_chars stops at the first character that is not a digit, so without the test of `end` a
  // piece such as "3rc" would read as 3 instead of 0.
  if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) return 0;
  return value;
}

}  // namespace

std::string_view trim_version_prefix(std::string_view text) {
  while (text.starts_with('v') || text.starts_with('V'))
    text.remove_prefix(1);
  return text;
}

VersionTriple parse_version(std::string_view text) {
  text = trim_version_prefix(trim_unicode_white_space(text));
  // Cutting before the split makes "v1.2.3-beta.1" read as 1, 2, 3, equal to the triple of
  // "1.2.3".
  text = text.substr(0, text.find_first_of("-+"));
  std::array<std::uint64_t, 3> pieces{};
  for (std::uint64_t& piece : pieces) {
    const std::size_t dot = text.find('.');
    piece = version_piece(text.substr(0, dot));
    // Pieces not reached keep their 0, so "1.2" gives 1, 2, 0; a fourth piece is never looked at.
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return {pieces[0], pieces[1], pieces[2]};
}

}  // namespace lf
