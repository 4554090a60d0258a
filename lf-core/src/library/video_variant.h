#pragma once

// Lower-resolution H.264 renditions of video items, made by ffmpeg into the library's
// "variants" folder and recorded in the item's variant list. Blocking work for a worker
// thread; no lock is held while ffmpeg runs.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/config.h"
#include "store/config_store.h"
#include "store/folders.h"
#include "util/expected.h"

namespace lf {

struct VariantEnvironment {
  FolderEnvironment folders;
  ConfigStore store;
  // Where ffmpeg is looked up; none: the environment's PATH.
  std::optional<std::string> search_path = std::nullopt;
  // A transcode of a long clip takes minutes; this only stops one that hangs.
  std::chrono::milliseconds timeout = std::chrono::hours(12);
};

// What a requested height turns into.
struct VariantPlan {
  std::uint32_t height = 0;  // the request clamped to 720..2160
  std::string label;         // "4K" from 2160 up, else "1080P"
  std::filesystem::path output;
};

// The output is "{id}_{label}.mp4" in the "variants" folder of the library root; an id that is
// not a plain file name is made one first.
VariantPlan plan_variant(const std::string& wallpaper_id, std::uint32_t target_height,
                         const std::filesystem::path& library_root);

// The arguments after "ffmpeg", input and output given with "file:".
std::vector<std::string> variant_ffmpeg_args(const std::string& input, std::uint32_t height,
                                             const std::filesystem::path& output);

// Replaces the item's variants of the same label with this one in one read-modify-write under
// both configuration locks. An item that is gone leaves the document as read; it is written
// either way. Gives the written document.
Expected<Config, StoreError> store_variant(const ConfigStore& store,
                                           const std::string& wallpaper_id,
                                           const MediaVariant& variant);

// Makes and records a variant of a video item. Errors: "找不到壁纸条目",
// "仅支持对本地视频壁纸生成分辨率优化版本", "未检测到本机 ffmpeg，请先安装 FFmpeg
// 后再使用分辨率优化", "视频优化转码失败: {}" (ffmpeg's error output), or the store's error text.
Expected<Config, std::string> transcode_variant_blocking(const std::string& wallpaper_id,
                                                         std::uint32_t target_height,
                                                         const VariantEnvironment& env);

}  // namespace lf
