/*
 * Reads JSON text in a forward pass, with p_ moving over the text and the value asked for written
 * straight to its target. The reader peeks at the next kind and calls the matching read; for a
 * container it calls begin, then a step before each member until End. A step that fails leaves its
 * error for take_error. depth_ and first_ hold the nesting level and whether each open container
 * still awaits its first member, so a begin has to be followed by steps to the end. Fast paths
 * serve neatly laid out input and hand anything else to the general code.
 */
#include "json/text_source.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json/number_text.h"
#include "util/ascii.h"
#include "util/hex.h"
#include "util/utf8.h"

namespace lf::json {

namespace {

// Scanning a block of bytes at a time: each function gives marks for the bytes of the block
// at p that stop a scan, and first_marked the offset of the first of them.
#if defined(__SSE2__)

constexpr std::ptrdiff_t kBlock = 16;

__m128i load_block(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One bit for each byte, the lowest for the first byte. The inversion also sets the bits above the
// 16 of the block, and the mask clears them, so a block of pure whitespace gives 0.
unsigned non_whitespace_marks(const char* p) {
  const __m128i block = load_block(p);
  const __m128i space = _mm_cmpeq_epi8(block, _mm_set1_epi8(' '));
  const __m128i newline = _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'));
  const __m128i tab = _mm_cmpeq_epi8(block, _mm_set1_epi8('\t'));
  const __m128i carriage_return = _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'));
  const __m128i any =
      _mm_or_si128(_mm_or_si128(space, newline), _mm_or_si128(tab, carriage_return));
  return ~static_cast<unsigned>(_mm_movemask_epi8(any)) & 0xFFFFu;
}

// The quote, the backslash, control characters and anything outside ASCII (checked as UTF-8
// on its own): bytes a plain run of string text cannot hold as they are.
unsigned special_string_marks(const char* p) {
  const __m128i block = load_block(p);
  const __m128i quote = _mm_cmpeq_epi8(block, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'));
  // A signed compare: bytes from 0x80 up are negative, so they count as below 0x20 too.
  const __m128i low = _mm_cmplt_epi8(block, _mm_set1_epi8(0x20));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), low)));
}

// The marks must not be 0, which has no first mark; callers test that first.
std::size_t first_marked(unsigned marks) {
  return static_cast<std::size_t>(std::countr_zero(marks));
}

// How many of the block's bytes at p are spaces before the first other byte (all for none).
std::size_t leading_spaces(const char* p) {
  const __m128i spaces = _mm_cmpeq_epi8(load_block(p), _mm_set1_epi8(' '));
  return static_cast<std::size_t>(
      std::countr_one(static_cast<unsigned>(_mm_movemask_epi8(spaces))));
}

#else

// Eight bytes in an ordinary integer do the work of the vector. A mark is the high bit of its
// byte, and multiplying kEachByte by a character repeats it in all eight bytes.
constexpr std::ptrdiff_t kBlock = 8;
constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

std::uint64_t load_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of each zero byte, without carries between bytes.
std::uint64_t zero_bytes(std::uint64_t word) {
  // Adding 0x7F to the low seven bits sets the high bit unless they are all 0, and or-ing the word
  // brings in the byte's own high bit. So 0x00 gives 0x7F and is marked after the inversion, while
  // 0x01 gives 0x80 and 0x80 gives 0xFF, and neither is.
  constexpr std::uint64_t kLowBits = ~kHighBits;
  return ~(((word & kLowBits) + kLowBits) | word) & kHighBits;
}

// The high bit of each byte that is not whitespace.
std::uint64_t non_whitespace_marks(const char* p) {
  const std::uint64_t word = load_word(p);
  const std::uint64_t whitespace =
      zero_bytes(word ^ (kEachByte * ' ')) | zero_bytes(word ^ (kEachByte * '\n')) |
      zero_bytes(word ^ (kEachByte * '\t')) | zero_bytes(word ^ (kEachByte * '\r'));
  return ~whitespace & kHighBits;
}

