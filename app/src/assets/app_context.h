#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets/asset_server.h"
#include "assets/embedded_assets.h"
#include "platform/origin_policy.h"
#include "platform/window.h"

namespace lf {

// Host name of the maker's web site, which our pages may reach: "https://" + host and
// "https://www." + host. The online services' own host is a build setting (kServiceHost).
inline constexpr std::string_view kMakerSiteHost = "oxta.cn";

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without the '-'
  std::string build;        // without the '+'
  bool operator==(const SemanticVersion&) const = default;
};

// MAJOR.MINOR.PATCH[-pre-release][+build] as Semantic Versioning 2.0.0 defines it.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);
// The same, for texts compiled into the program: a malformed one throws std::logic_error.
SemanticVersion require_semantic_version(std::string_view text);

// The policy attached to every page of the asset table, the given "'sha256-…'" sources
// appended to script-src. One line.
std::string content_security_policy(std::span<const std::string_view> inline_script_hashes);

// Built once at start-up and never changed.
struct AppContext {
  std::string product_name;
  std::string version_text;
  SemanticVersion version;
  std::string identifier;
  std::string package_name;
  std::string description;
  platform::WindowSpec main_window;  // the one declared window
  std::string content_security_policy;
  std::span<const EmbeddedAsset> assets;

  std::optional<ServedAsset> lookup_asset(std::string_view path) const {
    return lf::lookup_asset(assets, path);
  }
};

// Throws std::logic_error when a compiled-in text is malformed (a build defect).
AppContext build_app_context();

}  // namespace lf
