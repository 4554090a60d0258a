/*
 * Fills a C++ value of a type known at compile time from a source that is stepped through front to
 * back. `read` picks a branch by the type and calls itself for list elements, map values and
 * fields. A record's own `fields` function is run with visitors from here: one builds a static
 * table of readers by position, another finds a missing required field. Objects are matched by
 * key, arrays by position, and both end in the same field readers. The first failure is passed
 * straight up, and what was read until then stays in the output.
 */
#pragma once

// The record reader: one set of rules for every record, enum and list of the model, driven by
// each record's field list and run over either source (JSON text or a parsed value).

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "json/json_error.h"
#include "json/text_source.h"
#include "json/traits.h"

namespace lf::json {

// The type's name as error messages give it, such as "expected u8". An integer type added here
// also needs its instantiations in text_source.cpp, where the text source's integer reads are
// defined.
template <class T>
constexpr std::string_view integer_name() {
  if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
  if constexpr (std::is_same_v<T, std::uint16_t>) return "u16";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
  if constexpr (std::is_same_v<T, std::uint64_t>) return "u64";
  if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
  if constexpr (std::is_same_v<T, std::int64_t>) return "i64";
}

inline std::string struct_expectation(std::string_view name) {
  return "struct " + std::string(name);
}

inline std::string length_expectation(std::string_view name, std::size_t count) {
  return "struct " + std::string(name) + " with " + std::to_string(count) +
         (count == 1 ? " element" : " elements");
}

template <class E>
constexpr std::size_t enum_accepted_count() {
  if constexpr (requires { EnumTraits<E>::aliases; }) {
    return EnumTraits<E>::spellings.size() + EnumTraits<E>::aliases.size();
  } else {
    return EnumTraits<E>::spellings.size();
  }
}

// The accepted input spellings in the order an unknown-variant error lists them.
template <class E>
constexpr auto enum_accepted_spellings() {
  using T = EnumTraits<E>;
  std::array<std::string_view, enum_accepted_count<E>()> out{};
  std::size_t written = 0;
  // An alias names the place it takes in the list, and the regular spellings fill the other places
  // in order: spellings a and b with an alias x at position 1 give a, x, b. Two aliases must not
  // share a position.
  for (std::size_t i = 0; i < out.size(); ++i) {
    bool alias_here = false;
    if constexpr (requires { T::aliases; }) {
      for (const auto& alias : T::aliases) {
        if (alias.position == i) {
          out[i] = alias.spelling;
          alias_here = true;
        }
      }
    }
    if (!alias_here) out[i] = T::spellings[written++];
  }
  return out;
}

// An exact, case-sensitive match. The place of a spelling in the list is the enumerator's value,
// so the spellings must follow the enumerators in order from 0 without gaps; an alias carries its
// value itself.
template <class E>
std::optional<E> enum_from_spelling(std::string_view spelling) {
  using T = EnumTraits<E>;
  for (std::size_t i = 0; i < T::spellings.size(); ++i) {
    if (T::spellings[i] == spelling) return static_cast<E>(i);
  }
  if constexpr (requires { T::aliases; }) {
    for (const auto& alias : T::aliases) {
      if (alias.spelling == spelling) return alias.value;
    }
  }
  return std::nullopt;
}

// Gives the regular spelling, not an alias. The value is used as an index unchecked, so it must be
// one of the listed enumerators.
template <class E>
std::string_view enum_spelling(E value) {
  return EnumTraits<E>::spellings[static_cast<std::size_t>(value)];
}

template <class Src>
class Reader {
 public:
  // The flags travel with the value through optionals, lists and maps, so a list of paths still
  // names a path string in its errors. On failure the output may be partly filled, which is why
  // from_text returns the error alone.
  template <class T>
  static Status read(Src& s, T& out, FieldFlags flags = {}) {
    // Scalars straight into the field; only for TextSource itself, since a source built on it
    // may replace its reads.
    constexpr bool reads_into = std::is_same_v<Src, TextSource>;
    if constexpr (std::is_same_v<T, bool> && reads_into) {
      return s.read_bool_into(out, "a boolean");
    } else if constexpr (std::is_same_v<T, bool>) {
      auto v = s.read_bool("a boolean");
      if (!v) return unexpected(std::move(v).error());
      out = *v;
    } else if constexpr (std::is_integral_v<T> && reads_into) {
      return s.template read_integer_into<T>(out, integer_name<T>());
    } else if constexpr (std::is_integral_v<T>) {
      auto v = s.template read_integer<T>(integer_name<T>());
      if (!v) return unexpected(std::move(v).error());
      out = *v;
    } else if constexpr (std::is_floating_point_v<T> && reads_into) {
      return s.template read_float_into<T>(out, std::is_same_v<T, float> ? "f32" : "f64");
    } else if constexpr (std::is_floating_point_v<T>) {
      auto v = s.template read_float<T>(std::is_same_v<T, float> ? "f32" : "f64");
      if (!v) return unexpected(std::move(v).error());
      out = *v;
    } else if constexpr (std::is_same_v<T, std::string>) {
      return s.read_string_into(
          out, flags.path ? std::string_view("path string") : std::string_view("a string"));
    } else if constexpr (IsOptional<T>::value) {
      // Null has to be looked for before the optional is filled, as a string or number reader
      // would refuse it.
      if (s.peek() == Kind::Null) {
        out.reset();
        return s.read_null();
      }
      return read(s, out.emplace(), flags);
    } else if constexpr (IsVector<T>::value) {
      return read_list(s, out, flags);
    } else if constexpr (IsMap<T>::value) {
      return read_map(s, out, flags);
    } else if constexpr (UnitEnum<T>) {
      return read_enum(s, out);
    } else if constexpr (TaggedEnum<T>) {
      return read_tagged(s, out);
    } else {
      static_assert(Record<T>, "type has no JSON form");
      return read_record(s, out);
    }
    return {};
  }

