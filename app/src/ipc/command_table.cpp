/*
 * Holds the fixed list of front-end commands and looks names up in it. Each entry ties a name to
 * its body function, its mode and, for most asynchronous ones, the text of the rejection sent
 * after a throw. find_command does a binary search, so it depends on the array being sorted, and
 * the static_asserts turn a breach of that and the other table rules into a build error. The table
 * is constant, so several threads can read it without a lock. Running a command is left to the
 * code that receives its entry.
 */
#include "ipc/command_table.h"

#include <algorithm>
#include <array>

#include "commands/account_commands.h"
#include "commands/app_info_command.h"
#include "commands/async_commands.h"
#include "commands/autostart_command.h"
#include "commands/backup_commands.h"
#include "commands/catalog_commands.h"
#include "commands/config_commands.h"
#include "commands/crash_log_commands.h"
#include "commands/creative_commands.h"
#include "commands/engine_commands.h"
#include "commands/feedback_commands.h"
#include "commands/import_commands.h"
#include "commands/library_commands.h"
#include "commands/lighting_commands.h"
#include "commands/media_commands.h"
#include "commands/package_commands.h"
#include "commands/schedule_commands.h"
#include "commands/share_commands.h"
#include "commands/shell_commands.h"
#include "commands/system_commands.h"
#include "commands/update_commands.h"

