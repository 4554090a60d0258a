/*
 * Makes PNG thumbnails in a temporary folder of its own and copies each finished one to its
 * target. make() has render() decode an image with gdk-pixbuf or take one video frame with ffmpeg;
 * both ways shrink to kThumbnailLongestSide and never enlarge. The folder lasts as long as the
 * batch and is removed with its contents by the destructor. If it could not be made, folder_ is
 * empty and make() returns false at once.
 */
#include "library/thumbnail_batch.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "util/file_io.h"
#include "util/process_runner.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, GObjectUnref>;
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, GObjectUnref>;

constexpr std::size_t kReadPiece = 64 * 1024;

struct Size {
  int width = 0;
  int height = 0;
};

// The size that fits within the longest-side limit, keeping the aspect ratio; never larger.
Size fit_within(Size size, int longest) {
  const int side = std::max(size.width, size.height);
  if (side <= longest) return size;
  // With a limit of 400, 4000x3000 gets the scale 0.1 and becomes 400x300. For 5000x3 the height
  // rounds to 0 and is raised to 1, since a picture needs at least one pixel each way.
  const double scale = static_cast<double>(longest) / side;
  return {std::max(1, static_cast<int>(std::lround(size.width * scale))),
          std::max(1, static_cast<int>(std::lround(size.height * scale)))};
}

// Scales the picture to fit within the longest side as soon as its size is known.
void fit_when_sized(GdkPixbufLoader* loader, int width, int height, gpointer sized) {
  *static_cast<bool*>(sized) = width > 0 && height > 0;
  // `sized` is false here, which makes load_fitted refuse the picture later.
  if (width <= 0 || height <= 0) return;
  const Size fitted = fit_within({width, height}, kThumbnailLongestSide);
  if (fitted.width != width || fitted.height != height)
    gdk_pixbuf_loader_set_size(loader, fitted.width, fitted.height);
}

// The picture read from the descriptor, fitted; none when it is no picture gdk-pixbuf reads.
PixbufPtr load_fitted(int fd) {
  LoaderPtr loader(gdk_pixbuf_loader_new());
  bool sized = false;
  // The handler writes through &sized during the write and close calls below, while the variable
  // is still alive.
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(fit_when_sized), &sized);
  std::vector<guchar> piece(kReadPiece);
  GError* error = nullptr;
  for (;;) {
    const ssize_t got = ::read(fd, piece.data(), piece.size());
    // A signal interrupted the read before any data came, so it is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      (void)gdk_pixbuf_loader_close(loader.get(), nullptr);
      return nullptr;
    }
    if (got == 0) break;
    // A failed write closes the loader itself.
    if (!gdk_pixbuf_loader_write(loader.get(), piece.data(), static_cast<gsize>(got), &error)) {
      g_clear_error(&error);
      return nullptr;
    }
  }
  // Closing completes the decoding, so data that ends too early can first show up as an error
  // here.
  const gboolean closed = gdk_pixbuf_loader_close(loader.get(), &error);
  g_clear_error(&error);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!closed || !sized || pixbuf == nullptr) return nullptr;
  // The loader owns the pixbuf and is released on return; the extra reference keeps the picture
  // alive for the caller.
  return PixbufPtr(GDK_PIXBUF(g_object_ref(pixbuf)));
}

bool render_image(int fd, const fs::path& png) {
  PixbufPtr loaded = load_fitted(fd);
  if (!loaded) return false;
  // A photo's camera orientation, as viewers show it.
  PixbufPtr upright(gdk_pixbuf_apply_embedded_orientation(loaded.get()));
  if (!upright) return false;
  GError* error = nullptr;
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
  // A run without a result and a run that did not succeed both count as failure. make() checks
  // separately that the PNG exists.
  return ran && ran->succeeded();
}

fs::path make_batch_folder(const ThumbnailOptions& options) {
  std::error_code ec;
  const fs::path root = options.temp_root ? *options.temp_root : fs::temp_directory_path(ec);
  // `ec` can only be set by the lookup of the system's temporary folder; a given temp_root leaves
  // it clear.
  if (ec) return {};
  std::string pattern = (root / "lf-thumbs-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` then holds the real folder path.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

std::vector<std::string> video_frame_args(const fs::path& video, const fs::path& png) {
  const std::string side = std::to_string(kThumbnailLongestSide);
  // The quotes keep the comma in min() from ending the filter. With a side of 400, a 1920x1080
  // video gets a 400x400 box and comes out as 400x225; a 200x100 video gets a box of its own size
  // and is unchanged.
  const std::string scale_filter = "scale=w='min(" + side + ",iw)':h='min(" + side +
                                   ",ih)':force_original_aspect_ratio=decrease";
  // "file:" makes ffmpeg take the rest as a local path, even with a colon in it. "-nostdin" keeps
  // it from reading the terminal, and "-update 1" writes to the exact name instead of treating it
  // as a numbered pattern.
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
  // Only a regular file: a fifo or a device in its place would stall the reader.
  const auto file = open_regular_file(media);
  if (!file) return false;
  switch (kind) {
    case WallpaperKind::Image:
      // Reads through the descriptor opened above, whereas ffmpeg is given the path.
      return render_image(file->fd.get(), png);
    case WallpaperKind::Video:
      return render_video_frame(media, png, options_);  // within the timeout
    default:
      return false;
  }
}

bool ThumbnailBatch::make(const fs::path& media, WallpaperKind kind, const fs::path& target) const {
  // A target such as "thumbs/" has no file name to use for the PNG in the folder.
  if (folder_.empty() || !target.has_filename()) return false;
  const fs::path png = folder_ / target.filename();
  std::error_code ec;
  bool made = render(media, kind, png) && fs::is_regular_file(png, ec);
  // Copied rather than renamed, because the temporary folder may be on another file system.
  if (made && !fs::copy_file(png, target, fs::copy_options::overwrite_existing, ec)) {
    // A failed copy may leave part of a file, so the target is removed, even if an older thumbnail
    // stood there.
    fs::remove(target, ec);
    made = false;
  }
  // Removed after success and failure alike, so a later call with the same file name cannot take
  // this PNG for its own result.
  fs::remove(png, ec);
  return made;
}

}  // namespace lf
