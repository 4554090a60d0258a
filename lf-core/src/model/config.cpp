/*
 * Instantiates the JSON codec for the whole configuration in one place, so that callers need only
 * the model header. The saved document uses the pretty layout, while serialize uses the compact
 * one.
 */
#include "model/config.h"

#include "json/codec.h"

namespace lf {

json::Result<Config> Config::from_json_text(std::string_view text) {
  return json::from_text<Config>(text);
}

std::optional<std::size_t> Config::match_field(std::string_view key) {
  return json::match_field<Config>(key);
}

json::Status Config::serialize(const Config& config, std::string& out) {
  return json::append_text(out, config, json::Layout::Compact);
}

void json_config_entry(json::TextWriter& w, const Config& config) {
  json::write_entry(w, "config", config);
}

json::Result<std::string> write_config_json(const Config& config) {
  return json::to_text(config, json::Layout::Pretty);
}

}  // namespace lf