namespace lf {

namespace {

using enum CommandMode;

// A new entry goes to its place in byte order, where a name precedes longer names that begin with
// it, as remove_wallpaper does remove_wallpapers. The "{}" of a join text is filled with the
// description of the exception: when the body of check_for_update throws an exception reading
// "disk full", the rejection is "检查更新线程异常: task panicked: disk full". For check_library_health the
// description is the whole text. save_config names its fields because it sets reads_body_text,
// which comes after the join text it leaves out.
constexpr std::array kCommands{
    CommandEntry{"app_info", Inline, app_info_command},
    CommandEntry{"apply_wallpaper_profile", Inline, apply_wallpaper_profile_command},
    CommandEntry{"audio_spectrum", Synchronous, audio_spectrum_command},
    CommandEntry{"check_ffmpeg", Synchronous, check_ffmpeg_command},
    CommandEntry{"check_for_update", Asynchronous, check_for_update_command,
                 "检查更新线程异常: {}"},
    CommandEntry{"check_library_health", Asynchronous, check_library_health_command, "{}"},
    CommandEntry{"clear_crash_logs", Synchronous, clear_crash_logs_command},
    CommandEntry{"decoder_caps", Synchronous, decoder_caps_command},
    CommandEntry{"delete_oxta_account", Asynchronous, delete_oxta_account_command,
                 "注销线程异常: {}"},
    CommandEntry{"download_and_verify_update", Asynchronous, download_and_verify_update_command,
                 "更新下载线程异常: {}"},
    CommandEntry{"engine_pause", Inline, engine_pause_command},
    CommandEntry{"engine_quit", Synchronous, engine_quit_command},
    CommandEntry{"engine_status", Inline, engine_status_command},
    CommandEntry{"ensure_engine", Inline, ensure_engine_command},
    CommandEntry{"export_config_backup", Synchronous, export_config_backup_command},
    CommandEntry{"export_lfp", Asynchronous, export_lfp_command, "导出壁纸包线程异常: {}"},
    CommandEntry{"extract_wallpaper_accent_color", Asynchronous,
                 extract_wallpaper_accent_color_command, "提取主色线程异常: {}"},
    CommandEntry{"fetch_online_catalog", Asynchronous, fetch_online_catalog_command,
                 "获取云端精选库线程异常: {}"},
    CommandEntry{"get_config", Inline, get_config_command},
    CommandEntry{"get_oxta_account", Synchronous, get_oxta_account_command},
    CommandEntry{"get_wallpaper_storage_info", Asynchronous, get_wallpaper_storage_info_command,
                 "读取壁纸存储信息失败: {}"},
    CommandEntry{"get_wallpaper_surface", Synchronous, get_wallpaper_surface_command},
    CommandEntry{"import_config_backup", Synchronous, import_config_backup_command},
    CommandEntry{"import_files", Asynchronous, import_files_command, "导入壁纸线程异常: {}"},
    CommandEntry{"import_lfp", Asynchronous, import_lfp_command, "导入壁纸包线程异常: {}"},
    CommandEntry{"import_web_url", Synchronous, import_web_url_command},
    CommandEntry{"install_gnome_extension", Synchronous, install_gnome_extension_command},
    CommandEntry{"list_crash_logs", Synchronous, list_crash_logs_command},
    CommandEntry{"list_monitors", Inline, list_monitors_command},
    CommandEntry{"list_my_feedbacks", Asynchronous, list_my_feedbacks_command,
                 "反馈查询线程异常: {}"},
    CommandEntry{"list_running_apps", Asynchronous, list_running_apps_command},
    CommandEntry{"login_oxta_account", Asynchronous, login_oxta_account_command,
                 "登录线程异常: {}"},
    CommandEntry{"logout_oxta_account", Synchronous, logout_oxta_account_command},
    CommandEntry{"mark_feedback_read", Asynchronous, mark_feedback_read_command,
                 "标记已读线程异常: {}"},
    CommandEntry{"media_now_playing", Asynchronous, media_now_playing_command},
    CommandEntry{"next_wallpaper", Inline, next_wallpaper_command},
    CommandEntry{"open_external_url", Synchronous, open_external_url_command},
    CommandEntry{"open_wallpaper_dir", Inline, open_wallpaper_dir_command},
    CommandEntry{"random_wallpaper", Synchronous, random_wallpaper_command},
    CommandEntry{"register_oxta_account", Asynchronous, register_oxta_account_command,
                 "注册线程异常: {}"},
    CommandEntry{"register_windows_screensaver", Synchronous, register_windows_screensaver_command},
    CommandEntry{"remove_wallpaper", Inline, remove_wallpaper_command},
    CommandEntry{"remove_wallpapers", Synchronous, remove_wallpapers_command},
    CommandEntry{"reveal_in_folder", Synchronous, reveal_in_folder_command},
    CommandEntry{.name = "save_config",
                 .mode = Inline,
                 .body = save_config_command,
                 .reads_body_text = true},
    CommandEntry{"save_creative_wallpaper", Inline, save_creative_wallpaper_command},
    CommandEntry{"save_snapshot_png", Synchronous, save_snapshot_png_command},
    CommandEntry{"save_thumbnail_base64", Inline, save_thumbnail_base64_command},
    CommandEntry{"scan_wallpaper_dir", Asynchronous, scan_wallpaper_dir_command,
                 "扫描壁纸目录线程异常: {}"},
    CommandEntry{"send_optin_telemetry", Asynchronous, send_optin_telemetry_command},
    CommandEntry{"set_autostart", Synchronous, set_autostart_command},
    CommandEntry{"set_ui_theme", Inline, set_ui_theme_command},
    CommandEntry{"set_wallpaper_dir", Asynchronous, set_wallpaper_dir_command,
                 "切换壁纸目录线程异常: {}"},
    CommandEntry{"solar_times_today", Synchronous, solar_times_today_command},
    CommandEntry{"start_lan_push", Asynchronous, start_lan_push_command, "启动局域网推送异常: {}"},
    CommandEntry{"stop_lan_push", Synchronous, stop_lan_push_command},
    CommandEntry{"submit_app_feedback", Asynchronous, submit_app_feedback_command,
                 "反馈提交线程异常: {}"},
    CommandEntry{"sync_lockscreen_wallpaper", Asynchronous, sync_lockscreen_wallpaper_command,
                 "同步锁屏线程异常: {}"},
    CommandEntry{"system_stats", Synchronous, system_stats_command},
    CommandEntry{"test_led_sync", Asynchronous, test_led_sync_command, "灯效测试线程异常: {}"},
    CommandEntry{"toggle_desktop_icons", Synchronous, toggle_desktop_icons_command},
    CommandEntry{"transcode_variant", Asynchronous, transcode_variant_command, "转码线程异常: {}"},
    CommandEntry{"upcoming_schedule_preview", Synchronous, upcoming_schedule_preview_command},
    CommandEntry{"update_taskbar_appearance", Synchronous, update_taskbar_appearance_command},
};

// It is constexpr so that the static_assert on the totals can call it; the projection compares the
// mode of each entry and nothing else.
constexpr auto count_mode(CommandMode mode) {
  return std::ranges::count(kCommands, mode, &CommandEntry::mode);
}

// lower_bound halves the range on the promise of this order. With one entry out of place, a lookup
// could go to the wrong half and miss a command that is in the table.
static_assert(std::ranges::is_sorted(kCommands, {}, &CommandEntry::name),
              "the command table must stay sorted by name");
// The sort check accepts equal neighbours, so duplicates need a check of their own. Looking at
// adjacent pairs is enough, because sorting puts equal names side by side. A second entry of the
// same name would never be reached, as the search stops at the first.
static_assert(std::ranges::adjacent_find(kCommands, {}, &CommandEntry::name) == kCommands.end(),
              "a command is declared once");
// The counts add up: 14 + 26 + 24 = 64. Adding or removing a command changes the total and the
// count of its mode; moving one to another mode changes two counts and leaves the total alone.
static_assert(kCommands.size() == 64 && count_mode(Inline) == 14 && count_mode(Synchronous) == 26 &&
                  count_mode(Asynchronous) == 24,
              "every command of the front end has its entry and mode");
// A join text is used only when a spawned task fails, so on the other modes it would have no
// effect.
static_assert(std::ranges::none_of(kCommands,
                                   [](const CommandEntry& entry) {
                                     // The optional is tested for presence, not for content, so
                                     // even an empty text would break the rule.
                                     return entry.mode != Asynchronous && entry.join_text;
                                   }),
              "only asynchronous commands have a join text");

}  // namespace

// The span refers to an array of static storage, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const CommandEntry> command_table() {
  return kCommands;
}

const CommandEntry* find_command(std::string_view name) {
  // Gives the first entry whose name is not less than the one asked for, which need not be equal:
  // "engine_play" lands on "engine_quit".
  const auto* entry = std::ranges::lower_bound(kCommands, name, {}, &CommandEntry::name);
  // The end test must come first, because a name greater than the last one leaves no entry to
  // read. The comparison then turns a near hit into null.
  if (entry == kCommands.end() || entry->name != name) return nullptr;
  return entry;
}

}  // namespace lf
