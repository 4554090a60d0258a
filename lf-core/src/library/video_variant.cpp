/*
 * Turns a local video of the library into an H.264 file of a chosen height and records the result
 * in the configuration. The blocking entry point reads the configuration once, plans height, label
 * and output path, and runs ffmpeg on that plan. It then measures the output and hands the record
 * to the store, which finds the item again by its id. The record is written last, so a failed
 * transcode leaves the variant list as it was.
 */
#include "library/video_variant.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "library/media_sniff.h"
#include "util/process_runner.h"
#include "util/utf8.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMinHeight = 720;
constexpr std::uint32_t kMaxHeight = 2160;

// The pointer leads into the given config's own list, so that config must outlive it and its list
// must not change meanwhile.
const WallpaperItem* find_item(const Config& config, const std::string& id) {
  const auto found = std::ranges::find(config.wallpapers, id, &WallpaperItem::id);
  return found == config.wallpapers.end() ? nullptr : &*found;
}

bool is_local_video(const WallpaperItem& item) {
  // With the error code, a path that cannot be examined counts as not local instead of throwing.
  std::error_code ec;
  return item.kind == WallpaperKind::Video && fs::is_regular_file(item.path, ec);
}

// The measured size of the output, or the planned one where the probe tells nothing.
MediaVariant measured_variant(const VariantPlan& plan) {
  // The planned width assumes 16:9, multiplied before the integer division: height 1080 gives
  // 1920, height 720 gives 1280.
  MediaVariant variant{.label = plan.label,
                       .width = 16 * plan.height / 9,
                       .height = plan.height,
                       .path = plan.output.string(),
                       .codec = "H.264"};
  if (auto probe = sniff_media(plan.output)) {
    // A zero means the probe found no value for that side, so each side falls back on its own.
    if (probe->width != 0) variant.width = probe->width;
    if (probe->height != 0) variant.height = probe->height;
  }
  return variant;
}

}  // namespace

VariantPlan plan_variant(const std::string& wallpaper_id, std::uint32_t target_height,
                         const fs::path& library_root) {
  VariantPlan plan;
  // The clamp comes before ffmpeg sees the height: 480 becomes 720 and 4320 becomes 2160.
  plan.height = std::clamp(target_height, kMinHeight, kMaxHeight);
  // Just two labels exist, so requests for 720 and 1440 both give "1080P" and the same output
  // path; the later one replaces the earlier.
  plan.label = target_height >= kMaxHeight ? "4K" : "1080P";
  const std::string stem = sanitize_file_name(wallpaper_id, "wallpaper");
  plan.output = library_root / "variants" / (stem + "_" + plan.label + ".mp4");
  return plan;
}

std::vector<std::string> variant_ffmpeg_args(const std::string& input, std::uint32_t height,
                                             const fs::path& output) {
  // "-y" lets a repeated request overwrite its earlier output. The width -2 keeps the aspect ratio
  // and rounds to an even number, which yuv420p needs. The "file:" prefix keeps a path with a
  // colon or a leading dash from being read as a protocol or an option.
  return {"-y",
          "-loglevel",
          "error",
          "-i",
          "file:" + input,
          "-vf",
          "scale=-2:" + std::to_string(height) + ":flags=lanczos",
          "-c:v",
          "libx264",
          "-preset",
          "medium",
          "-crf",
          "18",
          "-pix_fmt",
          "yuv420p",
          "-movflags",
          "+faststart",
          "-c:a",
          "aac",
          "file:" + output.string()};
}

Expected<Config, StoreError> store_variant(const ConfigStore& store,
                                           const std::string& wallpaper_id,
                                           const MediaVariant& variant) {
  return store.update_config([&](Config& config) {
    // The item is looked up in the document being updated, because the list may have changed while
    // ffmpeg ran.
    const auto item = std::ranges::find(config.wallpapers, wallpaper_id, &WallpaperItem::id);
    if (item == config.wallpapers.end()) return;
    // Erasing before appending keeps one entry per label, with the newest at the end.
    std::erase_if(item->variants,
                  [&](const MediaVariant& old) { return old.label == variant.label; });
    item->variants.push_back(variant);
  });
}

Expected<Config, std::string> transcode_variant_blocking(const std::string& wallpaper_id,
                                                         std::uint32_t target_height,
                                                         const VariantEnvironment& env) {
  (void)ensure_data_dirs(env.folders);
  // This copy serves just to find the item and the library root; it is never written back, so
  // changes made during the transcode survive.
  const Config config = env.store.load_config();
  const fs::path root = resolve_wallpaper_dir(config.settings.wallpaperDir, env.folders);
  (void)ensure_library_dirs(root);

  const WallpaperItem* item = find_item(config, wallpaper_id);
  if (item == nullptr) return unexpected(std::string("找不到壁纸条目"));
  if (!is_local_video(*item)) {
    return unexpected(std::string("仅支持对本地视频壁纸生成分辨率优化版本"));
  }

  const VariantPlan plan = plan_variant(wallpaper_id, target_height, root);
  const auto ran = run_process(ProcessRequest{
      .program = "ffmpeg",
      .args = variant_ffmpeg_args(item->path, plan.height, plan.output),
      .timeout = env.timeout,
      .search_path = env.search_path,
  });
  // No result at all is reported as a missing ffmpeg; a run that ended badly is told apart below
  // by its own error output.
  if (!ran) {
    return unexpected(std::string("未检测到本机 ffmpeg，请先安装 FFmpeg 后再使用分辨率优化"));
  }
  if (!ran->succeeded()) return unexpected("视频优化转码失败: " + to_valid_utf8(ran->err));

  auto stored = store_variant(env.store, wallpaper_id, measured_variant(plan));
  if (!stored) return unexpected(stored.error().to_string());
  return std::move(stored).value();
}

}  // namespace lf
