/*
 * Edits the stored wallpaper library and taskbar settings, and writes snapshot images.
 * Configuration changes run inside the store's update_config callback, and the reply carries the
 * Config that call returned. Removal works in two phases: the callback strips items and their
 * references while collecting thumbnail paths, and files are deleted only after the write
 * succeeded. A refresh follows only if a removed wallpaper was assigned. The text and path helpers
 * outside the unnamed namespaces can also be used by other commands.
 */
#include "commands/library_commands.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "playback/host_state.h"
#include "store/folders.h"
#include "util/base64.h"
#include "util/file_io.h"
#include "util/time_text.h"
#include "util/unicode_text.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxWebUrlBytes = 2048;
constexpr std::size_t kWebIdHexDigits = 10;

template <class T, class Pred>
void erase_where(std::vector<T>& list, Pred&& pred) {
  // remove_if moves the kept elements forward in their old order, and erase then drops the
  // leftover tail.
  list.erase(std::remove_if(list.begin(), list.end(), std::forward<Pred>(pred)), list.end());
}

struct Removal {
  std::vector<fs::path> thumbnails;  // of the removed items
  bool assignment_hit = false;
};

// Collects everything it needs from the items before erasing them. Only ids found in the wallpaper
// list count as removed, so a requested id that is not there leaves assignments, playlists,
// folders and rules untouched.
Removal remove_from_config(Config& config, const std::set<std::string>& requested) {
  Removal removal;
  std::set<std::string> removed;
  for (const WallpaperItem& item : config.wallpapers) {
    if (!requested.contains(item.id)) continue;
    // Stored as a copy, because the predicates below still need the ids while the items holding
    // them are being erased.
    removed.insert(item.id);
    if (item.thumbnail) removal.thumbnails.emplace_back(*item.thumbnail);
  }
  const auto is_removed = [&](const std::string& id) { return removed.contains(id); };
  // Has to run before the assignments are erased, or it would find no match.
  removal.assignment_hit = std::ranges::any_of(
      config.assignments, [&](const Assignment& a) { return is_removed(a.wallpaperId); });

  erase_where(config.wallpapers, [&](const WallpaperItem& w) { return is_removed(w.id); });
  erase_where(config.assignments, [&](const Assignment& a) { return is_removed(a.wallpaperId); });
  for (Playlist& playlist : config.playlists)
    erase_where(playlist.wallpaperIds, is_removed);
  for (WallpaperFolder& folder : config.folders)
    erase_where(folder.wallpaperIds, is_removed);
  erase_where(config.schedule.rules,
              [&](const ScheduleRule& rule) { return is_removed(rule.wallpaperId); });
  return removal;
}

// The folders in which thumbnails may be deleted: the current library's and the application data
// folder's.
std::vector<fs::path> thumbnail_folders(const CommandEnvironment& env, const Config& config) {
  return {resolve_wallpaper_dir(config.settings.wallpaperDir, env.folders) / "thumbs",
          app_data_dir(env.folders) / "thumbs"};
}

// Expects the configuration as written after the removal, so the removed items no longer count as
// users of their thumbnails. A thumbnail shared with a remaining item is kept.
void delete_unused_thumbnails(const std::vector<fs::path>& thumbnails, const Config& config,
                              const std::vector<fs::path>& folders) {
  std::set<std::vector<std::string>> in_use;
  for (const WallpaperItem& item : config.wallpapers) {
    // Comparing normalized components instead of raw text lets different spellings of one path
    // match.
    if (item.thumbnail) in_use.insert(normalized_components(*item.thumbnail));
  }
  for (const fs::path& thumbnail : thumbnails) {
    if (in_use.contains(normalized_components(thumbnail))) continue;
    // The path comes from the configuration and may point anywhere, for example at a user's own
    // picture, so only files inside the thumbnail folders are removed.
    if (!is_regular_file_within(thumbnail, folders)) continue;
    std::error_code ignored;
    // The error is dropped because the configuration is already saved; a leftover file does not
    // undo the removal.
    fs::remove(thumbnail, ignored);
  }
}

