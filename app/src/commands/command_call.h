#pragma once

// One IPC call as a command sees it: its arguments, read by key with the command layer's error
// texts, and its reply channel, which answers once.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "commands/body_text_source.h"
#include "json/codec.h"
#include "platform/ipc_call.h"
#include "util/expected.h"

namespace lf {

// "command {} missing required key {}"
std::string missing_key_text(std::string_view command, std::string_view key);
// "command {} expected a value for key {} but the IPC call used a bytes payload"
std::string bytes_payload_text(std::string_view command, std::string_view key);
// "invalid args `{}` for command `{}`: {}" with the JSON reader's message
std::string invalid_args_text(std::string_view command, std::string_view key,
                              const json::JsonError& error);

class CommandCall {
 public:
  // Takes over the call's name, payload and reply channel.
  explicit CommandCall(platform::IpcCall&& call);
  CommandCall(CommandCall&&) = default;
  CommandCall& operator=(CommandCall&&) = delete;
  CommandCall(const CommandCall&) = delete;
  CommandCall& operator=(const CommandCall&) = delete;

  const std::string& command() const { return command_; }
  const std::string& window_label() const { return window_label_; }

  // A required argument: missing (or a payload that is no object) and null-for-a-non-optional
  // are errors, each with its text.
  template <class T>
  Expected<T, std::string> arg(std::string_view key) const {
    auto value = find(key);
    if (!value) return unexpected(std::move(value).error());
    if (*value == nullptr) return unexpected(missing_key_text(command_, key));
    return read<T>(key, **value);
  }

  // An optional argument: missing or null give none.
  template <class T>
  Expected<std::optional<T>, std::string> optional_arg(std::string_view key) const {
    auto value = find(key);
    if (!value) return unexpected(std::move(value).error());
    if (*value == nullptr || (*value)->is_null()) return std::optional<T>{};
    auto read_value = read<T>(key, **value);
    if (!read_value) return unexpected(std::move(read_value).error());
    return std::optional<T>(std::move(read_value).value());
  }

  // Several arguments as one record R, which lists its fields with `template <class V> static
  // void fields(V& v)` and v.field(key, member). The fields are read by key in the order they
  // are listed: a std::optional member is an optional argument, any other member a required
  // one. The first that cannot be read gives the error, and none after it is read.
  template <class R>
  Expected<R, std::string> args() const {
    ArgumentFields<R> fields(*this);
    R::fields(fields);
    if (fields.error) return unexpected(std::move(*fields.error));
    return std::move(fields.record);
  }

  // Parses a body still held as text, which the arguments above are read from; false when it is
  // not JSON.
  bool parse_body() { return platform::parse_json_text(payload_); }

  // The argument read straight from a body still held as text, without the tree: none when
  // there is no such text, the key is absent, null or repeated, or the read fails in any way,
  // where parse_body() and arg() give the answer and its error text.
  template <class T>
  requires(!requires(const nlohmann::json& v) {
    T::from_value(v);
  }) std::optional<T> text_arg(std::string_view key)
  const {
    const auto* body = std::get_if<platform::JsonText>(&payload_);
    if (body == nullptr) return std::nullopt;
    BodyTextSource source(body->text);
    std::optional<T> found;
    if (!source.begin_object("")) return std::nullopt;
    std::string_view member;
    for (json::Step step; (step = source.step_key(member)) != json::Step::End;) {
      if (step == json::Step::Failed) return std::nullopt;
      if (member != key) {
        if (!source.skip_value()) return std::nullopt;
        continue;
      }
      if (found || source.peek() == json::Kind::Null) return std::nullopt;
      T value{};
      if (!json::Reader<BodyTextSource>::read(source, value)) return std::nullopt;
      found = std::move(value);
    }
    if (!source.finish()) return std::nullopt;
    return found;
  }

  // The length of a body still held as text; 0 once parsed or for other payloads.
  std::size_t body_text_size() const {
    const auto* body = std::get_if<platform::JsonText>(&payload_);
    return body == nullptr ? 0 : body->text.size();
  }

  // Answers the call; only the first answer counts, later ones are dropped.
  void resolve(std::string json_text);
  void reject(std::string error_text);
  bool answered() const { return answered_; }

 private:
  // The member, none when missing; the bytes-payload text for a raw payload.
  Expected<const nlohmann::json*, std::string> find(std::string_view key) const;

  // A record with a reader of its own (one with a member the codec cannot read) is read by it.
  template <class T>
  static json::Result<T> read_value(const nlohmann::json& value) {
    if constexpr (requires {
                    { T::from_value(value) } -> std::same_as<json::Result<T>>;
                  }) {
      return T::from_value(value);
    } else {
      return json::from_value<T>(value);
    }
  }

  template <class T>
  Expected<T, std::string> read(std::string_view key, const nlohmann::json& value) const {
    auto result = read_value<T>(value);
    if (!result) return unexpected(invalid_args_text(command_, key, result.error()));
    return std::move(result).value();
  }

  // The argument of a record member: optional or required, as its type says.
  template <class M>
  Expected<M, std::string> member_arg(std::string_view key) const {
    if constexpr (json::IsOptional<M>::value) {
      return optional_arg<typename M::value_type>(key);
    } else {
      return arg<M>(key);
    }
  }

  // Drives a record's field list, reading each field's argument until one fails.
  template <class R>
  struct ArgumentFields : json::FieldVisitor<ArgumentFields<R>> {
    explicit ArgumentFields(const CommandCall& c) : call(c) {}

    template <class M>
    void field(std::string_view key, M R::*member, json::FieldFlags = {}) {
      if (error) return;
      auto value = call.member_arg<M>(key);
      if (!value) {
        error = std::move(value).error();
      } else {
        record.*member = std::move(value).value();
      }
    }

    const CommandCall& call;
    R record{};
    std::optional<std::string> error;
  };

  void answer(platform::IpcReply reply);

  std::string command_;
  platform::IpcPayload payload_;
  std::string window_label_;
  std::function<void(platform::IpcReply)> reply_;
  bool answered_ = false;
};

}  // namespace lf
