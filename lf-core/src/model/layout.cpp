/*
 * Binds the JSON codec to the layout, playlist, profile and folder types through plain functions,
 * so callers need not include the codec header. Readers take either a parsed JSON value or raw
 * text and hand back the codec's result, errors included. Writers add one named member to an
 * object that the caller has already begun, and the caller's writer decides how it looks.
 */
#include "model/layout.h"

#include "json/codec.h"

namespace lf {

// Goes through the spelling table for LayoutMode in the header, so "perMonitor" is read as
// PerMonitor.
json::Result<LayoutMode> layout_mode_from_value(const nlohmann::json& value) {
  return json::from_value<LayoutMode>(value);
}

json::Result<FitMode> fit_mode_from_value(const nlohmann::json& value) {
  return json::from_value<FitMode>(value);
}

json::Result<std::vector<Assignment>> assignments_from_value(const nlohmann::json& value) {
  return json::from_value<std::vector<Assignment>>(value);
}

json::Result<std::vector<Playlist>> playlists_from_value(const nlohmann::json& value) {
  return json::from_value<std::vector<Playlist>>(value);
}

json::Result<std::vector<WallpaperProfile>> profiles_from_value(const nlohmann::json& value) {
  return json::from_value<std::vector<WallpaperProfile>>(value);
}

json::Result<std::vector<WallpaperFolder>> folders_from_value(const nlohmann::json& value) {
  return json::from_value<std::vector<WallpaperFolder>>(value);
}

// Parses and converts in one call; use the from_value form when the JSON is already parsed.
json::Result<std::vector<Playlist>> playlists_from_json_text(std::string_view text) {
  return json::from_text<std::vector<Playlist>>(text);
}

json::Result<std::vector<WallpaperProfile>> profiles_from_json_text(std::string_view text) {
  return json::from_text<std::vector<WallpaperProfile>>(text);
}

json::Result<std::vector<WallpaperFolder>> folders_from_json_text(std::string_view text) {
  return json::from_text<std::vector<WallpaperFolder>>(text);
}

// The key is fixed here, so the caller must not write "layout" into the same object itself.
void json_layout_entry(json::TextWriter& w, LayoutMode layout) {
  json::write_entry(w, "layout", layout);
}
void json_fit_entry(json::TextWriter& w, FitMode fit) {
  json::write_entry(w, "fit", fit);
}

void json_assignments_entry(json::TextWriter& w, const std::vector<Assignment>& assignments) {
  json::write_entry(w, "assignments", assignments);
}

void json_profiles_entry(json::TextWriter& w, const std::vector<WallpaperProfile>& profiles) {
  json::write_entry(w, "profiles", profiles);
}

void json_folders_entry(json::TextWriter& w, const std::vector<WallpaperFolder>& folders) {
  json::write_entry(w, "folders", folders);
}

// Same body as the json_ form: the function name does not select the layout, so the caller must
// pass a writer that was set up as pretty.
void pretty_layout_entry(json::TextWriter& w, LayoutMode layout) {
  json::write_entry(w, "layout", layout);
}

void pretty_assignments_entry(json::TextWriter& w, const std::vector<Assignment>& assignments) {
  json::write_entry(w, "assignments", assignments);
}

void pretty_playlists_entry(json::TextWriter& w, const std::vector<Playlist>& playlists) {
  json::write_entry(w, "playlists", playlists);
}

void pretty_profiles_entry(json::TextWriter& w, const std::vector<WallpaperProfile>& profiles) {
  json::write_entry(w, "profiles", profiles);
}

void pretty_folders_entry(json::TextWriter& w, const std::vector<WallpaperFolder>& folders) {
  json::write_entry(w, "folders", folders);
}

}  // namespace lf
