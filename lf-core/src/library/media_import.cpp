/*
 * Turns file paths into library items and saves them in one write. Each path passes through an
 * ImportRun, which sorts it by extension, skips known files, copies media into the library where
 * the settings ask for it, and gathers items, skips and error texts. The run works on a
 * configuration loaded without the lock, so store_imported_items reads the file again under the
 * lock and repeats the duplicate check before writing. A folder scan only collects paths and then
 * takes the same route as chosen files.
 */
#include "library/media_import.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <system_error>
#include <utility>

#include "library/builtin_packages.h"
#include "library/library_health.h"
#include "library/media_sniff.h"
#include "library/package_reader.h"
#include "store/builtin_catalog.h"
#include "util/ascii.h"
#include "util/file_io.h"
#include "util/time_text.h"
#include "util/utf8.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUntitled = "未命名壁纸";

struct ExtensionKind {
  std::string_view extension;
  WallpaperKind kind;
};

// Extensions are stored in lower case without the dot, as kind_from_extension looks them up. The
// array size must equal the number of rows: a spare entry would have an empty extension, which a
// name ending in a dot would match.
constexpr std::array<ExtensionKind, 14> kExtensionKinds{{
    {"mp4", WallpaperKind::Video},
    {"mkv", WallpaperKind::Video},
    {"mov", WallpaperKind::Video},
    {"wmv", WallpaperKind::Video},
    {"avi", WallpaperKind::Video},
    {"webm", WallpaperKind::Video},
    {"jpg", WallpaperKind::Image},
    {"jpeg", WallpaperKind::Image},
    {"png", WallpaperKind::Image},
    {"bmp", WallpaperKind::Image},
    {"jxr", WallpaperKind::Image},
    {"webp", WallpaperKind::Image},
    {"htm", WallpaperKind::Web},
    {"html", WallpaperKind::Web},
}};

// The text after the last dot of the file name, when there is one and it is valid UTF-8.
std::optional<std::string> extension_text(const fs::path& path) {
  // The library's extension includes the dot. "clip." therefore gives an empty text rather than
  // none, while a name such as ".mp4" has no extension at all.
  const std::string dotted = path.extension().string();
  if (dotted.empty() || !is_valid_utf8(dotted)) return std::nullopt;
  return dotted.substr(1);
}

// Only the last extension is cut off: "a.b.png" gives "a.b".
std::optional<std::string> stem_text(const fs::path& path) {
  const std::string stem = path.stem().string();
  if (stem.empty() || !is_valid_utf8(stem)) return std::nullopt;
  return stem;
}

std::string lower_ascii(std::string text) {
  std::ranges::transform(text, text.begin(), to_ascii_lower);
  return text;
}

bool is_media(WallpaperKind kind) {
  return kind == WallpaperKind::Video || kind == WallpaperKind::Image;
}

// The system's words for a file that is not regular, as open_regular_file gives them.
std::string not_regular_text(const fs::file_status& status) {
  const std::errc error =
      fs::is_directory(status) ? std::errc::is_a_directory : std::errc::invalid_argument;
  return std::make_error_code(error).message();
}

std::uint64_t size_or_zero(const fs::path& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<std::uint64_t>(size);
}

// One batch over a loaded library: the known paths grow as items are added.
class ImportRun {
 public:
  // Keeps a reference to `env`, which must outlive the run.
  ImportRun(const Config& config, const ImportEnvironment& env)
      : env_(env),
        copy_on_import_(config.settings.copyOnImport),
        root_(resolve_wallpaper_dir(config.settings.wallpaperDir, env.folders)),
        packages_(root_ / "packages"),
        thumbs_(root_ / "thumbs") {
    (void)ensure_library_dirs(root_);
    // Paths are compared in canonical form, so a link and its target, or two spellings of one
    // path, count as the same file.
    for (const WallpaperItem& item : config.wallpapers) {
      if (!item.path.empty()) known_.insert(canonical_path_text(item.path));
    }
  }

  // Packages are sorted out first because their extension is not in kExtensionKinds and would be
  // refused as unsupported. The status check follows links, so a link to a regular file is
  // accepted.
  void import_path(const std::string& path) {
    if (is_package_path(path)) return import_package_file(path);
    const std::optional<WallpaperKind> kind = kind_from_extension(path);
    if (!kind) return fail("不支持的文件格式: " + path);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return fail("文件不存在: " + path);
    if (!fs::is_regular_file(status))
      return fail(path + ": 无法打开文件: " + not_regular_text(status));
    if (is_known(path)) return skip();

    // From here on a link is replaced by its target, so title and copy are named after the target,
    // while the kind still comes from the name that was given.
    fs::path source = fs::canonical(path, ec);
    if (ec) source = path;
    fs::path final_path = source;
    // Web pages are never copied, and media already inside the library root stays where it is.
    if (is_media(*kind) && copy_on_import_ && !path_is_within(source, root_)) {
      auto placed = place_in_media_folder(source);
      if (!placed) return fail(path + ": " + placed.error());
      final_path = std::move(placed).value();
    }
    // Checked again because the copy step may have returned an earlier copy. With a/x.png and
    // b/x.png of equal content in one batch, the second ends up at the first one's media/x.png and
    // is skipped.
    if (is_known(final_path)) return skip();
    add(path, final_path, build_item(final_path, *kind));
  }