WallpaperItem web_item(std::string url, std::string title) {
  WallpaperItem item;
  // The simple form has no hyphens, so the id is "web-" plus 10 hex digits, 14 characters in all.
  item.id = "web-" + uuid_simple_text(random_uuid_v4()).substr(0, kWebIdHexDigits);
  item.title = std::move(title);
  item.path = std::move(url);
  item.kind = WallpaperKind::Web;
  item.width = 3840;
  item.height = 2160;
  item.codec = "Web URL";
  item.fps = 60.0f;
  item.addedAt = rfc3339_utc(std::chrono::system_clock::now());
  item.tags = {"网页", "在线"};
  return item;
}

}  // namespace

// Cuts after the first comma: "data:image/png;base64,AAAA" gives "AAAA". Base64 text holds no
// comma, so a bare payload comes back whole. The result is a view into the argument and must not
// outlive it.
std::string_view data_url_payload(std::string_view data_url) {
  const std::size_t comma = data_url.find(',');
  return comma == std::string_view::npos ? data_url : data_url.substr(comma + 1);
}

// Trims first, so " 1a2b3c " and "#1a2b3c" both give "#1a2b3c".
std::string normalized_taskbar_color(std::string_view color) {
  const std::string_view trimmed = trim_unicode_white_space(color);
  if (trimmed.starts_with('#')) return std::string(trimmed);
  return "#" + std::string(trimmed);
}

// Keeps what stands between the scheme and the next slash, including a port: "host:8080/page"
// after the scheme gives "host:8080". Without a slash, find returns npos and the whole rest is
// kept.
std::string web_url_title(std::string_view url) {
  if (url.starts_with("https://")) url.remove_prefix(8);
  if (url.starts_with("http://")) url.remove_prefix(7);
  return std::string(url.substr(0, url.find('/')));
}

// Resolves links and ".." in the parent folder, but not in the last name. A path that leaves the
// folders through a linked directory is therefore judged by where it really leads.
bool is_regular_file_within(const fs::path& file, const std::vector<fs::path>& folders) {
  if (!file.is_absolute() || !file.has_filename()) return false;
  const fs::path name = file.filename();
  if (name == "." || name == "..") return false;
  std::error_code ec;
  const fs::path parent = fs::canonical(file.parent_path(), ec);
  if (ec) return false;
  // symlink_status does not follow the last name, so a link fails the regular-file test even when
  // its target is a regular file.
  const fs::file_status status = fs::symlink_status(parent / name, ec);
  if (ec || !fs::is_regular_file(status)) return false;
  return std::ranges::any_of(folders, [&](const fs::path& folder) {
    std::error_code folder_ec;
    const fs::path canonical = fs::canonical(folder, folder_ec);
    // A folder that cannot be resolved, such as one that does not exist, matches nothing and the
    // others are still tried.
    return !folder_ec && path_is_within(parent, canonical);
  });
}

CommandResult<Config> remove_library_items(const CommandContext& ctx,
                                           const std::vector<std::string>& ids) {
  // The set collapses repeated ids and makes the lookup per item cheap.
  const std::set<std::string> requested(ids.begin(), ids.end());
  Removal removal;
  auto written = ctx.env.store.update_config(
      [&](Config& config) { removal = remove_from_config(config, requested); });
  // Returning here keeps the thumbnails on disk while the stored items may still refer to them.
  if (!written) return unexpected("保存配置失败: " + written.error().to_string());

  delete_unused_thumbnails(removal.thumbnails, *written, thumbnail_folders(ctx.env, *written));
  if (removal.assignment_hit) request_surface_refresh(ctx.app);
  return std::move(written).value();
}

void remove_wallpapers_command(const CommandContext& ctx, CommandCall& call) {
  auto ids = call.arg<std::vector<std::string>>("ids");
  if (!ids) return call.reject(ids.error());
  reply_config(call, remove_library_items(ctx, *ids));
}

