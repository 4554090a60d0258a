/*
 * Reads a scene from JSON and writes it as the "scene" member, either into text through a writer
 * or into a JSON value in memory.
 */
#include "model/scene.h"

#include "json/codec.h"

namespace lf {

json::Result<std::optional<SceneConfig>> SceneConfig::from_value(const nlohmann::json& value) {
  return json::from_value<std::optional<SceneConfig>>(value);
}

void json_scene_entry(json::TextWriter& w, const SceneConfig& scene) {
  json::write_entry(w, "scene", scene);
}

void pretty_scene_entry(json::TextWriter& w, const SceneConfig& scene) {
  json::write_entry(w, "scene", scene);
}

json::Status value_scene_entry(nlohmann::json& object, const SceneConfig& scene) {
  auto value = json::to_value(scene);
  // Converting first means that an error returns before the object is touched.
  if (!value) return unexpected(std::move(value).error());
  // Replaces a "scene" member that is already there.
  object["scene"] = std::move(*value);
  return {};
}

}  // namespace lf
