/*
 * Assembles the application's fixed description: names, parsed version, main window, page policy
 * and asset table. build_app_context drives the rest: it parses the compiled-in version strictly,
 * builds the policy from the hashes of the embedded inline scripts, and attaches the embedded
 * table. The version parser works by cutting suffixes off the text and then splitting what is left
 * at the dots. The policy is one string that grows directive by directive.
 */
#include "assets/app_context.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "util/app_version.h"
#include "util/ascii.h"

namespace lf {
namespace {

constexpr std::string_view kProductName = "Lumiframe";
constexpr std::string_view kPackageName = "lumiframe";
constexpr std::string_view kDescription = "Lumiframe 4K/8K 超高清动态壁纸";

bool is_identifier_char(char c) {
  return is_ascii_digit(c) || is_ascii_letter(c) || c == '-';
}
bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), is_ascii_digit);
}

// Yields at least one part and keeps empty ones: "1..2" gives "1", "" and "2", and an empty text
// gives one empty part. The callers rely on this to reject stray dots. The parts are views into
// the given text, which must outlive them.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t dot = text.find('.');
    // Without a further dot the count is npos, so substr takes the whole remainder as the last
    // part.
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// Accepts "0" and "10" but not "", "01" or "1a". A number too large for 64 bits makes from_chars
// report an error and gives none instead of a wrapped value.
std::optional<std::uint64_t> parse_numeric_identifier(std::string_view text) {
  if (text.empty() || !all_digits(text) || (text.size() > 1 && text[0] == '0')) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Dot-separated, non-empty [0-9A-Za-z-] identifiers; pre-release numbers have no leading zero.
bool valid_identifiers(std::string_view text, bool numbers_without_leading_zero) {
  for (const std::string_view part : split_dots(text)) {
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_identifier_char)) return false;
    // Only all-digit parts are held to this rule: "rc.01" is rejected, while "rc.0a" and a lone
    // "0" pass.
    if (numbers_without_leading_zero && all_digits(part) && part.size() > 1 && part[0] == '0') {
      return false;
    }
  }
  return true;
}

void append_sources(std::string& policy, std::string_view directive,
                    std::initializer_list<std::string_view> sources) {
  // The separator goes before every directive but the first, so the policy has no trailing "; ".
  if (!policy.empty()) policy += "; ";
  policy += directive;
  for (const std::string_view source : sources) {
    policy += ' ';
    policy += source;
  }
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // The build part must be cut off first because it may itself contain '-': in "1.0.0+a-b" a
  // search for the dash first would take "b" for a pre-release.
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    version.build = text.substr(plus + 1);
    // A bare trailing '+' leaves an empty build text, which splits into one empty part and fails
    // here.
    if (!valid_identifiers(version.build, false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  // The first dash ends the core, and later ones belong to the pre-release: "1.2.3-rc-1" gives
  // "rc-1".
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = text.substr(dash + 1);
    if (!valid_identifiers(version.pre_release, true)) return std::nullopt;
    text = text.substr(0, dash);
  }
  const std::vector<std::string_view> core = split_dots(text);
  if (core.size() != 3) return std::nullopt;
  const auto major = parse_numeric_identifier(core[0]);
  const auto minor = parse_numeric_identifier(core[1]);
  const auto patch = parse_numeric_identifier(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

SemanticVersion require_semantic_version(std::string_view text) {
  auto version = parse_semantic_version(text);
  if (!version) throw std::logic_error("malformed version text \"" + std::string(text) + "\"");
  return *version;
}

std::string content_security_policy(std::span<const std::string_view> inline_script_hashes) {
  const std::string service = "https://" + std::string(kMakerSiteHost);
  const std::string service_www = "https://www." + std::string(kMakerSiteHost);

  std::string script_src = "'self' 'unsafe-inline'";
  for (const std::string_view hash : inline_script_hashes) {
    script_src += ' ';
    script_src += hash;
  }

  std::string policy;
  // Browsers fall back to this list for fetch directives that the policy does not name.
  append_sources(policy, "default-src", {"'self'"});
  append_sources(policy, "script-src", {script_src});
  append_sources(policy, "style-src", {"'self'", "'unsafe-inline'"});
  append_sources(policy, "img-src",
                 {"'self'", "data:", "blob:", "asset:", "http://asset.localhost",
                  "https://asset.localhost", service});
  append_sources(policy, "font-src", {"'self'", "data:"});
  // WebKitGTK plays video and audio only from file:// URLs.
  append_sources(
      policy, "media-src",
      {"'self'", "blob:", "asset:", "http://asset.localhost", "https://asset.localhost", "file:"});
  append_sources(policy, "frame-src",
                 {"'self'", "blob:", "asset:", "http://asset.localhost", "https://asset.localhost",
                  "https:", "http:"});
  append_sources(policy, "connect-src",
                 {"'self'", "ipc:", "http://ipc.localhost", "https://ipc.localhost",
                  "blob:", "asset:", "http://asset.localhost", "https://asset.localhost", service,
                  service_www});
  append_sources(policy, "object-src", {"'none'"});
  // base-uri and form-action do not fall back to default-src, so leaving either out would lift its
  // restriction.
  append_sources(policy, "base-uri", {"'self'"});
  append_sources(policy, "form-action", {"'none'"});
  return policy;
}

AppContext build_app_context() {
  AppContext context;
  context.product_name = kProductName;
  context.version_text = kAppVersion;
  // Throws on a malformed version text, so no context is returned with a default version of 0.0.0.
  context.version = require_semantic_version(kAppVersion);
  context.identifier = kAppIdentifier;
  context.package_name = kPackageName;
  context.description = kDescription;
  platform::WindowSpec& window = context.main_window;
  window.label = "main";
  window.title = kProductName;
  window.page = "index.html";
  window.kind = platform::WindowKind::Main;
  window.width = 1240;
  window.height = 800;
  window.min_width = 900;
  window.min_height = 620;
  context.content_security_policy = content_security_policy(embedded_inline_script_hashes());
  // A view, not a copy: the table's storage must outlive the context and its copies.
  context.assets = embedded_assets();
  return context;
}

}  // namespace lf