void remove_wallpaper_command(const CommandContext& ctx, CommandCall& call) {
  auto id = call.arg<std::string>("id");
  if (!id) return call.reject(id.error());
  reply_config(call, remove_library_items(ctx, {*id}));
}

namespace {

struct TaskbarAppearanceArgs {
  TaskbarStyle style{};
  std::string color;
  float opacity = 0;

  template <class V>
  static void fields(V& v) {
    v.field("style", &TaskbarAppearanceArgs::style);
    v.field("color", &TaskbarAppearanceArgs::color);
    v.field("opacity", &TaskbarAppearanceArgs::opacity);
  }
};

struct WebUrlArgs {
  std::string url;
  std::optional<std::string> title;

  template <class V>
  static void fields(V& v) {
    v.field("url", &WebUrlArgs::url);
    v.field("title", &WebUrlArgs::title);
  }
};

struct SnapshotArgs {
  std::string dataUrl;
  std::string outPath;

  template <class V>
  static void fields(V& v) {
    v.field("dataUrl", &SnapshotArgs::dataUrl);
    v.field("outPath", &SnapshotArgs::outPath);
  }
};

}  // namespace

void update_taskbar_appearance_command(const CommandContext& ctx, CommandCall& call) {
  const auto args = call.args<TaskbarAppearanceArgs>();
  if (!args) return call.reject(args.error());

  const std::string taskbar_color = normalized_taskbar_color(args->color);
  // Limits the opacity to 0 through 1: 1.7 is stored as 1 and -0.2 as 0.
  const float taskbar_opacity = std::clamp(args->opacity, 0.0f, 1.0f);
  auto written = ctx.env.store.update_config([&](Config& config) {
    config.settings.taskbarStyle = args->style;
    config.settings.taskbarColor = taskbar_color;
    config.settings.taskbarOpacity = taskbar_opacity;
  });
  if (!written) return call.reject("保存任务栏设置失败: " + written.error().to_string());
  reply_config(call, *written);
}

// Trims the URL before checking it, so surrounding blanks neither fail the scheme test nor count
// toward the length. Each import gets a new id, so importing one URL twice gives two items.
void import_web_url_command(const CommandContext& ctx, CommandCall& call) {
  const auto args = call.args<WebUrlArgs>();
  if (!args) return call.reject(args.error());

  const std::string url(trim_unicode_white_space(args->url));
  // The comparison is case-sensitive; a scheme in capitals is refused.
  if (!url.starts_with("https://") && !url.starts_with("http://")) {
    return call.reject("网页壁纸链接必须以 https:// 或 http:// 开头");
  }
  // Counts bytes, not characters: 2048 is accepted and 2049 is refused.
  if (url.size() > kMaxWebUrlBytes) return call.reject("网页链接长度超过限制");

  // value_or returns a temporary, so the trimmed text is copied into a string within the same
  // statement.
  std::string title(trim_unicode_white_space(args->title.value_or("")));
  if (title.empty()) title = web_url_title(url);
  const WallpaperItem item = web_item(url, std::move(title));
  auto written = ctx.env.store.update_config(
      [&](Config& config) { config.wallpapers.insert(config.wallpapers.begin(), item); });
  if (!written) return call.reject("保存网页壁纸失败: " + written.error().to_string());
  reply_config(call, *written);
}

void save_snapshot_png_command(const CommandContext&, CommandCall& call) {
  const auto args = call.args<SnapshotArgs>();
  if (!args) return call.reject(args.error());

  // Decoding comes before the write, so an undecodable image leaves the output file untouched.
  auto bytes = base64_decode(data_url_payload(args->dataUrl), Base64Alphabet::Standard,
                             Base64Padding::Required);
  if (!bytes) return call.reject("快照图片解码失败: " + bytes.error());
  if (auto written = write_plain_file(args->outPath, *bytes); !written) {
    return call.reject("保存快照失败: " + written.error().message());
  }
  reply_null(call);
}

}  // namespace lf
