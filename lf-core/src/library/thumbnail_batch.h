#pragma once

// Thumbnails of imported media: gdk-pixbuf for still images, one frame taken by ffmpeg for
// videos. Every picture is first made in a temporary folder private to one batch and then
// copied to its target, so two batches never see each other's files.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/wallpaper_item.h"

namespace lf {

inline constexpr int kThumbnailLongestSide = 480;

struct ThumbnailOptions {
  // Where ffmpeg is looked up; none: the environment's PATH.
  std::optional<std::string> search_path = std::nullopt;
  std::chrono::milliseconds video_timeout{20'000};
  // Where the batch folder is made; none: the system's temporary folder.
  std::optional<std::filesystem::path> temp_root = std::nullopt;
};

// The arguments after "ffmpeg" that write the first frame of `video` as a PNG of at most
// 480 px on its longest side (never enlarged) to `png`.
std::vector<std::string> video_frame_args(const std::filesystem::path& video,
                                          const std::filesystem::path& png);

// One batch's temporary folder ("lf-thumbs-XXXXXX"), removed with its contents when the batch
// is dropped. Used by one thread at a time.
class ThumbnailBatch {
 public:
  explicit ThumbnailBatch(ThumbnailOptions options = {});
  ~ThumbnailBatch();
  ThumbnailBatch(const ThumbnailBatch&) = delete;
  ThumbnailBatch& operator=(const ThumbnailBatch&) = delete;

  // The batch folder; empty when it could not be made (every thumbnail then fails).
  const std::filesystem::path& folder() const { return folder_; }

  // Writes a PNG of the video or image at `media`, at most 480 px on its longest side, to
  // `target`. False on any failure; nothing is left at the target then. Other kinds have no
  // thumbnail.
  bool make(const std::filesystem::path& media, WallpaperKind kind,
            const std::filesystem::path& target) const;

 private:
  bool render(const std::filesystem::path& media, WallpaperKind kind,
              const std::filesystem::path& png) const;

  ThumbnailOptions options_;
  std::filesystem::path folder_;
};

}  // namespace lf