std::uint64_t special_string_marks(const char* p) {
  const std::uint64_t word = load_word(p);
  const std::uint64_t quote = zero_bytes(word ^ (kEachByte * '"'));
  const std::uint64_t backslash = zero_bytes(word ^ (kEachByte * '\\'));
  // Exact up to the first byte below 0x20, which is all first_marked looks at.
  const std::uint64_t control = (word - kEachByte * 0x20) & ~word & kHighBits;
  return quote | backslash | control | (word & kHighBits);
}

// The first byte in memory is the lowest of the word on a little-endian machine and the highest on
// a big-endian one. With no marks the count is 64, which gives 8, a whole block; leading_spaces
// relies on that.
std::size_t first_marked(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  }
}

std::size_t leading_spaces(const char* p) {
  return first_marked(~zero_bytes(load_word(p) ^ (kEachByte * ' ')) & kHighBits);
}

#endif

bool same_bytes(const char* a, std::string_view b) {
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

template <class Word>
Word load_bytes(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The n bytes at a and at b are the same; a word at a time, the last word overlapping.
[[gnu::always_inline]] inline bool same_short_bytes(const char* a, const char* b, std::size_t n) {
  using std::uint32_t;
  using std::uint64_t;
  if (n >= 8) {
    // For 11 bytes the loop compares bytes 0 to 7 and the last load bytes 3 to 10; for exactly 8
    // the loop does not run.
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (load_bytes<uint64_t>(a + i) != load_bytes<uint64_t>(b + i)) return false;
    }
    return load_bytes<uint64_t>(a + n - 8) == load_bytes<uint64_t>(b + n - 8);
  }
  // The two loads overlap in the middle: for 6 bytes, 0 to 3 and 2 to 5.
  if (n >= 4) {
    return load_bytes<uint32_t>(a) == load_bytes<uint32_t>(b) &&
           load_bytes<uint32_t>(a + n - 4) == load_bytes<uint32_t>(b + n - 4);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

template <class T>
struct ExactDecimal {
  T value;
  const char* end;
};

// A plain decimal (no exponent) at p with few enough digits that the digits and the power of
// ten are both exact in T: then one division rounds correctly, as from_chars does (Clinger's
// fast path). None for any other number and for malformed text, which the full scan handles.
template <class T>
std::optional<ExactDecimal<T>> exact_decimal(const char* p, const char* end) {
#if FLT_EVAL_METHOD == 0
  // Every integer of 7 digits lies below 2^24 and every one of 15 digits below 2^53, so the digits
  // are exact in T. The count includes leading zeros, so 0.1234567 is 8 digits and goes to the
  // full scan as a float.
  constexpr int kMaxDigits = std::is_same_v<T, float> ? 7 : 15;
  static constexpr std::array<T, 16> kPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (p >= end || !is_ascii_digit(*p)) return std::nullopt;
  const bool leading_zero = *p == '0';
  // Every digit is taken in; too many for T are refused after the run (the sum may wrap then).
  std::uint64_t digits = 0;
  const char* const integer_start = p;
  for (; p < end && is_ascii_digit(*p); ++p)
    digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
  std::ptrdiff_t count = p - integer_start;
  // JSON allows no leading zero; the full scan reports it.
  if (leading_zero && count > 1) return std::nullopt;
  std::ptrdiff_t fraction = 0;
  if (p < end && *p == '.') {
    ++p;
    const char* const fraction_start = p;
    for (; p < end && is_ascii_digit(*p); ++p)
      digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    fraction = p - fraction_start;
    if (fraction == 0) return std::nullopt;
    count += fraction;
  }
  if (count > kMaxDigits) return std::nullopt;
  if (p < end && (*p == '.' || *p == 'e' || *p == 'E')) return std::nullopt;
  // 12.5 arrives as digits 125 and fraction 1, hence 125 / 10. The sign comes last, so -0 keeps
  // its sign.
  T value = static_cast<T>(digits);
  if (fraction > 0) value /= kPowers[static_cast<std::size_t>(fraction)];
  return ExactDecimal<T>{negative ? -value : value, p};
#else
  (void)p;
  (void)end;
  return std::nullopt;
#endif
}

}  // namespace

void TextSource::skip_whitespace_run() {
  // Text we wrote: a newline and the indentation, or one space, before the next token.
  if (end_ - p_ > kBlock) {
    // More than a block must be left, since q may start one byte on and leading_spaces reads a
    // whole block from it.
    const char* q = p_ + (*p_ == '\n' ? 1 : 0);
    const std::size_t spaces = leading_spaces(q);
    // `spaces` can be a full block, so q[spaces] may lie at the end of the text; that is tested
    // first. Any byte up to the space, such as a tab, sends the run to the loops below, with p_
    // still at its start.
    if (static_cast<std::size_t>(end_ - q) > spaces &&
        static_cast<unsigned char>(q[spaces]) > ' ') {
      p_ = q + spaces;
      return;
    }
  }
  while (end_ - p_ >= kBlock) {
    if (const auto marks = non_whitespace_marks(p_)) {
      p_ += first_marked(marks);
      return;
    }
    p_ += kBlock;
  }
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\t' || *p_ == '\r'))
    ++p_;
}

JsonError TextSource::error_at(const char* at, std::string message) const {
  std::size_t line = 1;
  const char* line_start = begin_;
  for (const char* c = begin_; c < at; ++c) {
    if (*c == '\n') {
      ++line;
      line_start = c + 1;
    }
  }
  return JsonError{std::move(message), line, static_cast<std::size_t>(at - line_start) + 1};
}

JsonError TextSource::unexpected_end_or_char(std::string_view what) const {
  if (p_ >= end_) return error_here("EOF while parsing " + std::string(what));
  return error_here("expected " + std::string(what));
}

// Compares just the literal's own bytes: in nullx the x is left for the next step, or finish, to
// refuse.
Status TextSource::expect_literal(std::string_view literal) {
  const auto left = static_cast<std::size_t>(end_ - p_);
  if (left < literal.size() || !same_bytes(p_, literal)) {
    // Text that stops inside the literal, such as tru, is an early end and not a wrong word.
    if (left < literal.size() && same_bytes(p_, literal.substr(0, left))) {
      p_ = end_;
      return unexpected(error_here("EOF while parsing a value"));
    }
    return unexpected(error_here("expected ident"));
  }
  p_ += literal.size();
  return {};
}

Status TextSource::read_null() {
  if (peek() != Kind::Null) return unexpected(invalid_type("null"));
  return expect_literal("null");
}

Status TextSource::read_bool_into(bool& out, std::string_view expected) {
  if (peek() != Kind::Bool) return unexpected(invalid_type(expected));
  // With five bytes left either word can be compared without passing the end. A true that closes
  // the text has four and takes the way below, as does a misspelt word, which expect_literal
  // reports.
  if (end_ - p_ >= 5) {
    if (same_short_bytes(p_, "true", 4)) {
      p_ += 4;
      out = true;
      return {};
    }
    if (same_short_bytes(p_, "false", 5)) {
      p_ += 5;
      out = false;
      return {};
    }
  }
  const bool value = *p_ == 't';
  LF_TRY(expect_literal(value ? std::string_view("true") : std::string_view("false")));
  out = value;
  return {};
}

Result<bool> TextSource::read_bool(std::string_view expected) {
  bool value = false;
  LF_TRY(read_bool_into(value, expected));
  return value;
}

// Checks the JSON number grammar and hands back the text unconverted. On a fault p_ is moved to
// the offending byte first, because error_here reports the position of p_.
Result<TextSource::Number> TextSource::scan_number() {
  const char* start = p_;
  const char* q = p_;
  if (q < end_ && *q == '-') ++q;
  if (q >= end_) {
    p_ = q;
    return unexpected(error_here("EOF while parsing a value"));
  }
  if (*q == '0') {
    ++q;
    if (q < end_ && is_ascii_digit(*q)) {
      p_ = q;
      return unexpected(error_here("invalid number"));
    }
  } else if (is_ascii_digit(*q)) {
    while (q < end_ && is_ascii_digit(*q))
      ++q;
  } else {
    p_ = q;
    return unexpected(error_here("invalid number"));
  }
  bool integral = true;
  if (q < end_ && *q == '.') {
    integral = false;
    ++q;
    if (q >= end_ || !is_ascii_digit(*q)) {
      p_ = q;
      return unexpected(error_here(q >= end_ ? "EOF while parsing a value" : "invalid number"));
    }
    while (q < end_ && is_ascii_digit(*q))
      ++q;
  }
  if (q < end_ && (*q == 'e' || *q == 'E')) {
    // An exponent makes a number non-integral even when its value is whole, so an integer field
    // refuses 1e2 as it does 1.0.
    integral = false;
    ++q;
    if (q < end_ && (*q == '+' || *q == '-')) ++q;
    if (q >= end_ || !is_ascii_digit(*q)) {
      p_ = q;
      return unexpected(error_here(q >= end_ ? "EOF while parsing a value" : "invalid number"));
    }
    while (q < end_ && is_ascii_digit(*q))
      ++q;
  }
  p_ = q;
  return Number{std::string_view(start, static_cast<std::size_t>(q - start)), integral};
}

// Type and range errors are placed at the start of the number, not behind it, and `out` changes on
// success alone.
template <class T>
Status TextSource::read_integer_into(T& out, std::string_view expected) {
  if (peek() != Kind::Number) return unexpected(invalid_type(expected));
  const char* start = p_;
  auto number = scan_number();
  if (!number) return unexpected(std::move(number).error());
  const std::string_view text = number->text;
  if (!number->integral) {
    return unexpected(error_at(
        start, invalid_type_message("floating point `" + std::string(text) + "`", expected)));
  }
  // from_chars takes no minus sign for an unsigned type, so -0 is settled before it.
  if (text == "-0") {
    out = T{0};
    return {};
  }
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Catches both 300 for a u8, which is out of range, and -5 for an unsigned type, of which
  // from_chars reads nothing.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return unexpected(
        error_at(start, invalid_value_message("integer `" + std::string(text) + "`", expected)));
  }
  out = value;
  return {};
}