 private:
  template <class T>
  static Status read_list(Src& s, std::vector<T>& out, FieldFlags flags) {
    LF_TRY(s.begin_array("a sequence"));
    out.clear();
    // The hint just sets the capacity; a wrong one costs memory or a reallocation and changes
    // nothing else.
    out.reserve(s.element_count_hint());
    while (true) {
      const Step step = s.step_element();
      if (step == Step::Failed) return unexpected(s.take_error());
      if (step == Step::End) return {};
      LF_TRY(read(s, out.emplace_back(), flags));
    }
  }

  // An object whose member names are the keys; a repeated name keeps the last value.
  template <class T>
  static Status read_map(Src& s, std::map<std::string, T>& out, FieldFlags flags) {
    LF_TRY(s.begin_object("a map"));
    out.clear();
    std::string_view key;
    while (true) {
      const Step step = s.step_key(key);
      if (step == Step::Failed) return unexpected(s.take_error());
      if (step == Step::End) return {};
      // The key view may point into a buffer that reading the value overwrites, so it is copied
      // into the map first.
      T& value = out[std::string(key)];
      // A repeated name finds the earlier value still there; it is reset so that no part of it
      // shows through the new one.
      value = T{};
      LF_TRY(read(s, value, flags));
    }
  }

  // Accepts "name", or an object with that name as its single key and null as its value: {"name":
  // null}.
  template <class E>
  static Status read_enum(Src& s, E& out) {
    using T = EnumTraits<E>;
    static const std::string expected = "enum " + std::string(T::name);
    std::string_view spelling;
    const Kind kind = s.peek();
    if (kind == Kind::String) {
      auto text = s.read_string(expected);
      if (!text) return unexpected(std::move(text).error());
      spelling = *text;
      return assign_enum(s, out, spelling);
    }
    if (kind != Kind::Object) return unexpected(s.invalid_type(expected));
    LF_TRY(s.begin_object(expected));
    const Step step = s.step_key(spelling);
    if (step == Step::Failed) return unexpected(s.take_error());
    if (step == Step::End) {
      return unexpected(s.error_here("expected a unit variant name, found an empty map"));
    }
    // Copied because the key view is reused for the next step and may lie in the source's own
    // buffer.
    std::string name(spelling);
    LF_TRY(assign_enum(s, out, name));
    if (s.peek() != Kind::Null) return unexpected(s.invalid_type("unit variant"));
    LF_TRY(s.read_null());
    const Step extra = s.step_key(spelling);
    if (extra == Step::Failed) return unexpected(s.take_error());
    if (extra == Step::Next) return unexpected(s.error_here("expected a map with a single key"));
    return {};
  }

