/*
 * Describes a layered scene with particles, widgets and photo motion, and maps it to JSON.
 * SceneConfig is the root and owns the other records by value, so copying a scene copies the whole
 * tree. Codec visitors walk the fields templates from the root downwards, treating image paths
 * apart from ordinary text and marking a few members as required. Enum values travel as text
 * through the tables at the end, which follow the enumerator order.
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

namespace lf {

// Values run from 0 in this order and index the spellings below; Fireflies is 3 and spellings[3]
// is "fireflies".
enum class ParticleKind : std::uint8_t { None, Snow, Rain, Fireflies, Stars, Sakura, Embers };
enum class WidgetPosition : std::uint8_t { Center, TopLeft, TopRight, BottomLeft, BottomRight };
enum class MotionEffect : std::uint8_t { WaterRipple, WindSway, BreathingGlow, DepthFloat };

struct SceneLayer {
  static constexpr std::string_view json_name = "SceneLayer";

  // Empty means that the layer has no image path, which differs from a path that is an empty
  // string.
  std::optional<std::string> imagePath;
  float depth = 0.5f;
  float opacity = 1.0f;
  // The default is 6 percent above a scale of 1.
  float scale = 1.06f;

  template <class V>
  static void fields(V& v) {
    // Registered with path() instead of field() because the text may not be valid UTF-8, a case in
    // which conversion to a JSON value fails.
    v.path("imagePath", &SceneLayer::imagePath);
    v.field("depth", &SceneLayer::depth);
    v.field("opacity", &SceneLayer::opacity);
    v.field("scale", &SceneLayer::scale);
  }
  bool operator==(const SceneLayer&) const = default;
};

struct ParticleConfig {
  static constexpr std::string_view json_name = "ParticleConfig";

  // The default kind is None although count starts at 120, so test kind, not count, to learn
  // whether particles are wanted.
  ParticleKind kind = ParticleKind::None;
  std::uint32_t count = 120;
  float speed = 1.0f;
  float size = 1.0f;
  // Kept as text and not parsed by this type, so "#ffffff" and "#FFFFFF" compare unequal.
  std::string color = "#ffffff";
  float wind = 0.18f;
  bool audioPulse = true;

  template <class V>
  static void fields(V& v) {
    v.field("kind", &ParticleConfig::kind);
    v.field("count", &ParticleConfig::count);
    v.field("speed", &ParticleConfig::speed);
    v.field("size", &ParticleConfig::size);
    v.field("color", &ParticleConfig::color);
    v.field("wind", &ParticleConfig::wind);
    v.field("audioPulse", &ParticleConfig::audioPulse);
  }
  bool operator==(const ParticleConfig&) const = default;
};

struct WidgetConfig {
  static constexpr std::string_view json_name = "WidgetConfig";

  // The show flags start false, so a default widget block asks for none of the parts they name;
  // clock24h starts true but only qualifies the clock.
  bool showClock = false;
  bool clock24h = true;
  bool showDate = false;
  bool showSpectrum = false;
  bool showCountdown = false;
  std::string countdownTitle;
  // Plain text, empty by default; this type does not check its form.
  std::string countdownDate;
  bool showSystemStats = false;
  bool showMediaCard = false;
  std::string greeting;
  WidgetPosition position = WidgetPosition::Center;
  float opacity = 0.92f;

  template <class V>
  static void fields(V& v) {
    v.field("showClock", &WidgetConfig::showClock);
    v.field("clock24h", &WidgetConfig::clock24h);
    v.field("showDate", &WidgetConfig::showDate);
    v.field("showSpectrum", &WidgetConfig::showSpectrum);
    v.field("showCountdown", &WidgetConfig::showCountdown);
    v.field("countdownTitle", &WidgetConfig::countdownTitle);
    v.field("countdownDate", &WidgetConfig::countdownDate);
    v.field("showSystemStats", &WidgetConfig::showSystemStats);
    v.field("showMediaCard", &WidgetConfig::showMediaCard);
    v.field("greeting", &WidgetConfig::greeting);
    v.field("position", &WidgetConfig::position);
    v.field("opacity", &WidgetConfig::opacity);
  }
  bool operator==(const WidgetConfig&) const = default;
};

struct MotionRegion {
  static constexpr std::string_view json_name = "MotionRegion";

  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.12f;
  MotionEffect effect = MotionEffect::WaterRipple;
  float strength = 1.0f;

  template <class V>
  static void fields(V& v) {
    // x and y use required() while the others use field(), so their initial 0.0 serves regions
    // built in code and is not meant as a fallback for absent keys.
    v.required("x", &MotionRegion::x);
    v.required("y", &MotionRegion::y);
    v.field("radius", &MotionRegion::radius);
    v.field("effect", &MotionRegion::effect);
    v.field("strength", &MotionRegion::strength);
  }
  bool operator==(const MotionRegion&) const = default;
};

struct PhotoMotionConfig {
  static constexpr std::string_view json_name = "PhotoMotionConfig";

  // Kept apart from the regions, so motion can be switched off without losing the list.
  bool enabled = false;
  float speed = 1.0f;
  float strength = 1.0f;
  std::vector<MotionRegion> regions;

  template <class V>
  static void fields(V& v) {
    v.field("enabled", &PhotoMotionConfig::enabled);
    v.field("speed", &PhotoMotionConfig::speed);
    v.field("strength", &PhotoMotionConfig::strength);
    v.field("regions", &PhotoMotionConfig::regions);
  }
  bool operator==(const PhotoMotionConfig&) const = default;
};

struct SceneConfig {
  // The codec takes this name from the type; the member key "scene" is chosen by the entry writers
  // instead.
  static constexpr std::string_view json_name = "SceneConfig";

  std::string backgroundColorA = "#091124";
  std::string backgroundColorB = "#142542";
  std::optional<std::string> backgroundImage;
  float parallaxStrength = 0.04f;
  // An ordered list, empty by default; swapping two layers makes a scene that compares unequal.
  std::vector<SceneLayer> layers;
  ParticleConfig particles;
  WidgetConfig widgets;
  // None is distinct from a present block with enabled false: the two compare unequal, so do not
  // swap one for the other.
  std::optional<PhotoMotionConfig> photoMotion;

  template <class V>
  static void fields(V& v) {
    v.field("backgroundColorA", &SceneConfig::backgroundColorA);
    v.field("backgroundColorB", &SceneConfig::backgroundColorB);
    // The second path in the model, handled like a layer's imagePath; a new member that holds a
    // file path belongs under path() too.
    v.path("backgroundImage", &SceneConfig::backgroundImage);
    v.field("parallaxStrength", &SceneConfig::parallaxStrength);
    v.field("layers", &SceneConfig::layers);
    v.field("particles", &SceneConfig::particles);
    v.field("widgets", &SceneConfig::widgets);
    v.field("photoMotion", &SceneConfig::photoMotion);
  }

  // null gives none; an object or an array gives a scene.
  static json::Result<std::optional<SceneConfig>> from_value(const nlohmann::json& value);
  bool operator==(const SceneConfig&) const = default;
};

// Write the member "scene" of an item.
void json_scene_entry(json::TextWriter& w, const SceneConfig& scene);
// Takes a writer already set to the pretty layout.
void pretty_scene_entry(json::TextWriter& w, const SceneConfig& scene);
// Fails on a path that is not valid UTF-8, leaving the object unchanged.
json::Status value_scene_entry(nlohmann::json& object, const SceneConfig& scene);

}  // namespace lf

namespace lf::json {

template <>
struct EnumTraits<ParticleKind> {
  static constexpr std::string_view name = "ParticleKind";
  // The size is spelled out, so a new enumerator needs both a larger number and a new string at
  // the matching place.
  static constexpr std::array<std::string_view, 7> spellings{
      "none", "snow", "rain", "fireflies", "stars", "sakura", "embers"};
};
template <>
struct EnumTraits<WidgetPosition> {
  static constexpr std::string_view name = "WidgetPosition";
  // Camel-case spellings are the JSON form: TopLeft is 1 and is written "topLeft".
  static constexpr std::array<std::string_view, 5> spellings{"center", "topLeft", "topRight",
                                                             "bottomLeft", "bottomRight"};
};
template <>
struct EnumTraits<MotionEffect> {
  static constexpr std::string_view name = "MotionEffect";
  // Changing a string here changes what stored scenes must contain to be read back.
  static constexpr std::array<std::string_view, 4> spellings{"waterRipple", "windSway",
                                                             "breathingGlow", "depthFloat"};
};

}  // namespace lf::json