template <class T>
Status TextSource::read_float_into(T& out, std::string_view expected) {
  if (peek() != Kind::Number) return unexpected(invalid_type(expected));
  if (const auto exact = exact_decimal<T>(p_, end_)) {
    p_ = exact->end;
    out = exact->value;
    return {};
  }
  const char* start = p_;
  auto number = scan_number();
  if (!number) return unexpected(std::move(number).error());
  const std::string_view text = number->text;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars uses one code for too large and too small. 1e39 for a float is refused, while
  // 1e-400 goes on as an underflow.
  if (ec == std::errc::result_out_of_range) {
    if (!magnitude_below_one(text)) {
      return unexpected(
          error_at(start, invalid_value_message("number `" + std::string(text) + "`",
                                                std::string(expected) + " within range")));
    }
    // Underflow: the nearest value is zero or a subnormal; go through the wider type for it.
    double wide = 0;
    const auto narrow = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (narrow.ec == std::errc()) {
      out = static_cast<T>(wide);
    } else {
      // Too small even for a double: zero with the sign of the text.
      out = text.front() == '-' ? -T(0) : T(0);
    }
    return {};
  }
  if (ec != std::errc() || end != text.data() + text.size()) {
    return unexpected(error_at(start, "invalid number"));
  }
  out = value;
  return {};
}

