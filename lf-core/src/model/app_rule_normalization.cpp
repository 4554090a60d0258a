/*
 * Reduces program names to one comparable form and uses that form to tidy the rule list in the
 * settings. A name is narrowed step by step as a view, and new text is built only when it is
 * lower-cased. The list pass takes the rules out of the settings, judges them in received order so
 * that the earlier of two equal rules wins, and puts the survivors back.
 */
#include "model/app_rule_normalization.h"

#include "util/unicode_text.h"

#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace lf {

namespace {

constexpr std::size_t kMaxProcessCodePoints = 260;
constexpr std::size_t kMaxAppRules = 64;
constexpr std::string_view kExeSuffix = ".exe";

// Calls visit(begin, end, code_point) for each code point of a UTF-8 text; an ill-formed
// sequence arrives as one negative code point. Returning false stops the walk.
template <class Visit>
void for_each_code_point(std::string_view text, Visit visit) {
  const char* s = text.data();
  const std::int64_t length = static_cast<std::int64_t>(text.size());
  std::int64_t i = 0;
  while (i < length) {
    const std::int64_t begin = i;
    UChar32 c;
    // U8_NEXT moves i past the whole sequence, so begin and i enclose the bytes that gave c.
    U8_NEXT(s, i, length, c);
    if (!visit(static_cast<std::size_t>(begin), static_cast<std::size_t>(i), c)) return;
  }
}

// With count 2, "aéb" is cut at byte 3, where the third code point begins, so no sequence is
// split. A text of count code points or fewer is returned whole.
std::string_view first_code_points(std::string_view text, std::size_t count) {
  std::size_t cut = text.size();
  std::size_t seen = 0;
  for_each_code_point(text, [&](std::size_t begin, std::size_t, UChar32) {
    if (seen == count) {
      cut = begin;
      return false;
    }
    ++seen;
    return true;
  });
  return text.substr(0, cut);
}

std::string_view trim_quotation_marks(std::string_view text) {
  while (!text.empty() && text.front() == '"')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == '"')
    text.remove_suffix(1);
  return text;
}

std::string_view after_last_separator(std::string_view text) {
  const std::size_t separator = text.find_last_of("\\/");
  return separator == std::string_view::npos ? text : text.substr(separator + 1);
}

// Full, context-sensitive lower-case mapping (final sigma, one-to-many mappings).
std::string to_lower_full(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

using DuplicateKey = std::tuple<std::string, AppRuleCondition, AppRuleAction>;

}  // namespace

std::string normalize_process_name(std::string_view name) {
  std::string_view text = trim_unicode_white_space(name);
  // Must precede the suffix test: a closing quotation mark left at the end would hide ".exe".
  text = trim_quotation_marks(text);
  text = after_last_separator(text);
  // Trims again because white space inside the quotation marks or after the separator is exposed
  // only now.
  text = trim_unicode_white_space(text);
  std::string lower = to_lower_full(text);
  // Lower-casing came first, so "Foo.EXE" gives "foo"; "a.exe.exe" gives "a.exe", and a bare
  // ".exe" gives an empty name.
  if (lower.ends_with(kExeSuffix)) lower.resize(lower.size() - kExeSuffix.size());
  return lower;
}

void normalize_app_rules(Settings& settings) {
  std::vector<AppRule> received = std::move(settings.appRules);
  std::vector<AppRule> kept;
  std::set<DuplicateKey> seen;
  for (std::size_t position = 0; position < received.size(); ++position) {
    AppRule& rule = received[position];
    std::string process(
        first_code_points(trim_unicode_white_space(rule.process), kMaxProcessCodePoints));
    // Taken from the cut text, so the duplicate key matches the process that is stored.
    std::string name = normalize_process_name(process);
    if (name.empty()) continue;
    if (!seen.emplace(name, rule.condition, rule.action).second) continue;
    if (trim_unicode_white_space(rule.id).empty()) {
      // The position counts received rules, dropped ones included: if the first two are dropped,
      // the third can get "app-rule-2-foo".
      rule.id = "app-rule-" + std::to_string(position) + "-" + name;
    }
    rule.process = std::move(process);
    kept.push_back(std::move(rule));
    if (kept.size() == kMaxAppRules) break;
  }
  settings.appRules = std::move(kept);
}

}  // namespace lf
