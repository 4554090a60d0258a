#pragma once

// The records that the long commands answer with. They are only ever written, compactly, with
// every member present in the order listed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_error.h"
#include "model/config.h"
#include "model/wallpaper_item.h"

namespace lf {

// The reply of both import commands.
struct ImportResult {
  static constexpr std::string_view json_name = "ImportResult";

  Config config;  // as stored after the import
  std::vector<WallpaperItem> added;
  std::uint64_t skipped = 0;  // inputs the library already held
  std::vector<std::string> errors;

  template <class V>
  static void fields(V& v) {
    v.field("config", &ImportResult::config);
    v.field("added", &ImportResult::added);
    v.field("skipped", &ImportResult::skipped);
    v.field("errors", &ImportResult::errors);
  }
};

// A library item whose file is gone.
struct MissingWallpaper {
  static constexpr std::string_view json_name = "MissingWallpaper";

  std::string id;
  std::string title;
  std::string path;

  template <class V>
  static void fields(V& v) {
    v.field("id", &MissingWallpaper::id);
    v.field("title", &MissingWallpaper::title);
    v.field("path", &MissingWallpaper::path);
  }
  bool operator==(const MissingWallpaper&) const = default;
};

// Library items whose files have the same content.
struct DuplicateGroup {
  static constexpr std::string_view json_name = "DuplicateGroup";

  std::uint64_t size = 0;  // of each file
  std::string keepId;
  std::vector<std::string> ids;  // keepId among them

  template <class V>
  static void fields(V& v) {
    v.field("size", &DuplicateGroup::size);
    v.field("keepId", &DuplicateGroup::keepId);
    v.field("ids", &DuplicateGroup::ids);
  }
  bool operator==(const DuplicateGroup&) const = default;
};

struct LibraryHealthReport {
  static constexpr std::string_view json_name = "LibraryHealthReport";

  std::uint64_t checked = 0;
  std::vector<MissingWallpaper> missing;
  std::vector<DuplicateGroup> duplicates;
  std::uint64_t duplicateBytes = 0;  // taken by the copies that are not kept

  template <class V>
  static void fields(V& v) {
    v.field("checked", &LibraryHealthReport::checked);
    v.field("missing", &LibraryHealthReport::missing);
    v.field("duplicates", &LibraryHealthReport::duplicates);
    v.field("duplicateBytes", &LibraryHealthReport::duplicateBytes);
  }
  bool operator==(const LibraryHealthReport&) const = default;
};

// A running LAN share of one wallpaper file.
struct LanPushSession {
  static constexpr std::string_view json_name = "LanPushSession";

  std::string shareUrl;  // http://{lanIp}:{port}/share/{token}
  std::string fileUrl;   // http://{lanIp}:{port}/file/{token}
  std::string lanIp;
  std::uint16_t port = 0;
  std::string token;
  std::string fileName;
  std::uint64_t fileSize = 0;
  std::string title;

  template <class V>
  static void fields(V& v) {
    v.field("shareUrl", &LanPushSession::shareUrl);
    v.field("fileUrl", &LanPushSession::fileUrl);
    v.field("lanIp", &LanPushSession::lanIp);
    v.field("port", &LanPushSession::port);
    v.field("token", &LanPushSession::token);
    v.field("fileName", &LanPushSession::fileName);
    v.field("fileSize", &LanPushSession::fileSize);
    v.field("title", &LanPushSession::title);
  }
  bool operator==(const LanPushSession&) const = default;
};

// What the system is playing; on this platform always the empty record.
struct NowPlaying {
  static constexpr std::string_view json_name = "NowPlaying";

  std::string title;
  std::string artist;
  std::string album;
  bool playing = false;
  std::string sourceApp;

  template <class V>
  static void fields(V& v) {
    v.field("title", &NowPlaying::title);
    v.field("artist", &NowPlaying::artist);
    v.field("album", &NowPlaying::album);
    v.field("playing", &NowPlaying::playing);
    v.field("sourceApp", &NowPlaying::sourceApp);
  }
  bool operator==(const NowPlaying&) const = default;
};

struct RunningApp {
  static constexpr std::string_view json_name = "RunningApp";

  std::string exe;
  std::string title;

  template <class V>
  static void fields(V& v) {
    v.field("exe", &RunningApp::exe);
    v.field("title", &RunningApp::title);
  }
  bool operator==(const RunningApp&) const = default;
};

// The feedback form as the front end fills it; the argument of the feedback submission.
struct FeedbackSubmitInput {
  static constexpr std::string_view json_name = "FeedbackSubmitInput";

