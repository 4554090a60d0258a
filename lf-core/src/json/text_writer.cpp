/*
 * Turns values into JSON text appended to a caller's string, either compact or pretty with two
 * spaces per level. Each value passes through before_value(), which uses the per-depth first_
 * flags and after_key_ to decide on a comma and a line break before the text goes out. Containers
 * nest by open() and close() moving depth_, and a key() must be followed by its value. An array
 * can also be produced as separate runs, each by its own writer from run_writer(), and then joined
 * in order by append_runs().
 */
#include "json/text_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "util/hex.h"
#include "util/parallel_pieces.h"
#include "util/utf8.h"

namespace lf::json {

namespace {

template <class F>
void append_floating(std::string& out, F value) {
  // JSON has no spelling for NaN or infinity, so both become null.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[64];
  const F magnitude = std::fabs(value);
  // Zero and magnitudes from 1e-5 up to but not including 1e16 are forced into fixed notation;
  // otherwise to_chars picks the shorter form, so 1e16 gives 1e+16.
  const bool plain = magnitude == 0 || (magnitude >= F(1e-5) && magnitude < F(1e16));
  const auto result =
      plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  out += text;
  // Keeps a whole number recognisable as floating point: 1 comes out as 1.0, and negative zero as
  // -0.0.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

template <class I>
void append_integer(std::string& out, I value) {
  // The longest 64-bit values, signed or unsigned, take 20 characters, so the conversion cannot
  // run out of room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

bool needs_escape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

// Whether any of eight bytes is a control character, a quote, a backslash or not ASCII: the
// bytewise path only has to look at words where this holds.
bool word_needs_care(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  // The XOR below turns a matching byte into zero, which this detects. Borrows may mark a
  // neighbouring byte too, but only when a real match sits below it, so the yes or no answer stays
  // exact.
  const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  // A byte such as 0x1F wraps to 0xFF when 0x20 is subtracted, setting its high bit, while a space
  // becomes 0 and does not.
  const std::uint64_t below_space = (word - 0x20 * kOnes) & ~word & kHigh;
  return ((word & kHigh) | below_space | has_zero(word ^ ('"' * kOnes)) |
          has_zero(word ^ ('\\' * kOnes))) != 0;
}

}  // namespace

void append_float(std::string& out, float value) {
  append_floating(out, value);
}
void append_double(std::string& out, double value) {
  append_floating(out, value);
}

// Bytes that need no change are not copied one by one: run marks where the uncopied stretch
// starts, and flush appends it just before a replacement and at the end.
void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  auto* end = p + text.size();
  auto* run = p;
  auto flush = [&](const unsigned char* upto) {
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(upto - run));
  };
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      if (!word_needs_care(word)) {
        p += 8;
        continue;
      }
    }
    const unsigned char c = *p;
    if (c < 0x80 && !needs_escape(c)) {
      ++p;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t n = utf8_sequence_length(p, end);
      if (n != 0) {
        p += n;
        continue;
      }
      flush(p);
      out += "\xEF\xBF\xBD";
      // Only one byte is dropped per replacement character, so scanning resumes at the very next
      // byte, which may begin a valid sequence.
      run = ++p;
      continue;
    }
    flush(p);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Only control characters without a short escape get here, so the first two hex digits are
        // always 00; byte 0x1F ends in 1f.
        out += "\\u00";
        out += lower_hex_digit(c >> 4);
        out += lower_hex_digit(c);
    }
    run = ++p;
  }
  flush(p);
  out += '"';
}

// Starts at depth 1, as if inside an array already opened elsewhere, so elements get their
// separators without a bracket being written.
TextWriter::TextWriter(std::string& out, Layout layout, int indent, bool first_in_array)
    : out_(out), layout_(layout), base_indent_(indent), depth_(1), piece_threads_(1) {
  first_[1] = first_in_array;
}

std::size_t TextWriter::piece_threads() const {
  return piece_threads_ != 0 ? piece_threads_ : piece_thread_limit();
}

TextWriter TextWriter::run_writer(std::string& out, bool first) const {
  // The new writer already counts one level itself, hence the minus one: at base 0 and depth 3 it
  // gets base 2, and its elements indent at level 3 as they would here.
  return TextWriter(out, layout_, base_indent_ + depth_ - 1, first);
}

void TextWriter::append_runs(const std::vector<Run>& runs) {
  std::size_t size = out_.size();
  for (const Run& run : runs)
    size += run.text.size();
  out_.reserve(size);
  for (const Run& run : runs) {
    out_ += run.text;
    // An empty run wrote no element, so it must not make the next one take a comma or close()
    // treat the array as filled.
    if (!run.text.empty()) first_[static_cast<std::size_t>(depth_)] = false;
    if (run.error) fail(*run.error);
  }
}

void TextWriter::newline_and_indent(int level) {
  out_ += '\n';
  out_.append(static_cast<std::size_t>(2 * (base_indent_ + level)), ' ');
}

void TextWriter::before_value() {
  // key() has already written the comma, the line break and the colon, so a member's value follows
  // directly.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (depth_ == 0) return;
  bool& first = first_[static_cast<std::size_t>(depth_)];
  if (!first) out_ += ',';
  first = false;
  if (layout_ == Layout::Pretty) newline_and_indent(depth_);
}

void TextWriter::open(char bracket) {
  before_value();
  out_ += bracket;
  ++depth_;
  first_[static_cast<std::size_t>(depth_)] = true;
}

void TextWriter::close(char bracket) {
  // Read before depth_ drops, since the flag belongs to the container being closed; an empty one
  // stays on one line, as [] or {}.
  const bool empty = first_[static_cast<std::size_t>(depth_)];
  --depth_;
  if (!empty && layout_ == Layout::Pretty) newline_and_indent(depth_);
  out_ += bracket;
}

void TextWriter::key(std::string_view key) {
  bool& first = first_[static_cast<std::size_t>(depth_)];
  if (!first) out_ += ',';
  first = false;
  if (layout_ == Layout::Pretty) newline_and_indent(depth_);
  append_quoted(out_, key);
  out_ += layout_ == Layout::Pretty ? ": " : ":";
  after_key_ = true;
}

void TextWriter::write_null() {
  before_value();
  out_ += "null";
}

void TextWriter::write_bool(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void TextWriter::write_unsigned(std::uint64_t value) {
  before_value();
  append_integer(out_, value);
}

void TextWriter::write_signed(std::int64_t value) {
  before_value();
  append_integer(out_, value);
}

void TextWriter::write_float(float value) {
  before_value();
  append_float(out_, value);
}

void TextWriter::write_double(double value) {
  before_value();
  append_double(out_, value);
}

void TextWriter::write_string(std::string_view text) {
  before_value();
  append_quoted(out_, text);
}

}  // namespace lf::json