template <class T>
Result<T> TextSource::read_integer(std::string_view expected) {
  T value{};
  LF_TRY(read_integer_into(value, expected));
  return value;
}

template <class T>
Result<T> TextSource::read_float(std::string_view expected) {
  T value{};
  LF_TRY(read_float_into(value, expected));
  return value;
}

// The templates are defined in this file, so each type read elsewhere has to be instantiated here;
// a new integer type also needs its name in integer_name.
template Result<std::uint8_t> TextSource::read_integer<std::uint8_t>(std::string_view);
template Result<std::uint16_t> TextSource::read_integer<std::uint16_t>(std::string_view);
template Result<std::uint32_t> TextSource::read_integer<std::uint32_t>(std::string_view);
template Result<std::uint64_t> TextSource::read_integer<std::uint64_t>(std::string_view);
template Result<std::int32_t> TextSource::read_integer<std::int32_t>(std::string_view);
template Result<std::int64_t> TextSource::read_integer<std::int64_t>(std::string_view);
template Result<float> TextSource::read_float<float>(std::string_view);
template Result<double> TextSource::read_float<double>(std::string_view);
template Status TextSource::read_integer_into<std::uint8_t>(std::uint8_t&, std::string_view);
template Status TextSource::read_integer_into<std::uint16_t>(std::uint16_t&, std::string_view);
template Status TextSource::read_integer_into<std::uint32_t>(std::uint32_t&, std::string_view);
template Status TextSource::read_integer_into<std::uint64_t>(std::uint64_t&, std::string_view);
template Status TextSource::read_integer_into<std::int32_t>(std::int32_t&, std::string_view);
template Status TextSource::read_integer_into<std::int64_t>(std::int64_t&, std::string_view);
template Status TextSource::read_float_into<float>(float&, std::string_view);
template Status TextSource::read_float_into<double>(double&, std::string_view);

