#pragma once

// Members of a parsed reply read leniently, as the online services read the maker's replies: a
// value that is not an object has no members, and a member of another type reads as absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lf::json {

const nlohmann::json* find_member(const nlohmann::json& object, std::string_view key);
std::optional<std::string> text_member(const nlohmann::json& object, std::string_view key);
// Whether the member is an integer equal to the value (a fraction or a text is not).
bool integer_member_equals(const nlohmann::json& object, std::string_view key, std::int64_t value);
// The member "message" when it is a text (even an empty one), else the default.
std::string message_or(const nlohmann::json& reply, std::string_view default_text);

}  // namespace lf::json