  template <class E>
  static Status assign_enum(Src& s, E& out, std::string_view spelling) {
    if (auto value = enum_from_spelling<E>(spelling)) {
      out = *value;
      return {};
    }
    static constexpr auto accepted = enum_accepted_spellings<E>();
    return unexpected(
        s.error_here(unknown_variant_message(spelling, accepted.data(), accepted.size())));
  }

  // How the field at one position is read: its member pointer, kept as bytes so that one table
  // holds fields of every type, and the read for that type; with its key as the text spells
  // it before the value (`"key":`), which the text source compares in place.
  template <class R>
  struct FieldSlot {
    std::array<unsigned char, 2 * sizeof(std::ptrdiff_t)> member{};
    FieldFlags flags;
    Status (*read)(Src&, R&, const FieldSlot&) = nullptr;
    std::string quoted_key;
  };

  // `slots` and `required` use the same positions, in declaration order. The bitset limits a
  // record to 64 fields.
  template <class R>
  struct FieldTable {
    std::vector<FieldSlot<R>> slots;
    std::bitset<64> required;
  };

  // Restores the member pointer from its bytes. M must be the type it was stored with, which holds
  // because SlotCollector sets the bytes and this function together.
  template <class R, class M>
  static Status read_slot(Src& s, R& record, const FieldSlot<R>& slot) {
    M R::*member = nullptr;
    std::memcpy(&member, slot.member.data(), sizeof member);
    return read(s, record.*member, slot.flags);
  }

  // Run once through R::fields; each call of `field` adds the slot for the next position, so the
  // order of the calls is the order of the array form and of the key guesses.
  template <class R>
  struct SlotCollector : FieldVisitor<SlotCollector<R>> {
    FieldTable<R> table;

    template <class M>
    void field(std::string_view key, M R::*member, FieldFlags flags = {}) {
      static_assert(sizeof member <= sizeof(FieldSlot<R>::member));
      FieldSlot<R> slot;
      std::memcpy(slot.member.data(), &member, sizeof member);
      slot.flags = flags;
      slot.read = &read_slot<R, M>;
      slot.quoted_key.append(1, '"').append(key).append("\":");
      // Set before the slot is pushed, while the size is still this field's index.
      table.required[table.slots.size()] = flags.required;
      table.slots.push_back(std::move(slot));
    }
  };

  // The fields of a record by position, built once per record type.
  template <class R>
  static const FieldTable<R>& field_table() {
    // Built on first use and not changed afterwards, so views of its quoted keys stay valid and
    // can be compared by address in read_record.
    static const FieldTable<R> table = [] {
      SlotCollector<R> collector;
      R::fields(collector);
      return std::move(collector.table);
    }();
    return table;
  }

  template <class R>
  static Status read_field(Src& s, R& record, std::size_t index) {
    const FieldSlot<R>& slot = field_table<R>().slots[index];
    return slot.read(s, record, slot);
  }

  // The first required field that was not read, in declaration order.
  template <class R>
  struct RequiredCheck : FieldVisitor<RequiredCheck<R>> {
    const std::bitset<64>& seen;
    std::size_t index = 0;
    std::optional<std::string_view> missing;
    std::optional<std::size_t> missing_index;

    explicit RequiredCheck(const std::bitset<64>& sn) : seen(sn) {}

    template <class M>
    void field(std::string_view k, M, FieldFlags flags = {}) {
      if (flags.required && !seen[index] && !missing) {
        missing = k;
        missing_index = index;
      }
      ++index;
    }
  };

  // Keys are short: comparing them here is quicker than calling memcmp.
  static bool same_key(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  // The index of the field with this key. Members written by us come in declaration order, so
  // the field after the last one matched is tried first.
  template <class R>
  static std::optional<std::size_t> find_field(std::string_view key, std::size_t likely) {
    const std::vector<std::string_view>& keys = field_keys<R>();
    if (likely < keys.size() && same_key(keys[likely], key)) return likely;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (same_key(keys[i], key)) return i;
    }
    return std::nullopt;
  }