  std::string category;
  std::uint8_t rating = 0;
  std::string title;
  std::string content;
  std::string contact;  // may be empty
  bool includeDiagnostics = false;
  // Any JSON value, taken unchanged; null is none. Not a codec type, so read beside the list.
  std::optional<nlohmann::json> diagnosticsSummary;

  template <class V>
  static void fields(V& v) {
    v.required("category", &FeedbackSubmitInput::category);
    v.required("rating", &FeedbackSubmitInput::rating);
    v.required("title", &FeedbackSubmitInput::title);
    v.required("content", &FeedbackSubmitInput::content);
    v.required("contact", &FeedbackSubmitInput::contact);
    v.required("includeDiagnostics", &FeedbackSubmitInput::includeDiagnostics);
  }

  // The field number of a member key, 0 to 6 in the order above; none for a key to ignore.
  static std::optional<std::size_t> match_field(std::string_view key);
  // An object of the members, or an array of exactly the seven fields in order.
  static json::Result<FeedbackSubmitInput> from_value(const nlohmann::json& value);

  bool operator==(const FeedbackSubmitInput&) const = default;
};

// The signed-in account as the front end may see it.
struct PublicAccountProfile {
  static constexpr std::string_view json_name = "PublicAccountProfile";

  bool loggedIn = false;
  std::string sub;
  std::string name;
  std::string email;
  std::string role;

  template <class V>
  static void fields(V& v) {
    v.field("loggedIn", &PublicAccountProfile::loggedIn);
    v.field("sub", &PublicAccountProfile::sub);
    v.field("name", &PublicAccountProfile::name);
    v.field("email", &PublicAccountProfile::email);
    v.field("role", &PublicAccountProfile::role);
  }
  bool operator==(const PublicAccountProfile&) const = default;
};

struct UpdateCheckResult {
  static constexpr std::string_view json_name = "UpdateCheckResult";

  std::string currentVersion;
  std::string latestVersion;
  bool hasUpdate = false;
  std::string notes;
  std::string publishedAt;
  std::string releaseUrl;
  std::string assetUrl;
  std::string assetName;
  std::uint64_t assetSize = 0;
  std::string assetSha256;
  std::string channel;  // "stable" or "beta"
  bool signatureVerified = false;
  std::optional<std::string> signedManifest;  // left out when none

  template <class V>
  static void fields(V& v) {
    v.field("currentVersion", &UpdateCheckResult::currentVersion);
    v.field("latestVersion", &UpdateCheckResult::latestVersion);
    v.field("hasUpdate", &UpdateCheckResult::hasUpdate);
    v.field("notes", &UpdateCheckResult::notes);
    v.field("publishedAt", &UpdateCheckResult::publishedAt);
    v.field("releaseUrl", &UpdateCheckResult::releaseUrl);
    v.field("assetUrl", &UpdateCheckResult::assetUrl);
    v.field("assetName", &UpdateCheckResult::assetName);
    v.field("assetSize", &UpdateCheckResult::assetSize);
    v.field("assetSha256", &UpdateCheckResult::assetSha256);
    v.field("channel", &UpdateCheckResult::channel);
    v.field("signatureVerified", &UpdateCheckResult::signatureVerified);
    v.field("signedManifest", &UpdateCheckResult::signedManifest);
  }
  bool operator==(const UpdateCheckResult&) const = default;
};

// A downloaded installer whose digest and manifest were checked.
struct VerifiedUpdate {
  static constexpr std::string_view json_name = "VerifiedUpdate";

  std::string filePath;
  std::string fileName;
  std::uint64_t sizeBytes = 0;
  std::string sha256;
  bool verified = false;
  bool signatureVerified = false;

  template <class V>
  static void fields(V& v) {
    v.field("filePath", &VerifiedUpdate::filePath);
    v.field("fileName", &VerifiedUpdate::fileName);
    v.field("sizeBytes", &VerifiedUpdate::sizeBytes);
    v.field("sha256", &VerifiedUpdate::sha256);
    v.field("verified", &VerifiedUpdate::verified);
    v.field("signatureVerified", &VerifiedUpdate::signatureVerified);
  }
  bool operator==(const VerifiedUpdate&) const = default;
};

}  // namespace lf