// Reads the four digits after the u of an escape, most significant first: 00e9 gives 0xE9. On a
// bad digit p_ moves to it for the error.
Result<char32_t> TextSource::read_hex4() {
  if (end_ - p_ < 4) {
    p_ = end_;
    return unexpected(error_here("EOF while parsing a string"));
  }
  char32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_digit_value(p_[i]);
    if (digit < 0) {
      p_ += i;
      return unexpected(error_here("invalid escape"));
    }
    value = (value << 4) | static_cast<char32_t>(digit);
  }
  p_ += 4;
  return value;
}

// Moves over the plain part of a string: ASCII other than the quote, the backslash and control
// characters, and well-formed UTF-8 sequences, which are checked where they lie. Stops at the
// first byte that is none of these, or at the end of the text.
void TextSource::skip_plain_string_bytes() {
  while (true) {
    while (end_ - p_ >= kBlock) {
      // A mark is a stop or a non-ASCII byte; which of them is decided below.
      if (const auto marks = special_string_marks(p_)) {
        p_ += first_marked(marks);
        break;
      }
      p_ += kBlock;
    }
    if (p_ >= end_) return;
    const auto c = static_cast<unsigned char>(*p_);
    if (c < 0x80) {
      if (c == '"' || c == '\\' || c < 0x20) return;
      ++p_;
      continue;
    }
    // A whole sequence is checked at once, and 0 means malformed. After a good one the scan goes
    // back to whole blocks.
    const auto n = utf8_sequence_length(reinterpret_cast<const unsigned char*>(p_),
                                        reinterpret_cast<const unsigned char*>(end_));
    if (n == 0) return;
    p_ += n;
  }
}

// Decodes the rest of a string whose plain prefix [start, p_) needs no decoding, into `out`;
// p_ is at the first byte that ended the plain run.
Status TextSource::decode_string_rest(const char* start, std::string& out) {
  // `out` is overwritten here, then grows by one escape and one plain run at a time.
  out.assign(start, p_);
  while (true) {
    if (p_ >= end_) return unexpected(error_here("EOF while parsing a string"));
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      ++p_;
      return {};
    }
    if (c < 0x20) {
      return unexpected(
          error_here("control character (\\u0000-\\u001F) found while parsing a string"));
    }
    // The plain scan stops at a quote, a control character, a backslash or malformed UTF-8, so
    // just the last is left here.
    if (c != '\\') return unexpected(error_here("invalid unicode in string"));
    ++p_;
    if (p_ >= end_) return unexpected(error_here("EOF while parsing a string"));
    const char escape = *p_++;
    switch (escape) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto unit = read_hex4();
        if (!unit) return unexpected(std::move(unit).error());
        char32_t cp = *unit;
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return unexpected(error_here("lone leading surrogate in hex escape"));
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
            return unexpected(error_here("unexpected end of hex escape"));
          }
          p_ += 2;
          auto low = read_hex4();
          if (!low) return unexpected(std::move(low).error());
          if (*low < 0xDC00 || *low > 0xDFFF) {
            return unexpected(error_here("lone leading surrogate in hex escape"));
          }
          // Joins the two halves: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        --p_;
        return unexpected(error_here("invalid escape"));
    }
    const char* run = p_;
    skip_plain_string_bytes();
    out.append(run, p_);
  }
}