  // Reads one member into the field whose key matches, marking it in `seen`; `next` is where
  // the following member is looked for first.
  template <class R>
  static Status read_member(Src& s, R& out, std::string_view key, std::bitset<64>& seen,
                            std::size_t& next) {
    const std::optional<std::size_t> index = find_field<R>(key, next);
    // An unknown key is not an error: its value is skipped, and the guess for the next key stays
    // where it was.
    if (!index) return s.skip_value();
    next = *index + 1;
    // Checked before the value is read, so the first value is kept and the error stands at the
    // repeated one.
    if (seen[*index]) return unexpected(s.error_here(duplicate_field_message(key)));
    seen[*index] = true;
    return read_field(s, out, *index);
  }

  // read_member for the member whose key is the one looked for first, already matched.
  template <class R>
  static Status read_expected_member(Src& s, R& out, const std::vector<FieldSlot<R>>& slots,
                                     std::bitset<64>& seen, std::size_t& next) {
    const std::size_t index = next++;
    // Matching the guess does not rule out a repeat. With fields a and b, the keys b, a, b leave
    // `next` at b again after a, and b has been read already.
    if (seen[index])
      return unexpected(s.error_here(duplicate_field_message(field_keys<R>()[index])));
    seen[index] = true;
    const FieldSlot<R>& slot = slots[index];
    return slot.read(s, out, slot);
  }

  // The bitset test settles the usual case at once; R::fields is walked again just to find the
  // name of the missing field.
  template <class R>
  static Status check_required(Src& s, const std::bitset<64>& seen) {
    if ((field_table<R>().required & ~seen).none()) return {};
    RequiredCheck<R> check(seen);
    R::fields(check);
    if (check.missing) return unexpected(s.error_here(missing_field_message(*check.missing)));
    return {};
  }

  // Skips the rest of an array after one element too many and gives the element count.
  static Result<std::size_t> count_to_end(Src& s, std::size_t seen) {
    // Called with the source already at the surplus element, so the loop skips before it steps.
    // For a variant with 2 fields and 4 elements after the tag, it starts with `seen` 2 and
    // returns 4.
    while (true) {
      LF_TRY(s.skip_value());
      ++seen;
      const Step step = s.step_element();
      if (step == Step::Failed) return unexpected(s.take_error());
      if (step == Step::End) return seen;
    }
  }

  // The array form: fields by position; a required field past the end fails the read. A record
  // reports extra elements as its source does; a tagged variant (whose elements follow the tag)
  // with the invalid-length error naming it.
  template <class R>
  static Status read_positions(Src& s, R& out, bool variant = false) {
    const std::size_t count = field_count<R>();
    std::size_t i = 0;
    while (true) {
      const Step step = s.step_element();
      if (step == Step::Failed) return unexpected(s.take_error());
      if (step == Step::End) break;
      if (i >= count) {
        if (!variant) return unexpected(s.too_many_elements(count));
        auto total = count_to_end(s, i);
        if (!total) return unexpected(std::move(total).error());
        return unexpected(
            s.error_here(invalid_length_message(*total, length_expectation(R::json_name, count))));
      }
      LF_TRY(read_field(s, out, i));
      ++i;
    }
    // The first i fields have been read, so the array may leave off trailing fields as long as
    // none of them is required; they keep their defaults.
    std::bitset<64> seen;
    for (std::size_t k = 0; k < i; ++k)
      seen[k] = true;
    RequiredCheck<R> check(seen);
    R::fields(check);
    if (check.missing) {
      return unexpected(
          s.error_here(invalid_length_message(i, length_expectation(R::json_name, count))));
    }
    return {};
  }

  template <class R>
  static Status read_record(Src& s, R& out) {
    const Kind kind = s.peek();
    if (kind == Kind::Object) {
      LF_TRY(s.begin_object(""));
      std::bitset<64> seen;
      std::size_t next = 0;
      const std::vector<FieldSlot<R>>& slots = field_table<R>().slots;
      std::string_view key;
      while (true) {
        // An empty view after the last field means no guess.
        const std::string_view likely =
            next < slots.size() ? std::string_view(slots[next].quoted_key) : std::string_view();
        const Step step = s.step_key(key, likely);
        if (step == Step::Failed) return unexpected(s.take_error());
        if (step == Step::End) break;
        // The source reports a match by handing back the guess itself, so comparing addresses is
        // enough and the key is not compared twice. In that case `key` holds the quoted form with
        // its colon, not the bare name, and must not go to read_member.
        if (key.data() == likely.data() && !likely.empty()) {
          LF_TRY(read_expected_member(s, out, slots, seen, next));
        } else {
          LF_TRY(read_member(s, out, key, seen, next));
        }
      }
      return check_required<R>(s, seen);
    }
    if (kind == Kind::Array) {
      LF_TRY(s.begin_array(""));
      return read_positions(s, out);
    }
    return unexpected(s.invalid_type(struct_expectation(R::json_name)));
  }

