#include "commands/async_commands.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "commands/command_reply.h"
#include "engine/accent_color.h"
#include "ipc/async_runtime.h"
#include "library/library_folder.h"
#include "library/package_writer.h"
#include "playback/host_state.h"

namespace lf {

namespace {

constexpr std::array<AsyncJoinText, 24> kJoinTexts{{
    {"check_for_update", "检查更新线程异常: {}"},
    {"check_library_health", "{}"},
    {"delete_oxta_account", "注销线程异常: {}"},
    {"download_and_verify_update", "更新下载线程异常: {}"},
    {"export_lfp", "导出壁纸包线程异常: {}"},
    {"extract_wallpaper_accent_color", "提取主色线程异常: {}"},
    {"fetch_online_catalog", "获取云端精选库线程异常: {}"},
    {"get_wallpaper_storage_info", "读取壁纸存储信息失败: {}"},
    {"import_files", "导入壁纸线程异常: {}"},
    {"import_lfp", "导入壁纸包线程异常: {}"},
    {"list_my_feedbacks", "反馈查询线程异常: {}"},
    {"list_running_apps", std::nullopt},
    {"login_oxta_account", "登录线程异常: {}"},
    {"mark_feedback_read", "标记已读线程异常: {}"},
    {"media_now_playing", std::nullopt},
    {"register_oxta_account", "注册线程异常: {}"},
    {"scan_wallpaper_dir", "扫描壁纸目录线程异常: {}"},
    {"send_optin_telemetry", std::nullopt},
    {"set_wallpaper_dir", "切换壁纸目录线程异常: {}"},
    {"start_lan_push", "启动局域网推送异常: {}"},
    {"submit_app_feedback", "反馈提交线程异常: {}"},
    {"sync_lockscreen_wallpaper", "同步锁屏线程异常: {}"},
    {"test_led_sync", "灯效测试线程异常: {}"},
    {"transcode_variant", "转码线程异常: {}"},
}};

static_assert(std::ranges::is_sorted(kJoinTexts, {}, &AsyncJoinText::command));

// The library work on the command environment's folders and store.
LibraryFolderContext library_context(const CommandEnvironment& env) {
  return LibraryFolderContext{.env = env.folders, .store = env.store, .mover = FileMover{}};
}

// Runs a work that cannot fail; when it throws anyway (reported by the runtime) the command
// answers the work's empty value.
template <class Work>
auto value_or_empty(const CommandContext& ctx, Work work) {
  auto value = ctx.env.async->run_work(work);
  return value ? std::move(value).value() : std::invoke_result_t<Work>{};
}

}  // namespace

std::span<const AsyncJoinText> async_join_texts() {
  return kJoinTexts;
}

std::optional<std::string_view> async_join_text(std::string_view command) {
  const auto* entry = std::ranges::lower_bound(kJoinTexts, command, {}, &AsyncJoinText::command);
  if (entry == kJoinTexts.end() || entry->command != command) return std::nullopt;
  return entry->text;
}

std::vector<RunningApp> list_running_apps_blocking() {
  return {};
}

NowPlaying media_now_playing_blocking() {
  return {};
}

void get_wallpaper_storage_info_command(const CommandContext& ctx, CommandCall& call) {
  reply_record(call, get_wallpaper_storage_info_blocking(library_context(ctx.env)));
}

void set_wallpaper_dir_command(const CommandContext& ctx, CommandCall& call) {
  auto new_dir = call.optional_arg<std::string>("newDir");
  if (!new_dir) return call.reject(std::move(new_dir).error());
  auto migrate_files = call.arg<bool>("migrateFiles");
  if (!migrate_files) return call.reject(std::move(migrate_files).error());
  auto moved = set_wallpaper_dir_blocking(*new_dir, *migrate_files, library_context(ctx.env));
  if (!moved) return call.reject(std::move(moved).error());
  request_surface_refresh(ctx.app);
  reply_record(call, *moved);
}

void export_lfp_command(const CommandContext& ctx, CommandCall& call) {
  auto wallpaper_id = call.arg<std::string>("wallpaperId");
  if (!wallpaper_id) return call.reject(std::move(wallpaper_id).error());
  auto out_path = call.arg<std::string>("outPath");
  if (!out_path) return call.reject(std::move(out_path).error());
  const Config config = ctx.env.store.load_config();
  auto exported = export_library_item(config.wallpapers, *wallpaper_id, *out_path);
  if (!exported) return call.reject(std::move(exported).error());
  reply_null(call);
}

void extract_wallpaper_accent_color_command(const CommandContext& ctx, CommandCall& call) {
  auto wallpaper_id = call.optional_arg<std::string>("wallpaperId");
  if (!wallpaper_id) return call.reject(std::move(wallpaper_id).error());
  // Read for its errors; nothing is applied to the system's appearance here.
  auto apply_system_accent = call.optional_arg<bool>("applySystemAccent");
  if (!apply_system_accent) return call.reject(std::move(apply_system_accent).error());
  auto color = wallpaper_accent_color(ctx.env.store.load_config(), *wallpaper_id);
  if (!color) return call.reject(std::move(color).error());
  reply_record(call, *color);
}

void list_running_apps_command(const CommandContext& ctx, CommandCall& call) {
  reply_record(call, value_or_empty(ctx, list_running_apps_blocking));
}

void media_now_playing_command(const CommandContext& ctx, CommandCall& call) {
  reply_record(call, value_or_empty(ctx, media_now_playing_blocking));
}

}  // namespace lf
