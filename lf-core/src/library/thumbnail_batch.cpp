#include "library/thumbnail_batch.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "util/process_runner.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, GObjectUnref>;

struct Size {
  int width = 0;
  int height = 0;
};

// The size that fits within the longest-side limit, keeping the aspect ratio; never larger.
Size fit_within(Size size, int longest) {
  const int side = std::max(size.width, size.height);
  if (side <= longest) return size;
  const double scale = static_cast<double>(longest) / side;
  return {std::max(1, static_cast<int>(std::lround(size.width * scale))),
          std::max(1, static_cast<int>(std::lround(size.height * scale)))};
}

bool render_image(const fs::path& image, const fs::path& png) {
  Size size;
  if (gdk_pixbuf_get_file_info(image.c_str(), &size.width, &size.height) == nullptr ||
      size.width <= 0 || size.height <= 0) {
    return false;
  }
  const Size fitted = fit_within(size, kThumbnailLongestSide);
  GError* error = nullptr;
  PixbufPtr loaded(
      gdk_pixbuf_new_from_file_at_scale(image.c_str(), fitted.width, fitted.height, FALSE, &error));
  g_clear_error(&error);
  if (!loaded) return false;
  // A photo's camera orientation, as viewers show it.
  PixbufPtr upright(gdk_pixbuf_apply_embedded_orientation(loaded.get()));
  if (!upright) return false;
  const gboolean saved = gdk_pixbuf_save(upright.get(), png.c_str(), "png", &error, nullptr);
  g_clear_error(&error);
  return saved != FALSE;
}

bool render_video_frame(const fs::path& video, const fs::path& png,
                        const ThumbnailOptions& options) {
  const auto ran = run_process(ProcessRequest{.program = "ffmpeg",
                                              .args = video_frame_args(video, png),
                                              .timeout = options.video_timeout,
                                              .search_path = options.search_path,
                                              .output_limit = 64 * 1024});
  return ran && ran->succeeded();
}

fs::path make_batch_folder(const ThumbnailOptions& options) {
  std::error_code ec;
  const fs::path root = options.temp_root ? *options.temp_root : fs::temp_directory_path(ec);
  if (ec) return {};
  std::string pattern = (root / "lf-thumbs-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

std::vector<std::string> video_frame_args(const fs::path& video, const fs::path& png) {
  const std::string side = std::to_string(kThumbnailLongestSide);
  const std::string scale_filter = "scale=w='min(" + side + ",iw)':h='min(" + side +
                                   ",ih)':force_original_aspect_ratio=decrease";
  return {"-nostdin",
          "-y",
          "-loglevel",
          "error",
          "-i",
          "file:" + video.string(),
          "-frames:v",
          "1",
          "-vf",
          scale_filter,
          "-f",
          "image2",
          "-update",
          "1",
          "-c:v",
          "png",
          "file:" + png.string()};
}

ThumbnailBatch::ThumbnailBatch(ThumbnailOptions options)
    : options_(std::move(options)), folder_(make_batch_folder(options_)) {}

ThumbnailBatch::~ThumbnailBatch() {
  if (folder_.empty()) return;
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

bool ThumbnailBatch::render(const fs::path& media, WallpaperKind kind, const fs::path& png) const {
  switch (kind) {
    case WallpaperKind::Image:
      return render_image(media, png);
    case WallpaperKind::Video:
      return render_video_frame(media, png, options_);
    default:
      return false;
  }
}

bool ThumbnailBatch::make(const fs::path& media, WallpaperKind kind, const fs::path& target) const {
  if (folder_.empty() || !target.has_filename()) return false;
  const fs::path png = folder_ / target.filename();
  std::error_code ec;
  bool made = render(media, kind, png) && fs::is_regular_file(png, ec);
  if (made && !fs::copy_file(png, target, fs::copy_options::overwrite_existing, ec)) {
    fs::remove(target, ec);
    made = false;
  }
  fs::remove(png, ec);
  return made;
}

}  // namespace lf