// p_ must be at the opening quote. A string without escapes comes back as a view of the text
// itself; one with escapes is decoded into scratch_, and that view holds just until the next such
// string is read. Callers that read on must copy it first.
Result<std::string_view> TextSource::scan_string() {
  ++p_;  // opening quote
  const char* start = p_;
  skip_plain_string_bytes();
  if (p_ < end_ && *p_ == '"') {
    std::string_view plain(start, static_cast<std::size_t>(p_ - start));
    ++p_;
    return plain;
  }
  LF_TRY(decode_string_rest(start, scratch_));
  return std::string_view(scratch_);
}

Result<std::string_view> TextSource::read_string(std::string_view expected) {
  if (peek() != Kind::String) return unexpected(invalid_type(expected));
  return scan_string();
}

Status TextSource::read_string_into(std::string& out, std::string_view expected) {
  if (peek() != Kind::String) return unexpected(invalid_type(expected));
  ++p_;  // opening quote
  const char* start = p_;
  skip_plain_string_bytes();
  if (p_ < end_ && *p_ == '"') {
    // Built afresh rather than assigned: the target is most often empty.
    out = std::string(start, p_);
    ++p_;
    return {};
  }
  // Decodes straight into the target, leaving scratch_ and any view of it alone; on failure the
  // target holds the part decoded so far.
  return decode_string_rest(start, out);
}

// Opens a level. The limit keeps depth_, the index into first_, below kMaxDepth and bounds the
// recursion of the readers; `at` is the bracket to blame.
Status TextSource::enter(const char* at) {
  if (depth_ + 1 >= kMaxDepth) return unexpected(error_at(at, std::string(kRecursionLimit)));
  ++depth_;
  first_[static_cast<std::size_t>(depth_)] = true;
  return {};
}

Status TextSource::begin_object(std::string_view expected) {
  if (peek() != Kind::Object) return unexpected(invalid_type(expected));
  // Comes before p_ moves, so that a nesting error points at the brace.
  LF_TRY(enter(p_));
  ++p_;
  return {};
}

Status TextSource::begin_array(std::string_view expected) {
  if (peek() != Kind::Array) return unexpected(invalid_type(expected));
  LF_TRY(enter(p_));
  ++p_;
  return {};
}

// skip_whitespace, with a newline and the indentation after it taken in one step.
[[gnu::always_inline]] inline void TextSource::skip_line_break() {
  // The byte looked at may be kBlock + 1 places on, after the newline and a full block of spaces,
  // hence the size needed.
  if (end_ - p_ > kBlock + 1 && *p_ == '\n') {
    const std::size_t spaces = leading_spaces(p_ + 1);
    if (static_cast<unsigned char>(p_[1 + spaces]) > ' ') {
      p_ += 1 + spaces;
      return;
    }
  }
  skip_whitespace();
}

// Past the separator before the next member of the open object or list, or past its end.
[[gnu::always_inline]] inline Step TextSource::step_to_next_member(char close,
                                                                   std::string_view container) {
  skip_line_break();
  // A comma before the first member is not taken here; step_key then refuses it because a key must
  // start with a quote.
  if (p_ < end_ && *p_ == ',' && !first_[static_cast<std::size_t>(depth_)]) {
    ++p_;
    skip_line_break();
    if (p_ < end_ && *p_ == close) return trailing_comma();
    return Step::Next;
  }
  return step_to_first_member_or_end(close, container);
}

Step TextSource::trailing_comma() {
  return fail(error_here("trailing comma"));
}

// step_to_next_member at the first member, at the end, or at a fault.
Step TextSource::step_to_first_member_or_end(char close, std::string_view container) {
  // The flag of the container being read; it goes false with the first member, and from then on a
  // comma is required.
  bool& first = first_[static_cast<std::size_t>(depth_)];
  if (p_ >= end_) return fail(error_here("EOF while parsing " + std::string(container)));
  if (*p_ == close) {
    ++p_;
    leave();
    return Step::End;
  }
  if (!first) {
    // Two members without a comma between them, as in [1 2], end here.
    if (*p_ != ',') return fail(error_here("expected `,` or `" + std::string(1, close) + "`"));
    ++p_;
    skip_whitespace();
    if (p_ < end_ && *p_ == close) return fail(error_here("trailing comma"));
  }
  first = false;
  return Step::Next;
}

