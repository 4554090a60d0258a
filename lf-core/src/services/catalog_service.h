#pragma once

// The web API's catalogue of curated wallpapers and its intake of usage events. Both block;
// any thread.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/online_account.h"
#include "util/expected.h"

namespace lf {

// "/api/v1/catalog", followed by "?category=" and the category percent-encoded as one query
// value unless the category is none, empty or exactly "all".
std::string online_catalog_path(const std::optional<std::string>& category);

// The service's reply value, unchanged, when it answers 200; the bearer token goes along when
// someone is signed in. Otherwise the reply's "error", else its "message", else
// "获取在线精选壁纸库失败"; or the web API's transport text.
Expected<nlohmann::json, std::string> fetch_online_catalog_blocking(
    OnlineAccount& account, const std::optional<std::string>& category);

// Posts one usage event with the platform and the version. Anonymous: never a bearer token,
// signed in or not. Every outcome is dropped.
void send_optin_telemetry_blocking(std::string_view event);

}  // namespace lf