  // Moves the batch out, so call it once, after the last path.
  ImportBatch take() { return std::move(batch_); }

 private:
  // Records both the package file and the path of the item made from it, so neither is imported
  // again in this batch. A failed package is not recorded.
  void import_package_file(const std::string& path) {
    if (is_known(path)) return skip();
    auto item = import_package(path, packages_, thumbs_);
    if (!item) return fail(path + ": " + item.error());
    known_.insert(canonical_path_text(path));
    if (!item->path.empty()) known_.insert(canonical_path_text(item->path));
    batch_.added.push_back(std::move(item).value());
  }

  // The copy of the source in the media folder: a new file, or an earlier copy of the same
  // content under the same name (or the same name with a number).
  Expected<fs::path, std::string> place_in_media_folder(const fs::path& source) {
    const fs::path media = root_ / "media";
    if (auto made = create_dir_all(media); !made) {
      return unexpected("创建媒体目录失败: " + made.error().message());
    }
    const std::string stem =
        sanitize_file_name(stem_text(source).value_or("wallpaper"), "wallpaper");
    // Reached without an extension when a link such as x.png points to a file named "data"; the
    // copy is then "data.bin".
    const std::string extension = extension_text(source).value_or("bin");
    const std::uint64_t source_size = size_or_zero(source);
    std::optional<FileFingerprint> source_print;
    // Tries x.png, x_1.png, x_2.png and so on until a name is free or holds the same content.
    for (unsigned n = 0;; ++n) {
      const fs::path candidate =
          media /
          (n == 0 ? stem + "." + extension : stem + "_" + std::to_string(n) + "." + extension);
      std::error_code ec;
      // The link itself is examined, so a dangling link still occupies its name. A status that
      // cannot be read counts as free, which lets the copy report the error instead of the loop
      // running on.
      if (!fs::exists(fs::symlink_status(candidate, ec))) {
        // A copy cut short is removed: it would later pass for a wallpaper of its own.
        auto copied = copy_regular_file(source, candidate);
        if (copied) return candidate;
        return unexpected("复制壁纸到壁纸目录失败: " + copied.error().message());
      }
      // Comparing sizes first spares reading files that cannot be equal.
      if (size_or_zero(candidate) != source_size) continue;
      // The source is fingerprinted only once a candidate has its size, and the result is kept for
      // later candidates.
      if (!source_print) source_print = fingerprint_file(source.string(), source_size, buffer_);
      const auto candidate_print = fingerprint_file(candidate.string(), source_size, buffer_);
      // Two empty optionals compare equal, so without the test of source_print two failed
      // fingerprints would pass for equal content.
      if (source_print && candidate_print == source_print) return candidate;
    }
  }

  // Neither a failed probe nor a failed thumbnail stops the import; the item just lacks those
  // details. The id has to be set first because the thumbnail file is named after it.
  WallpaperItem build_item(const fs::path& final_path, WallpaperKind kind) {
    WallpaperItem item;
    item.id = env_.new_id();
    item.title = stem_text(final_path).value_or(std::string(kUntitled));
    item.path = final_path.string();
    item.kind = kind;
    item.addedAt = rfc3339_utc(std::chrono::system_clock::now());
    // Pages have no media header to probe, so they get fixed values and return before any
    // thumbnail is made.
    if (kind == WallpaperKind::Web) {
      item.width = 3840;
      item.height = 2160;
      item.codec = "HTML";
      item.fps = 60.0f;
      return item;
    }
    if (auto probe = sniff_media(final_path)) {
      item.width = probe->width;
      item.height = probe->height;
      item.durationMs = probe->durationMs;
      item.codec = probe->codec;
      item.fps = probe->fps;
    }
    (void)create_dir_all(thumbs_);
    const fs::path target = thumbs_ / (item.id + ".png");
    if (!thumbnails_) thumbnails_.emplace(env_.thumbnails);
    if (thumbnails_->make(final_path, kind, target)) item.thumbnail = target.string();
    return item;
  }

  // Remembers the given path as well as the final one, so repeating the original within the batch
  // is a skip. Only the final path is stored in the item, so in a later batch a copied original is
  // recognised by its content instead.
  void add(const std::string& path, const fs::path& final_path, WallpaperItem item) {
    known_.insert(canonical_path_text(path));
    known_.insert(canonical_path_text(final_path));
    batch_.added.push_back(std::move(item));
  }

  bool is_known(const fs::path& path) const { return known_.contains(canonical_path_text(path)); }
  void skip() { ++batch_.skipped; }
  void fail(std::string text) { batch_.errors.push_back(std::move(text)); }

  const ImportEnvironment& env_;
  bool copy_on_import_;
  // Must stay declared before packages_ and thumbs_: members are initialised in declaration order
  // and both are built from it.
  fs::path root_;
  fs::path packages_;
  fs::path thumbs_;
  std::set<std::string> known_;
  std::optional<ThumbnailBatch> thumbnails_;  // made on first use
  std::vector<unsigned char> buffer_;         // for fingerprints
  ImportBatch batch_;
};

