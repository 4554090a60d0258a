/*
 * Looks members up in a parsed reply so that a wrong kind of value reads as a missing member and
 * callers have one case to handle for both. The other functions all go through find_member, whose
 * pointer leads into the object passed in.
 */
#include "json/reply_members.h"

namespace lf::json {

const nlohmann::json* find_member(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(std::string(key));
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> text_member(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = find_member(object, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

bool integer_member_equals(const nlohmann::json& object, std::string_view key, std::int64_t value) {
  const nlohmann::json* member = find_member(object, key);
  if (member == nullptr || !member->is_number_integer()) return false;
  // Compared unsigned, since as a signed number 18446744073709551615 would equal -1.
  if (member->is_number_unsigned()) {
    return value >= 0 && member->get<std::uint64_t>() == static_cast<std::uint64_t>(value);
  }
  return member->get<std::int64_t>() == value;
}

std::string message_or(const nlohmann::json& reply, std::string_view default_text) {
  return text_member(reply, "message").value_or(std::string(default_text));
}

}  // namespace lf::json
