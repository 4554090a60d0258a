#pragma once

// The record writer: one walk over each record's field list for every sink (TextWriter in
// either layout, ValueWriter). A sink that can write runs of an array apart (TextWriter) gets a
// long array of records in runs on several threads, joined into the same text.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "json/json_error.h"
#include "json/reader.h"
#include "json/traits.h"
#include "util/parallel_pieces.h"
#include "util/utf8.h"

namespace lf::json {

// Arrays of records at least this long are written in runs on several threads.
inline constexpr std::size_t kRunWriteMinElements = 512;
// Runs are no shorter than this, and at most four a thread.
inline constexpr std::size_t kRunMinElements = 128;
inline constexpr std::size_t kRunsPerThread = 4;

template <class W>
concept RunSink = requires(W& w, const W& cw, std::string& text,
                           const std::vector<typename W::Run>& runs) {
  { cw.piece_threads() } -> std::convertible_to<std::size_t>;
  { cw.run_writer(text, true) } -> std::same_as<W>;
  w.append_runs(runs);
};

template <class W, class T>
void write(W& w, const T& value, FieldFlags flags = {});

template <class W, class E>
void write_in_runs(W& w, const std::vector<E>& elements, FieldFlags flags, std::size_t threads) {
  const std::size_t count = elements.size();
  const std::size_t pieces =
      std::clamp<std::size_t>(count / kRunMinElements, 1, threads * kRunsPerThread);
  std::vector<typename W::Run> runs(pieces);
  run_pieces(pieces, threads, [&](std::size_t piece) {
    typename W::Run& run = runs[piece];
    W run_writer = w.run_writer(run.text, piece == 0);
    for (std::size_t i = piece_begin(count, pieces, piece);
         i < piece_begin(count, pieces, piece + 1); ++i)
      write(run_writer, elements[i], flags);
    run.error = run_writer.error();
  });
  w.append_runs(runs);
}

// The elements of an array already opened.
template <class W, class E>
void write_elements(W& w, const std::vector<E>& elements, FieldFlags flags) {
  if constexpr (RunSink<W> && Record<E>) {
    if (elements.size() >= kRunWriteMinElements) {
      if (const std::size_t threads = w.piece_threads(); threads > 1) {
        write_in_runs(w, elements, flags, threads);
        return;
      }
    }
  }
  for (const auto& element : elements)
    write(w, element, flags);
}

template <class W, class R>
struct MemberWriter : FieldVisitor<MemberWriter<W, R>> {
  W& w;
  const R& record;
  MemberWriter(W& writer, const R& r) : w(writer), record(r) {}

  template <class M>
  void field(std::string_view key, M R::*member, FieldFlags flags = {}) {
    const auto& value = record.*member;
    if constexpr (IsOptional<M>::value) {
      if (!value && !flags.nullable) return;
    }
    w.key(key);
    write(w, value, flags);
  }
};

// Writes the members of a record into the object under construction.
template <class W, Record R>
void write_members(W& w, const R& record) {
  MemberWriter<W, R> writer(w, record);
  R::fields(writer);
}

template <class W, class T>
void write(W& w, const T& value, FieldFlags flags) {
  if constexpr (std::is_same_v<T, bool>) {
    w.write_bool(value);
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    w.write_unsigned(value);
  } else if constexpr (std::is_integral_v<T>) {
    w.write_signed(value);
  } else if constexpr (std::is_same_v<T, float>) {
    w.write_float(value);
  } else if constexpr (std::is_same_v<T, double>) {
    w.write_double(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (flags.path && !is_valid_utf8(value)) w.fail(kInvalidPathUtf8);
    w.write_string(value);
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      write(w, *value, flags);
    } else {
      w.write_null();
    }
  } else if constexpr (IsVector<T>::value) {
    w.begin_array();
    write_elements(w, value, flags);
    w.end_array();
  } else if constexpr (IsMap<T>::value) {
    w.begin_object();
    for (const auto& [key, element] : value) {
      w.key(key);
      write(w, element, flags);
    }
    w.end_object();
  } else if constexpr (UnitEnum<T>) {
    w.write_string(enum_spelling(value));
  } else if constexpr (TaggedEnum<T>) {
    std::visit(
        [&](const auto& alternative) {
          w.begin_object();
          w.key(TaggedTraits<T>::tag_key);
          w.write_string(std::decay_t<decltype(alternative)>::json_tag);
          write_members(w, alternative);
          w.end_object();
        },
        value);
  } else {
    static_assert(Record<T>, "type has no JSON form");
    w.begin_object();
    write_members(w, value);
    w.end_object();
  }
}

}  // namespace lf::json
