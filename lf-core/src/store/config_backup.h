#pragma once

// Configuration backups: a JSON file holding the user's settings and arrangements (not the
// library), written to and restored from a path the user chose.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_error.h"
#include "json/traits.h"
#include "model/config.h"
#include "store/config_store.h"
#include "util/expected.h"

namespace lf {

inline constexpr std::uint32_t kConfigBackupVersion = 1;

// The backup file. The first five members are required on input; `version` and `exportedAt`
// are checked for their types only.
struct ConfigBackupPayload {
  static constexpr std::string_view json_name = "ConfigBackupPayload";

  std::uint32_t version = kConfigBackupVersion;
  std::string exportedAt;
  Settings settings;
  std::vector<Playlist> playlists;
  ScheduleConfig schedule;
  std::vector<WallpaperProfile> profiles;
  std::vector<WallpaperFolder> folders;
  // Wallpaper id to that item's adjustments; only items whose adjustments are not default.
  std::map<std::string, WallpaperAdjustments> adjustmentsById;

  template <class V>
  static void fields(V& v) {
    v.required("version", &ConfigBackupPayload::version);
    v.required("exportedAt", &ConfigBackupPayload::exportedAt);
    v.required("settings", &ConfigBackupPayload::settings);
    v.required("playlists", &ConfigBackupPayload::playlists);
    v.required("schedule", &ConfigBackupPayload::schedule);
    v.field("profiles", &ConfigBackupPayload::profiles);
    v.field("folders", &ConfigBackupPayload::folders);
    v.field("adjustmentsById", &ConfigBackupPayload::adjustmentsById);
  }

  static json::Result<ConfigBackupPayload> from_json_text(std::string_view text);
  bool operator==(const ConfigBackupPayload&) const = default;
};

// The pretty text of a backup file, ending with the closing brace.
json::Result<std::string> write_config_backup_json(const ConfigBackupPayload& payload);

// True when the adjustments are close enough to the defaults not to be worth backing up.
bool adjustments_are_default(const WallpaperAdjustments& adjustments);

// Restored adjustments brought into the ranges the renderer supports, field by field.
WallpaperAdjustments clamp_adjustments(WallpaperAdjustments adjustments);

// Writes the stored configuration's backup to `out_path`, replacing an existing file only once
// the new one is complete; a missing parent folder is not created. `exported_at` is the time
// of the export as RFC 3339 UTC text. Fails with "导出配置备份失败: {}".
Expected<void, std::string> export_config_backup(const ConfigStore& store,
                                                 const std::filesystem::path& out_path,
                                                 std::string_view exported_at);

// Restores a backup into the stored configuration in one read-modify-write and gives the
// Config written. The library list, layout, assignments, active profile and version stay;
// empty profile or folder lists in the backup keep the stored ones; `Settings.autostart`
// becomes what `autostart_installed` says at that moment (asked only once the file parsed).
// `request_surface_refresh` runs after a successful write, once both configuration locks are
// released; it may be empty. Fails with "读取备份文件失败: {}", "备份文件格式无效: {}" or
// "写入恢复配置失败: {}", leaving the stored configuration as it was.
Expected<Config, std::string> import_config_backup(
    const ConfigStore& store, const std::filesystem::path& in_path,
    const std::function<bool()>& autostart_installed,
    const std::function<void()>& request_surface_refresh);

}  // namespace lf
