/*
 * Defines how wallpapers are placed on monitors and grouped into playlists, folders and profiles,
 * together with their JSON shape. Each struct pairs its members with JSON keys in a fields
 * template that a codec visitor walks, and its initial values describe a freshly built object. The
 * records refer to one another by string id rather than by pointer, so they can be copied and
 * compared as plain values. The enum tables at the end give the text forms and depend on the
 * enumerator order.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_error.h"
#include "json/text_writer.h"
#include "json/traits.h"
#include "model/settings.h"

namespace lf {

// The enumerators number from 0 and line up with the spellings table below, so insert or reorder
// in both places together.
enum class LayoutMode : std::uint8_t { Clone, PerMonitor, Span };
enum class FitMode : std::uint8_t { Cover, Contain, Stretch, Center };

struct Assignment {
  static constexpr std::string_view json_name = "Assignment";

  // A default assignment carries "*" where a monitor id would otherwise stand.
  std::string monitorId = "*";
  // Empty until set; this type does not tie the id to an existing wallpaper.
  std::string wallpaperId;
  FitMode fit = FitMode::Cover;

  template <class V>
  static void fields(V& v) {
    v.field("monitorId", &Assignment::monitorId);
    v.field("wallpaperId", &Assignment::wallpaperId);
    v.field("fit", &Assignment::fit);
  }
  // The fit counts too: the same wallpaper on the same monitor with Cover and with Contain
  // compares unequal.
  bool operator==(const Assignment&) const = default;
};

struct Playlist {
  static constexpr std::string_view json_name = "Playlist";

  std::string id;
  std::string name;
  // A list of ids, not a set: order is kept and an id may occur twice.
  std::vector<std::string> wallpaperIds;
  // In seconds, so the default of 900 is 15 minutes.
  std::uint64_t intervalSecs = 900;
  bool shuffle = false;

  template <class V>
  static void fields(V& v) {
    v.field("id", &Playlist::id);
    v.field("name", &Playlist::name);
    v.field("wallpaperIds", &Playlist::wallpaperIds);
    v.field("intervalSecs", &Playlist::intervalSecs);
    v.field("shuffle", &Playlist::shuffle);
  }
  bool operator==(const Playlist&) const = default;
};

struct WallpaperFolder {
  static constexpr std::string_view json_name = "WallpaperFolder";

  std::string id;
  std::string name;
  // No colour and an empty string are different states, and they compare unequal.
  std::optional<std::string> color;
  std::vector<std::string> wallpaperIds;

  template <class V>
  static void fields(V& v) {
    v.field("id", &WallpaperFolder::id);
    v.field("name", &WallpaperFolder::name);
    v.field("color", &WallpaperFolder::color);
    v.field("wallpaperIds", &WallpaperFolder::wallpaperIds);
  }
  bool operator==(const WallpaperFolder&) const = default;
};

// Holds its own copy of the layout, assignments, sound and taskbar values, so changing the lists
// elsewhere leaves a stored profile as it was.
struct WallpaperProfile {
  static constexpr std::string_view json_name = "WallpaperProfile";

  std::string id;
  std::string name;
  LayoutMode layout = LayoutMode::Clone;
  std::vector<Assignment> assignments;
  bool audio = false;
  float volume = 0.5f;
  bool hideDesktopIcons = false;
  TaskbarStyle taskbarStyle = TaskbarStyle::System;
  std::string taskbarColor{kDefaultTaskbarColor};
  // 0.65 has no exact binary form, so this float does not equal the double literal 0.65; compare
  // with 0.65f or a tolerance.
  float taskbarOpacity = 0.65f;
  // Empty when the profile names no playlist.
  std::optional<std::string> activePlaylistId;
  std::string createdAt;

  // Keys and member names are spelled alike here, but the string is what appears in JSON: renaming
  // a key changes the stored format, while renaming only the member does not.
  template <class V>
  static void fields(V& v) {
    v.field("id", &WallpaperProfile::id);
    v.field("name", &WallpaperProfile::name);
    v.field("layout", &WallpaperProfile::layout);
    v.field("assignments", &WallpaperProfile::assignments);
    v.field("audio", &WallpaperProfile::audio);
    v.field("volume", &WallpaperProfile::volume);
    v.field("hideDesktopIcons", &WallpaperProfile::hideDesktopIcons);
    v.field("taskbarStyle", &WallpaperProfile::taskbarStyle);
    v.field("taskbarColor", &WallpaperProfile::taskbarColor);
    v.field("taskbarOpacity", &WallpaperProfile::taskbarOpacity);
    v.field("activePlaylistId", &WallpaperProfile::activePlaylistId);
    v.field("createdAt", &WallpaperProfile::createdAt);
  }
  bool operator==(const WallpaperProfile&) const = default;
};

// These take JSON that is already parsed; the result holds either the value or an error, so test
// it before use.
json::Result<LayoutMode> layout_mode_from_value(const nlohmann::json& value);
json::Result<FitMode> fit_mode_from_value(const nlohmann::json& value);
json::Result<std::vector<Assignment>> assignments_from_value(const nlohmann::json& value);
json::Result<std::vector<Playlist>> playlists_from_value(const nlohmann::json& value);
json::Result<std::vector<WallpaperProfile>> profiles_from_value(const nlohmann::json& value);
json::Result<std::vector<WallpaperFolder>> folders_from_value(const nlohmann::json& value);

// These take raw text and parse it first, so malformed JSON also ends up as the result's error.
json::Result<std::vector<Playlist>> playlists_from_json_text(std::string_view text);
json::Result<std::vector<WallpaperProfile>> profiles_from_json_text(std::string_view text);
json::Result<std::vector<WallpaperFolder>> folders_from_json_text(std::string_view text);

// Member writers into an object under construction; json_* in the compact layout, pretty_* in
// the pretty one (the writer carries the layout and the indentation).
void json_layout_entry(json::TextWriter& w, LayoutMode layout);
void json_fit_entry(json::TextWriter& w, FitMode fit);
void json_assignments_entry(json::TextWriter& w, const std::vector<Assignment>& assignments);
void json_profiles_entry(json::TextWriter& w, const std::vector<WallpaperProfile>& profiles);
void json_folders_entry(json::TextWriter& w, const std::vector<WallpaperFolder>& folders);
void pretty_layout_entry(json::TextWriter& w, LayoutMode layout);
void pretty_assignments_entry(json::TextWriter& w, const std::vector<Assignment>& assignments);
void pretty_playlists_entry(json::TextWriter& w, const std::vector<Playlist>& playlists);
void pretty_profiles_entry(json::TextWriter& w, const std::vector<WallpaperProfile>& profiles);
void pretty_folders_entry(json::TextWriter& w, const std::vector<WallpaperFolder>& folders);

}  // namespace lf

namespace lf::json {

// Specialisations must be visible before code that uses the codec on these enums, which is why
// they sit beside the types.
template <>
struct EnumTraits<LayoutMode> {
  static constexpr std::string_view name = "LayoutMode";
  // Indexed by enumerator value: Span is 2 and spellings[2] is "span". Too few entries would still
  // compile and leave empty spellings at the end.
  static constexpr std::array<std::string_view, 3> spellings{"clone", "perMonitor", "span"};
};
template <>
struct EnumTraits<FitMode> {
  static constexpr std::string_view name = "FitMode";
  static constexpr std::array<std::string_view, 4> spellings{"cover", "contain", "stretch",
                                                             "center"};
};

}  // namespace lf::json
