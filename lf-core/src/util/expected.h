/*
 * Carries either a result or the error that took its place as a function's return value. A failing
 * function returns unexpected(e), which converts implicitly to the Expected it is declared to
 * return; the caller tests the object before taking value() or error(). LF_TRY passes an error up
 * through the same conversion, so the enclosing function may have another value type.
 */
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace lf {

// A small stand-in for std::expected (C++23): a value or the error that replaced it.
template <class E>
struct Unexpected {
  E error;
};

template <class E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Expected {
 public:
  using value_type = T;
  using error_type = E;

  Expected() requires std::is_default_constructible_v<T> : state_(std::in_place_index<0>) {}
  Expected(const T& value) : state_(std::in_place_index<0>, value) {}
  Expected(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <class G>
  Expected(Unexpected<G> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & { return std::get<1>(state_); }
  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

 private:
  // Index 0 holds the value and index 1 the error. Access goes by index, so T and E may be the
  // same type; asking for the alternative that is not held throws std::bad_variant_access.
  std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Expected<void, E> {
 public:
  Expected() = default;
  template <class G>
  Expected(Unexpected<G> failure) : error_(std::move(failure.error)), failed_(true) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return !failed_; }
  void value() const { assert(!failed_); }

  E& error() & { return error_; }
  const E& error() const& { return error_; }
  E&& error() && { return std::move(error_); }

 private:
  // Exists after a success too, so this specialization needs a default-constructible E; failed_
  // alone tells whether it means anything.
  E error_{};
  bool failed_ = false;
};

}  // namespace lf

// Returns the error of an Expected expression from the enclosing function.
#define LF_TRY(expr)                                             \
  do {                                                           \
    if (auto lf_try_result = (expr); !lf_try_result)             \
      return ::lf::unexpected(std::move(lf_try_result).error()); \
  } while (0)
