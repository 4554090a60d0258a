/*
 * Either stores a rendered snapshot as lockscreen.png or, without one, checks that the chosen
 * wallpaper has a still picture. A non-blank snapshot ends the work before the library is looked
 * at, so it is written even when the library is empty. Success and failure both come back as plain
 * text, so only the wording tells them apart.
 */
#include "library/lockscreen_image.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "util/base64.h"
#include "util/file_io.h"
#include "util/unicode_text.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnsupported = "当前平台暂不支持一键同步系统锁屏壁纸";
constexpr std::string_view kNoStill =
    "该动态壁纸暂无静帧文件，请先点击「预览」或导入静态图/视频缩略图后再同步锁屏";

bool is_regular_file(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The result is a view into the caller's string, so `text` has to outlive it.
std::optional<std::string_view> non_blank(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = trim_unicode_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// The pointer points into config.wallpapers and is valid only while that list lives unchanged.
const WallpaperItem* find_item(const Config& config, std::string_view id) {
  const auto found = std::ranges::find(config.wallpapers, id, &WallpaperItem::id);
  return found == config.wallpapers.end() ? nullptr : &*found;
}

// The item named by id (exact text), else by the first assignment when no id was given,
// else the first of the library.
const WallpaperItem* chosen_item(const Config& config, const std::optional<std::string>& id) {
  if (config.wallpapers.empty()) return nullptr;
  const WallpaperItem* item = nullptr;
  // A blank id counts as none, but a non-blank one is compared untrimmed: " a " does not find "a".
  if (non_blank(id)) {
    item = find_item(config, *id);
  } else if (!config.assignments.empty()) {
    item = find_item(config, config.assignments.front().wallpaperId);
  }
  // An id that matches nothing falls back to the first wallpaper, not to the first assignment.
  return item != nullptr ? item : &config.wallpapers.front();
}

std::string write_snapshot(std::string_view data_url, const fs::path& output) {
  constexpr std::string_view kMarker = "base64,";
  const std::size_t marker = data_url.find(kMarker);
  // In "data:image/png;base64,AAAA" the marker is at 15, so the payload starts at 22; without a
  // marker the whole text is decoded.
  const std::string_view payload = trim_unicode_white_space(
      marker == std::string_view::npos ? data_url : data_url.substr(marker + kMarker.size()));
  auto bytes = base64_decode(payload, Base64Alphabet::Standard, Base64Padding::Required);
  if (!bytes) return "解码锁屏快照失败: " + bytes.error();
  if (auto written = write_atomic(output, *bytes); !written) {
    return "写入锁屏快照失败: " + written.error().message();
  }
  return std::string(kUnsupported);
}

}  // namespace

std::optional<std::string> still_file_of(const WallpaperItem& item) {
  // An image whose own file is gone can still be represented by its thumbnail.
  if (item.kind == WallpaperKind::Image && is_regular_file(item.path)) return item.path;
  if (item.thumbnail && is_regular_file(*item.thumbnail)) return item.thumbnail;
  return std::nullopt;
}

std::string sync_lockscreen_wallpaper_blocking(const std::optional<std::string>& wallpaper_id,
                                               const std::optional<std::string>& snapshot_data_url,
                                               const FolderEnvironment& folders,
                                               const ConfigStore& store) {
  const Config config = store.load_config();
  const fs::path output = app_data_dir(folders) / "lockscreen.png";
  (void)ensure_data_dirs(folders);

  if (auto snapshot = non_blank(snapshot_data_url)) return write_snapshot(*snapshot, output);

  const WallpaperItem* item = chosen_item(config, wallpaper_id);
  if (item == nullptr) return "当前没有可同步的壁纸";
  if (!still_file_of(*item)) return std::string(kNoStill);
  return std::string(kUnsupported);
}

}  // namespace lf