// The key may be a view of scratch_, so it holds until the next string with escapes. On success p_
// is left behind the colon.
Step TextSource::step_key(std::string_view& key) {
  const Step step = step_to_next_member('}', "an object");
  if (step != Step::Next) return step;
  if (p_ >= end_) return fail(error_here("EOF while parsing an object"));
  if (*p_ != '"') return fail(error_here("key must be a string"));
  auto text = scan_string();
  if (!text) return fail(std::move(text).error());
  key = *text;
  skip_whitespace();
  if (p_ >= end_) return fail(error_here("EOF while parsing an object"));
  if (*p_ != ':') return fail(error_here("expected `:`"));
  ++p_;
  return Step::Next;
}

Step TextSource::step_key(std::string_view& key, std::string_view quoted) {
  const auto size = quoted.size();
  // Covers the furthest byte touched: a comma, a newline, a full block of spaces, the key, and the
  // byte after it.
  if (end_ - p_ > kBlock + static_cast<std::ptrdiff_t>(size) + 3) {
    // Text we wrote: the comma (none before the first member), a line break and the
    // indentation or nothing, then the expected key and the space after its colon, or the end
    // of the object, taken in one step.
    bool& first = first_[static_cast<std::size_t>(depth_)];
    // Works on a copy of p_, so that a mismatch leaves both p_ and `first` untouched for
    // step_to_key.
    const char* p = p_;
    const bool comma = *p == ',' && !first;
    p += comma ? 1 : 0;
    if (*p == '\n') p += 1 + leading_spaces(p + 1);
    if (comma || first) {
      if (size != 0 && same_short_bytes(p, quoted.data(), size)) {
        p += size;
        first = false;
        p_ = p + (*p == ' ' ? 1 : 0);
        // Hands back `quoted` itself, by address, which is how read_record recognises the match.
        key = quoted;
        return Step::Next;
      }
    } else if (*p == '}') {
      // With neither a comma nor a first member due, just the end fits here. An empty object or a
      // trailing comma goes to step_to_key.
      p_ = p + 1;
      leave();
      return Step::End;
    }
  }
  return step_to_key(key, quoted);
}

// The same step for any layout. The guess is tried on the raw text, so a key with escapes or a
// space before its colon misses it and is parsed as usual.
Step TextSource::step_to_key(std::string_view& key, std::string_view quoted) {
  const auto size = quoted.size();
  const Step step = step_to_next_member('}', "an object");
  if (step != Step::Next) return step;
  if (size != 0 && static_cast<std::size_t>(end_ - p_) > size &&
      same_short_bytes(p_, quoted.data(), size)) {
    p_ += size;
    key = quoted;
    skip_space_before_value();
    return Step::Next;
  }
  if (p_ >= end_) return fail(error_here("EOF while parsing an object"));
  if (*p_ != '"') return fail(error_here("key must be a string"));
  auto text = scan_string();
  if (!text) return fail(std::move(text).error());
  key = *text;
  skip_whitespace();
  if (p_ >= end_) return fail(error_here("EOF while parsing an object"));
  if (*p_ != ':') return fail(error_here("expected `:`"));
  ++p_;
  skip_space_before_value();
  return Step::Next;
}

Step TextSource::step_element() {
  return step_to_next_member(']', "a list");
}

// Counts the elements of a list of scalars up to its closing bracket, within a short look-ahead.
// Any byte that is not syntax counts as part of a value, so the count is only a hint.
std::size_t TextSource::element_count_hint() const {
  constexpr std::ptrdiff_t kLookAhead = 128;
  const char* stop = end_ - p_ > kLookAhead ? p_ + kLookAhead : end_;
  std::size_t separators = 0;
  bool any = false;
  for (const char* q = p_; q < stop; ++q) {
    switch (*q) {
      case '"':
        // Passes over the string, so its commas and brackets do not count; a backslash takes the
        // next byte with it, as that may be a quote.
        for (++q; q < stop && *q != '"'; ++q) {
          if (*q == '\\') ++q;
        }
        if (q >= stop) return 0;
        any = true;
        break;
      case '[':
      case '{':
        return 0;
      case ']':
        // 1, 2, 3] gives 2 separators + 1; a list closed with nothing seen gives 0.
        return any ? separators + 1 : 0;
      case ',':
        ++separators;
        break;
      case ' ':
      case '\n':
        // The indentation after it at once: the next byte looked at is the first other one.
        if (end_ - q > kBlock) q += leading_spaces(q + 1);
        break;
      case '\t':
      case '\r':
        break;
      default:
        any = true;
    }
  }
  return 0;
}

