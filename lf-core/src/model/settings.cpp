/*
 * Reads the settings, their LED section and two of the enums from JSON, and writes either the
 * whole settings or a single value as a named member of an object. All of it forwards to the codec
 * templates, whose header is included here so that users of the declarations need not compile
 * them.
 */
#include "model/settings.h"

#include "json/codec.h"

namespace lf {

json::Result<LedSyncConfig> LedSyncConfig::from_value(const nlohmann::json& value) {
  return json::from_value<LedSyncConfig>(value);
}

json::Result<Settings> Settings::from_json_text(std::string_view text) {
  return json::from_text<Settings>(text);
}

json::Result<Settings> Settings::from_value(const nlohmann::json& value) {
  return json::from_value<Settings>(value);
}

std::optional<std::size_t> Settings::match_field(std::string_view key) {
  return json::match_field<Settings>(key);
}

void Settings::write_pretty(json::TextWriter& w, const Settings& settings) {
  json::write_entry(w, "settings", settings);
}

json::Result<UiTheme> ui_theme_from_value(const nlohmann::json& value) {
  return json::from_value<UiTheme>(value);
}

json::Result<TaskbarStyle> taskbar_style_from_value(const nlohmann::json& value) {
  return json::from_value<TaskbarStyle>(value);
}

void json_port_entry(json::TextWriter& w, std::uint16_t port) {
  json::write_entry(w, "port", port);
}

void json_taskbar_style_entry(json::TextWriter& w, TaskbarStyle style) {
  json::write_entry(w, "taskbarStyle", style);
}

// Same call as json_taskbar_style_entry; the writer's own state decides the layout.
void pretty_taskbar_style_entry(json::TextWriter& w, TaskbarStyle style) {
  json::write_entry(w, "taskbarStyle", style);
}

}  // namespace lf
