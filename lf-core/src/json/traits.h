#pragma once

// How records and enums describe themselves to the codec.
//
// A record lists its fields once, in declaration order:
//
//   struct AppRule {
//     static constexpr std::string_view json_name = "AppRule";
//     std::string id;
//     ...
//     template <class V> static void fields(V& v) {
//       v.field("id", &AppRule::id);
//       v.path("imagePath", &SceneLayer::imagePath);      // a file path: UTF-8 checked on write
//       v.required("trigger", &ScheduleRule::trigger);     // missing member fails the read
//       v.nullable("item", &SurfaceState::item);           // none written as null
//     }
//   };
//
// Defaults are the member initialisers; std::optional members are the optional fields (null
// reads as none, none is left out unless the field is nullable). A unit enum specialises
// EnumTraits; a tagged enum (a std::variant of records, each with a `json_tag`) specialises
// TaggedTraits.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace lf::json {

struct FieldFlags {
  bool path = false;
  bool required = false;
  bool nullable = false;  // an optional field whose none is written as null, not left out
};

// Base of the visitors that R::fields drives: path(), required() and nullable() are field()
// with a flag.
template <class Derived>
struct FieldVisitor {
  template <class M>
  void path(std::string_view key, M member) {
    static_cast<Derived*>(this)->field(key, member, FieldFlags{.path = true});
  }
  template <class M>
  void required(std::string_view key, M member) {
    static_cast<Derived*>(this)->field(key, member, FieldFlags{.required = true});
  }
  template <class M>
  void nullable(std::string_view key, M member) {
    static_cast<Derived*>(this)->field(key, member, FieldFlags{.nullable = true});
  }
};

template <class E>
struct EnumTraits;  // name, spellings (written, in declaration order), optional aliases

// An extra input spelling of an enum; `position` is where it appears in the list of accepted
// spellings that an unknown-variant error shows.
template <class E>
struct EnumAlias {
  std::string_view spelling;
  E value;
  std::size_t position;
};

template <class V>
struct TaggedTraits;  // name, tag_key

template <class T>
concept Record = requires {
  { T::json_name } -> std::convertible_to<std::string_view>;
};

template <class T>
concept UnitEnum = std::is_enum_v<T> && requires {
  EnumTraits<T>::spellings;
};

template <class T>
concept TaggedEnum = requires {
  TaggedTraits<T>::tag_key;
  std::variant_size_v<T>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class T>
struct IsMap<std::map<std::string, T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

namespace detail {

struct FieldCounter : FieldVisitor<FieldCounter> {
  std::size_t n = 0;
  template <class M>
  void field(std::string_view, M, FieldFlags = {}) {
    ++n;
  }
};

struct KeyCollector : FieldVisitor<KeyCollector> {
  std::vector<std::string_view> keys;
  template <class M>
  void field(std::string_view k, M, FieldFlags = {}) {
    keys.push_back(k);
  }
};

struct FieldMatcher : FieldVisitor<FieldMatcher> {
  std::string_view key;
  std::size_t index = 0;
  std::optional<std::size_t> found;
  template <class M>
  void field(std::string_view k, M, FieldFlags = {}) {
    if (!found && k == key) found = index;
    ++index;
  }
};

}  // namespace detail

// Number of fields of a record.
template <Record R>
std::size_t field_count() {
  static const std::size_t count = [] {
    detail::FieldCounter c;
    R::fields(c);
    return c.n;
  }();
  return count;
}

// The keys of a record's fields, in declaration order.
template <Record R>
const std::vector<std::string_view>& field_keys() {
  static const std::vector<std::string_view> keys = [] {
    detail::KeyCollector c;
    R::fields(c);
    return std::move(c.keys);
  }();
  return keys;
}

// Index of the field with this key, or none.
template <Record R>
std::optional<std::size_t> match_field(std::string_view key) {
  detail::FieldMatcher m;
  m.key = key;
  R::fields(m);
  return m.found;
}

}  // namespace lf::json
