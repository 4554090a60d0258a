/*
 * Gathers the library, layout, playlists, profiles, folders and settings into one value that is
 * read and written as a single JSON document. The field list ties JSON keys to members, and the
 * functions declared here run the codec over it. Reading and writing return a result that can
 * carry an error, so check it before using the value.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_error.h"
#include "json/text_writer.h"
#include "json/traits.h"
#include "model/layout.h"
#include "model/schedule.h"
#include "model/settings.h"
#include "model/wallpaper_item.h"

namespace lf {

inline constexpr std::uint32_t kConfigVersion = 3;

// The whole configuration document, config.json.
struct Config {
  static constexpr std::string_view json_name = "Config";

  // A Config built in code starts at the current version; a parsed one can hold another number.
  std::uint32_t version = kConfigVersion;
  std::vector<WallpaperItem> wallpapers;
  LayoutMode layout = LayoutMode::Clone;
  std::vector<Assignment> assignments;
  Settings settings;
  std::vector<Playlist> playlists;
  ScheduleConfig schedule;
  std::vector<WallpaperProfile> profiles;
  // Empty when no profile is active; otherwise an id held as text, not a pointer into profiles.
  std::optional<std::string> activeProfileId;
  std::vector<WallpaperFolder> folders;

  // A new member needs a line here as well, since the codec learns of members through this list.
  template <class V>
  static void fields(V& v) {
    v.field("version", &Config::version);
    v.field("wallpapers", &Config::wallpapers);
    v.field("layout", &Config::layout);
    v.field("assignments", &Config::assignments);
    v.field("settings", &Config::settings);
    v.field("playlists", &Config::playlists);
    v.field("schedule", &Config::schedule);
    v.field("profiles", &Config::profiles);
    v.field("activeProfileId", &Config::activeProfileId);
    v.field("folders", &Config::folders);
  }

  static json::Result<Config> from_json_text(std::string_view text);
  static std::optional<std::size_t> match_field(std::string_view key);
  // Appends the compact form.
  static json::Status serialize(const Config& config, std::string& out);

  // Compares the members themselves, in order, so the same wallpapers in a different sequence make
  // two configs unequal.
  bool operator==(const Config&) const = default;
};

// Writes the member "config" into a compact object under construction.
void json_config_entry(json::TextWriter& w, const Config& config);

// The pretty text of config.json, ending with the closing brace.
json::Result<std::string> write_config_json(const Config& config);

}  // namespace lf