// With nothing added the configuration is only loaded, not written. Otherwise batch.added is moved
// into the result only after the store has read it.
Expected<ImportResult, std::string> finish_batch(ImportBatch batch, const ConfigStore& store) {
  ImportResult result;
  if (batch.added.empty()) {
    result.config = store.load_config();
  } else {
    auto stored = store_imported_items(batch.added, store);
    if (!stored) return unexpected(std::move(stored).error());
    result.config = std::move(stored).value();
  }
  result.added = std::move(batch.added);
  result.skipped = batch.skipped;
  result.errors = std::move(batch.errors);
  return result;
}

}  // namespace

// "Clip.MP4" is looked up as "mp4" and gives Video.
std::optional<WallpaperKind> kind_from_extension(const fs::path& path) {
  const std::optional<std::string> extension = extension_text(path);
  if (!extension) return std::nullopt;
  const std::string lower = lower_ascii(*extension);
  const auto* match = std::ranges::find(kExtensionKinds, lower, &ExtensionKind::extension);
  if (match == kExtensionKinds.end()) return std::nullopt;
  return match->kind;
}

bool is_package_path(const fs::path& path) {
  const std::optional<std::string> extension = extension_text(path);
  return extension && lower_ascii(*extension) == "lfp";
}

std::string canonical_path_text(const fs::path& path) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(path, ec);
  return to_valid_utf8(ec ? path.string() : canonical.string());
}

ImportBatch import_media_file(const std::vector<std::string>& paths, const Config& config,
                              const ImportEnvironment& env) {
  ImportRun run(config, env);
  for (const std::string& path : paths)
    run.import_path(path);
  return run.take();
}

Expected<Config, std::string> store_imported_items(const std::vector<WallpaperItem>& added,
                                                   const ConfigStore& store) {
  // The same lock covers the read and the write, so the items are appended to the current file and
  // not to the possibly older configuration the batch started from.
  auto held = store.lock();
  if (!held) return unexpected("保存壁纸库失败: " + held.error().to_string());
  Config config = store.read_config_file(*held);
  std::set<std::string> ids;
  std::set<std::string> paths;
  for (const WallpaperItem& item : config.wallpapers) {
    ids.insert(item.id);
    if (!item.path.empty()) paths.insert(canonical_path_text(item.path));
  }
  for (const WallpaperItem& item : added) {
    // The id is tested before the path is inserted, so an item left out for its id does not claim
    // its path.
    if (ids.contains(item.id)) continue;
    // The insert checks and records in one step, so of two added items with one path only the
    // first is kept. Items without a path are judged by id alone.
    if (!item.path.empty() && !paths.insert(canonical_path_text(item.path)).second) continue;
    ids.insert(item.id);
    config.wallpapers.push_back(item);
  }
  if (auto written = store.write_config_json(config, *held); !written) {
    return unexpected("保存壁纸库失败: " + written.error().to_string());
  }
  return config;
}

Expected<ImportResult, std::string> import_files_blocking(const std::vector<std::string>& paths,
                                                          const ImportEnvironment& env) {
  (void)ensure_data_dirs(env.folders);
  const Config config = env.store.load_config();
  return finish_batch(import_media_file(paths, config, env), env.store);
}

std::vector<std::string> scan_library_files(const fs::path& root,
                                            const std::set<std::string>& library_ids) {
  std::vector<std::string> files;
  const fs::path exports = root / "exports";
  for (const fs::path& dir : {root, root / "media", exports}) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // A folder that is missing or cannot be opened is passed over; the others are still scanned.
    if (ec) continue;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      // An error while advancing ends this folder's listing but keeps the files found so far.
      if (ec) break;
      const fs::path entry = dir / it->path().filename();
      // A separate error code keeps a failed check of one entry from ending the listing.
      std::error_code kind_ec;
      if (!fs::is_regular_file(entry, kind_ec)) continue;
      const bool package = is_package_path(entry);
      if (!package && !kind_from_extension(entry)) continue;
      // What the library exported of its own items is no new wallpaper.
      if (package && dir == exports && library_ids.contains(entry.stem().string())) continue;
      files.push_back(to_valid_utf8(entry.string()));
    }
  }
  return files;
}

Expected<ImportResult, std::string> scan_wallpaper_dir_blocking(const ImportEnvironment& env) {
  Config config = env.store.load_config();
  const fs::path root = resolve_wallpaper_dir(config.settings.wallpaperDir, env.folders);
  (void)ensure_library_dirs(root);
  (void)sync_builtin_packages(config.wallpapers, root);
  // Ids let the scan recognise the library's own exports: exports/<id>.lfp is left out when <id>
  // is in this set.
  std::set<std::string> ids;
  for (const WallpaperItem& item : config.wallpapers)
    ids.insert(item.id);
  // The configuration loaded above is not passed on; the import loads it anew.
  return import_files_blocking(scan_library_files(root, ids), env);
}

}  // namespace lf
