/*
 * Parses the kernel's statistics texts by cutting views off the front of the input, line by line
 * and then word by word, and turns the counts into whole percentages. The cutting helpers shorten
 * the view they are given, so a parser's loop ends once its text is used up. Bad input gives none
 * or an empty text, and both percentage functions rule out differences below zero before they
 * share one integer rounding routine.
 */
#include "system/proc_stats.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

#include "util/file_io.h"

namespace lf {

namespace {

// The newline is left out because take_line has already removed it.
constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The next line of the text, without its newline.
std::string_view take_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  // A last line without a newline leaves the text empty, which ends the callers' loops.
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  return line;
}

// The next blank-separated word; empty at the end.
std::string_view take_word(std::string_view& text) {
  text = trim_blanks(text);
  std::size_t end = 0;
  while (end < text.size() && !is_blank(text[end]))
    ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

std::optional<std::uint64_t> parse_count(std::string_view word) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops quietly at the first non-digit, so the end is compared too: "12x" is refused
  // rather than read as 12. A count too large for 64 bits comes back as an error.
  if (word.empty() || error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// The value of a "Key:   1234 kB" line; none when it is not a count, with or without "kB".
std::optional<std::uint64_t> meminfo_value(std::string_view rest) {
  const std::string_view number = take_word(rest);
  const std::string_view unit = take_word(rest);
  if (!take_word(rest).empty() || (!unit.empty() && unit != "kB")) return std::nullopt;
  return parse_count(number);
}

// With part no greater than whole, part * 200 + whole is at most 201 * whole, so up to this bound
// the sum in rounded_percent cannot overflow.
constexpr std::uint64_t kLargestScalable = UINT64_MAX / 201;

constexpr std::size_t kCpuFieldsCounted = 8;  // guest time is already inside user and nice
constexpr std::size_t kCpuFieldsRequired = 4;
constexpr std::size_t kIdleField = 3;
constexpr std::size_t kIowaitField = 4;

std::optional<CpuTimes> parse_cpu_line(std::string_view fields) {
  // Fields missing from a short line stay zero and add nothing to the sums.
  std::array<std::uint64_t, kCpuFieldsCounted> ticks{};
  std::size_t count = 0;
  for (std::string_view word = take_word(fields); !word.empty(); word = take_word(fields)) {
    const std::optional<std::uint64_t> value = parse_count(word);
    if (!value) return std::nullopt;
    // Fields past the eighth are not added, but must still be valid counts.
    if (count < kCpuFieldsCounted) ticks[count] = *value;
    ++count;
  }
  if (count < kCpuFieldsRequired) return std::nullopt;
  CpuTimes times;
  std::uint64_t idle = 0;
  for (std::size_t i = 0; i < kCpuFieldsCounted; ++i) {
    // Tested before adding, so the total cannot wrap; idle is a part of it, so busy cannot either.
    // For "100 0 50 800 50" the total is 1000, idle 850 and busy 150.
    if (ticks[i] > UINT64_MAX - times.total) return std::nullopt;
    times.total += ticks[i];
    if (i == kIdleField || i == kIowaitField) idle += ticks[i];
  }
  times.busy = times.total - idle;
  return times;
}

}  // namespace

std::string read_proc_file(const char* path) {
  // Room for thousands of processors.
  constexpr std::uint64_t kMaxBytes = 4 * 1024 * 1024;
  auto text = read_regular_file(path, kMaxBytes);
  return text ? std::move(text).value() : std::string();
}

std::optional<CpuTimes> parse_cpu_times(std::string_view proc_stat) {
  while (!proc_stat.empty()) {
    std::string_view line = take_line(proc_stat);
    // The whole word must match, so the lines of single processors such as "cpu0" are passed over.
    // Taking the word leaves only the fields in the line.
    if (take_word(line) == "cpu") return parse_cpu_line(line);
  }
  return std::nullopt;
}

std::uint32_t cpu_load_percent(const CpuTimes& before, const CpuTimes& after) {
  // Busy is compared separately because it can fall while the total grows, and the unsigned
  // difference would then wrap.
  if (after.total <= before.total || after.busy < before.busy) return 0;
  return rounded_percent(after.busy - before.busy, after.total - before.total);
}

std::optional<MemoryInfo> parse_meminfo(std::string_view meminfo) {
  std::optional<std::uint64_t> total;
  std::optional<std::uint64_t> available;
  while (!meminfo.empty()) {
    const std::string_view line = take_line(meminfo);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon);
    std::optional<std::uint64_t>* slot = key == "MemTotal"       ? &total
                                         : key == "MemAvailable" ? &available
                                                                 : nullptr;
    // Skipped before the value is parsed, so an odd value on another line or a repeated key does
    // not spoil the result.
    if (slot == nullptr || slot->has_value()) continue;
    const std::optional<std::uint64_t> value = meminfo_value(line.substr(colon + 1));
    if (!value) return std::nullopt;
    *slot = value;
  }
  if (!total || !available) return std::nullopt;
  return MemoryInfo{.total_kb = *total, .available_kb = *available};
}

std::uint32_t memory_used_percent(const MemoryInfo& memory) {
  if (memory.total_kb == 0 || memory.available_kb > memory.total_kb) return 0;
  return rounded_percent(memory.total_kb - memory.available_kb, memory.total_kb);
}

std::string parse_cpu_model_name(std::string_view cpuinfo) {
  while (!cpuinfo.empty()) {
    const std::string_view line = take_line(cpuinfo);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // The key is trimmed because blanks may stand before the colon; only the first colon splits,
    // so later ones stay in the name.
    if (trim_blanks(line.substr(0, colon)) == "model name") {
      return std::string(trim_blanks(line.substr(colon + 1)));
    }
  }
  return {};
}

std::uint32_t rounded_percent(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return 0;
  if (part >= whole) return 100;
  // In integers, because a float quotient puts 57/200 just below 28.5. Counts too large to
  // scale by 200 first lose their lowest bits.
  while (whole > kLargestScalable) {
    part >>= 1;
    whole >>= 1;
  }
  // Adding whole before dividing by twice whole rounds to nearest: 57 of 200 gives (11400 + 200) /
  // 400 = 29.
  return static_cast<std::uint32_t>((part * 200 + whole) / (whole * 2));
}

}  // namespace lf