  // Turns a run-time index into a compile-time one by trying I = 0, 1, 2 and so on. The chosen
  // alternative is built with its defaults and replaces what the variant held, before its fields
  // are read.
  template <class V, std::size_t I = 0>
  static Status emplace_alternative(std::size_t index, V& out, auto&& read_fields) {
    if constexpr (I < std::variant_size_v<V>) {
      if (index == I) return read_fields(out.template emplace<I>());
      return emplace_alternative<V, I + 1>(index, out, read_fields);
    } else {
      return {};
    }
  }

  template <class V>
  static Result<std::size_t> read_tag(Src& s) {
    // In the order of the variant's alternatives, so a tag's index here is the index to emplace.
    static constexpr auto tags = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<std::string_view, sizeof...(I)>{
          std::variant_alternative_t<I, V>::json_tag...};
    }
    (std::make_index_sequence<std::variant_size_v<V>>{});
    auto text = s.read_string("variant identifier");
    if (!text) return unexpected(std::move(text).error());
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (tags[i] == *text) return i;
    }
    return unexpected(s.error_here(unknown_variant_message(*text, tags.data(), tags.size())));
  }

  // An internally tagged enum: one object holding the tag member and the variant's fields,
  // in any order, or an array of the tag and the fields.
  template <class V>
  static Status read_tagged(Src& s, V& out) {
    using T = TaggedTraits<V>;
    const Kind kind = s.peek();
    if (kind == Kind::Object) {
      LF_TRY(s.begin_object(""));
      std::optional<std::size_t> tag;
      // The tag may come after the fields, and until it is known their types are not. So each
      // value is passed over and its place kept, in input order.
      std::vector<std::pair<std::string, typename Src::Capture>> kept;
      std::string_view key;
      while (true) {
        const Step step = s.step_key(key);
        if (step == Step::Failed) return unexpected(s.take_error());
        if (step == Step::End) break;
        if (key == T::tag_key) {
          if (tag) return unexpected(s.error_here(duplicate_field_message(T::tag_key)));
          auto index = read_tag<V>(s);
          if (!index) return unexpected(std::move(index).error());
          tag = *index;
          continue;
        }
        // capture_value may overwrite the buffer the key view points into.
        std::string name(key);
        auto capture = s.capture_value();
        if (!capture) return unexpected(std::move(capture).error());
        kept.emplace_back(std::move(name), *capture);
      }
      if (!tag) return unexpected(s.error_here(missing_field_message(T::tag_key)));
      // A field of the wrong type or a repeated field is found here, after the whole object has
      // been passed; malformed text is already caught while capturing.
      return emplace_alternative(*tag, out, [&](auto& alternative) -> Status {
        using R = std::decay_t<decltype(alternative)>;
        std::bitset<64> seen;
        std::size_t next = 0;
        for (const auto& [name, capture] : kept) {
          // Each field is read through a source of its own, so `s` stays past the object.
          Src member = s.replay(capture);
          LF_TRY(read_member(member, alternative, name, seen, next));
        }
        return check_required<R>(s, seen);
      });
    }
    if (kind == Kind::Array) {
      LF_TRY(s.begin_array(""));
      // The first element is the tag; the fields follow from the next one, so read_positions
      // counts from 0 after it.
      const Step step = s.step_element();
      if (step == Step::Failed) return unexpected(s.take_error());
      if (step == Step::End) return unexpected(s.error_here(missing_field_message(T::tag_key)));
      auto index = read_tag<V>(s);
      if (!index) return unexpected(std::move(index).error());
      return emplace_alternative(
          *index, out, [&](auto& alternative) { return read_positions(s, alternative, true); });
    }
    return unexpected(s.invalid_type("internally tagged enum " + std::string(T::name)));
  }
};

}  // namespace lf::json