// Checks the syntax of what it passes over, but not number ranges or repeated keys. It calls
// itself for members, to a depth that `enter` limits.
Status TextSource::skip_value() {
  switch (peek()) {
    case Kind::Null:
      return expect_literal("null");
    case Kind::Bool:
      return expect_literal(*p_ == 't' ? "true" : "false");
    case Kind::Number: {
      auto number = scan_number();
      if (!number) return unexpected(std::move(number).error());
      return {};
    }
    case Kind::String: {
      auto text = scan_string();
      if (!text) return unexpected(std::move(text).error());
      return {};
    }
    case Kind::Array: {
      LF_TRY(begin_array("a sequence"));
      while (true) {
        const Step step = step_element();
        if (step == Step::Failed) return unexpected(take_error());
        if (step == Step::End) return {};
        LF_TRY(skip_value());
      }
    }
    case Kind::Object: {
      LF_TRY(begin_object("a map"));
      std::string_view key;
      while (true) {
        const Step step = step_key(key);
        if (step == Step::Failed) return unexpected(take_error());
        if (step == Step::End) return {};
        LF_TRY(skip_value());
      }
    }
    case Kind::End:
      return unexpected(error_here("EOF while parsing a value"));
    case Kind::Invalid:
      break;
  }
  return unexpected(error_here("expected value"));
}

Status TextSource::finish() {
  skip_whitespace();
  if (p_ != end_) return unexpected(error_here("trailing characters"));
  return {};
}

// Names the next value for a type error and puts p_ back. Containers are not entered, so depth_
// needs no restoring. An empty result means the value is malformed.
std::string TextSource::describe_next() {
  const char* saved = p_;
  std::string description;
  switch (peek()) {
    case Kind::Null:
      if (expect_literal("null")) description = "null";
      break;
    case Kind::Bool: {
      const bool value = *p_ == 't';
      if (expect_literal(value ? "true" : "false")) {
        description = value ? "boolean `true`" : "boolean `false`";
      }
      break;
    }
    case Kind::Number: {
      auto number = scan_number();
      if (number) {
        description =
            (number->integral ? "integer `" : "floating point `") + std::string(number->text) + "`";
      }
      break;
    }
    case Kind::String: {
      auto text = scan_string();
      if (text) description = "string \"" + std::string(*text) + "\"";
      break;
    }
    case Kind::Array:
      description = "sequence";
      break;
    case Kind::Object:
      description = "map";
      break;
    default:
      break;
  }
  p_ = saved;
  return description;
}

JsonError TextSource::invalid_type(std::string_view expected) {
  const Kind kind = peek();
  if (kind == Kind::End) return error_here("EOF while parsing a value");
  if (kind == Kind::Invalid) return error_here("expected value");
  const char* at = p_;
  std::string description = describe_next();
  // Even an empty string has a description, its two quotes included, so this can be no valid
  // value.
  if (description.empty()) {
    // The value itself is malformed: report that instead.
    auto status = skip_value();
    JsonError error = status ? error_at(at, "expected value") : std::move(status).error();
    p_ = at;
    return error;
  }
  return error_at(at, invalid_type_message(description, expected));
}

// Skipping checks the value's syntax, so a replay meets no malformed text. The capture points into
// the text and is valid as long as that is.
Result<TextSource::Capture> TextSource::capture_value() {
  skip_whitespace();
  const char* start = p_;
  const int depth = depth_;
  LF_TRY(skip_value());
  return Capture{start, p_, depth};
}

// The new source is built over the whole text and then narrowed to the captured value, so that
// errors in it still count lines from the start. Keeping the depth makes the nesting limit count
// the outer containers too.
TextSource TextSource::replay(const Capture& capture) const {
  TextSource source(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)));
  source.p_ = capture.start;
  source.end_ = capture.stop;
  source.depth_ = capture.depth;
  return source;
}

}  // namespace lf::json
