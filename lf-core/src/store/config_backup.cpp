/*
 * Saves the user's choices to a JSON file and overlays such a file on the current configuration.
 * The wallpaper list itself is not exported; only adjustments that differ from the defaults are,
 * keyed by wallpaper id. An import reads and parses the file before it touches the store, then
 * reads, changes and writes the configuration under one lock. Wallpapers known to the current
 * configuration therefore stay, and at most their adjustments change.
 */
#include "store/config_backup.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include "json/codec.h"
#include "util/file_io.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExportFailed = "导出配置备份失败: ";
constexpr std::string_view kReadFailed = "读取备份文件失败: ";
constexpr std::string_view kInvalidBackup = "备份文件格式无效: ";
constexpr std::string_view kRestoreWriteFailed = "写入恢复配置失败: ";

std::string with_prefix(std::string_view prefix, const std::string& cause) {
  std::string text(prefix);
  text += cause;
  return text;
}

bool near_one(float value, float tolerance) {
  return std::fabs(value - 1.0f) < tolerance;
}

std::map<std::string, WallpaperAdjustments> changed_adjustments(
    const std::vector<WallpaperItem>& wallpapers) {
  std::map<std::string, WallpaperAdjustments> by_id;
  for (const WallpaperItem& item : wallpapers) {
    // Items with default adjustments get no entry, so a later import leaves their adjustments as
    // they are then, without resetting them. If an id occurs twice, the last changed item wins.
    if (!adjustments_are_default(item.adjustments)) by_id[item.id] = item.adjustments;
  }
  return by_id;
}

ConfigBackupPayload backup_of(const Config& config, std::string_view exported_at) {
  ConfigBackupPayload payload;
  payload.exportedAt = exported_at;
  payload.settings = config.settings;
  payload.playlists = config.playlists;
  payload.schedule = config.schedule;
  payload.profiles = config.profiles;
  payload.folders = config.folders;
  payload.adjustmentsById = changed_adjustments(config.wallpapers);
  return payload;
}

void restore_into(Config& config, ConfigBackupPayload backup, bool autostart_installed) {
  config.settings = std::move(backup.settings);
  // Must follow the move above, which would otherwise overwrite it. The flag describes what is
  // installed on this system, not what the backup recorded.
  config.settings.autostart = autostart_installed;
  config.playlists = std::move(backup.playlists);
  config.schedule = std::move(backup.schedule);
  // Empty profiles or folders in the backup keep the current ones, whereas playlists and the
  // schedule are replaced even by empty ones.
  if (!backup.profiles.empty()) config.profiles = std::move(backup.profiles);
  if (!backup.folders.empty()) config.folders = std::move(backup.folders);
  for (WallpaperItem& item : config.wallpapers) {
    // Entries whose id matches no current wallpaper are ignored.
    const auto entry = backup.adjustmentsById.find(item.id);
    // Values from a file may lie outside the accepted ranges; a brightness of 3.0 becomes 1.6.
    if (entry != backup.adjustmentsById.end()) item.adjustments = clamp_adjustments(entry->second);
  }
}

// The whole read-modify-write; both locks are released when this returns.
Expected<Config, std::string> restore_locked(const ConfigStore& store, ConfigBackupPayload backup,
                                             bool autostart_installed) {
  auto held = store.lock();
  if (!held) return unexpected(with_prefix(kRestoreWriteFailed, held.error().to_string()));
  // Read only once the lock is held, and written under the same lock, so that no other lock
  // holder's change falls between the two and gets lost.
  Config config = store.read_config_file(*held);
  restore_into(config, std::move(backup), autostart_installed);
  if (auto written = store.write_config_json(config, *held); !written) {
    return unexpected(with_prefix(kRestoreWriteFailed, written.error().to_string()));
  }
  return config;
}

}  // namespace

json::Result<ConfigBackupPayload> ConfigBackupPayload::from_json_text(std::string_view text) {
  return json::from_text<ConfigBackupPayload>(text);
}

json::Result<std::string> write_config_backup_json(const ConfigBackupPayload& payload) {
  return json::to_text(payload, json::Layout::Pretty);
}

// The tolerances absorb small rounding differences: a brightness of 1.004 still counts as default,
// 1.006 does not. Vignette is tested on one side only, as its range starts at 0. A volume override
// counts as a change by being present, whatever its value.
bool adjustments_are_default(const WallpaperAdjustments& a) {
  return std::fabs(a.playbackRate - 1.0f) <= 0.01f && near_one(a.brightness, 0.005f) &&
         near_one(a.contrast, 0.005f) && near_one(a.saturation, 0.005f) &&
         near_one(a.zoom, 0.005f) && std::fabs(a.hueShift) < 0.5f && a.vignette < 0.005f &&
         std::fabs(a.offsetX) < 0.002f && std::fabs(a.offsetY) < 0.002f && !a.flipH && !a.flipV &&
         !a.muteOverride && !a.volumeOverride;
}

// Each value is cut off at its limit, and hue does not wrap around: 190 becomes 180, not -170.
// Zoom cannot go below 1.0.
WallpaperAdjustments clamp_adjustments(WallpaperAdjustments a) {
  a.playbackRate = std::clamp(a.playbackRate, 0.25f, 2.0f);
  a.brightness = std::clamp(a.brightness, 0.4f, 1.6f);
  a.contrast = std::clamp(a.contrast, 0.5f, 1.6f);
  a.saturation = std::clamp(a.saturation, 0.0f, 1.8f);
  a.hueShift = std::clamp(a.hueShift, -180.0f, 180.0f);
  a.vignette = std::clamp(a.vignette, 0.0f, 0.8f);
  a.zoom = std::clamp(a.zoom, 1.0f, 2.5f);
  a.offsetX = std::clamp(a.offsetX, -0.5f, 0.5f);
  a.offsetY = std::clamp(a.offsetY, -0.5f, 0.5f);
  // An absent override stays absent instead of gaining a value.
  if (a.volumeOverride) a.volumeOverride = std::clamp(*a.volumeOverride, 0.0f, 1.0f);
  return a;
}

Expected<void, std::string> export_config_backup(const ConfigStore& store, const fs::path& out_path,
                                                 std::string_view exported_at) {
  const Config config = store.load_config();
  auto text = write_config_backup_json(backup_of(config, exported_at));
  if (!text) return unexpected(with_prefix(kExportFailed, text.error().to_string()));
  // The new file is complete on disk before it replaces the old one, so a failure part-way
  // leaves an earlier backup at the target untouched.
  if (auto written = replace_file_atomic(out_path, *text); !written) {
    return unexpected(with_prefix(kExportFailed, written.error().message()));
  }
  return {};
}

Expected<Config, std::string> import_config_backup(
    const ConfigStore& store, const fs::path& in_path,
    const std::function<bool()>& autostart_installed,
    const std::function<void()>& request_surface_refresh) {
  auto text = read_text_once(in_path);
  if (!text) return unexpected(with_prefix(kReadFailed, text.error().message()));
  auto backup = ConfigBackupPayload::from_json_text(*text);
  if (!backup) return unexpected(with_prefix(kInvalidBackup, backup.error().to_string()));
  // Asked before the store is locked, so the callback does not run under the locks. It must hold a
  // callable, since calling an empty std::function throws; the refresh callback may be empty.
  const bool autostart = autostart_installed();

  auto restored = restore_locked(store, std::move(*backup), autostart);
  // Runs after restore_locked has released the locks, so the refresh may use the store itself. A
  // failed restore requests none.
  if (restored && request_surface_refresh) request_surface_refresh();
  return restored;
}

}  // namespace lf
