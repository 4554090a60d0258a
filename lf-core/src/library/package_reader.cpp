/*
 * Turns a package archive into a WallpaperItem whose files sit in a folder of their own, named by
 * a fresh UUID. import_package opens the archive, bounds its entry count and makes the folder, and
 * then works in a fixed order: a pass over the entry headers, a pass that unpacks the data, the
 * manifest, the item, and last the thumbnail. Names from the archive and from the manifest go
 * through safe_package_entry_path before they are used as paths. Failures travel up as message
 * texts, and FolderGuard removes the package folder unless the whole chain succeeded.
 */
#include "library/package_reader.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "library/lfp_manifest.h"
#include "library/package_archive.h"
#include "store/folders.h"
#include "util/file_io.h"
#include "util/os_error.h"
#include "util/time_text.h"
#include "util/unique_fd.h"
#include "util/utf8.h"
#include "util/uuid.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

using ImportResult = Expected<WallpaperItem, std::string>;
using Status = Expected<void, std::string>;

constexpr std::size_t kUnpackPiece = 64 * 1024;
constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;
constexpr std::string_view kManifestName = "manifest.json";

// One deleter serves both handle types through overloads. zip_discard drops the archive without
// writing anything back, which suits an archive opened read-only.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;
using ZipEntry = std::unique_ptr<zip_file_t, ZipCloser>;

// zip_fdopen takes over the descriptor only when it succeeds. On failure `file` still owns it and
// closes it on return, so release() must come after the null check; releasing earlier would leak
// the descriptor, and not releasing would close it twice.
Expected<ZipArchive, std::string> open_archive(const fs::path& lfp) {
  auto file = open_regular_file(lfp);
  if (!file) return unexpected("无法打开壁纸包: " + file.error().code.message());
  int code = 0;
  zip_t* archive = zip_fdopen(file->fd.get(), ZIP_RDONLY, &code);
  if (archive == nullptr) return unexpected("壁纸包格式无效: " + zip_error_text(code));
  file->fd.release();  // owned by the archive from here on
  return ZipArchive(archive);
}

std::string archive_error(zip_t* archive) {
  return zip_strerror(archive);
}

// One entry of the central directory as the two passes see it.
struct EntryInfo {
  std::string name;
  std::uint64_t declared_size = 0;
  bool is_folder = false;
};

// ZIP_FL_ENC_GUESS lets libzip guess the encoding of the stored name and hand it back as UTF-8.
// The name is copied into the result, so EntryInfo does not depend on libzip's memory.
Expected<EntryInfo, std::string> entry_info(zip_t* archive, zip_uint64_t index) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, ZIP_FL_ENC_GUESS, &stat) != 0)
    return unexpected(archive_error(archive));
  EntryInfo info;
  info.name = stat.name != nullptr ? stat.name : "";
  // An entry without a known size counts as 0 here and so passes the declared limits; the byte
  // counts in unpack_entry still bound it.
  info.declared_size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
  // ZIP marks a folder only by the trailing slash, as in "images/". The empty test keeps back()
  // off an empty string; such a name is then treated as a file and refused by
  // safe_package_entry_path.
  info.is_folder = !info.name.empty() && info.name.back() == '/';
  return info;
}

// Opens an entry, which reads its local header and sets up its decompression.
Expected<ZipEntry, std::string> open_entry(zip_t* archive, zip_uint64_t index) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) return unexpected(archive_error(archive));
  return ZipEntry(file);
}

// Removes the package folder unless the import got through.
class FolderGuard {
 public:
  // Takes charge of a folder that already exists. Copying is deleted because a second guard would
  // remove the folder even after keep() on the first.
  explicit FolderGuard(fs::path dir) : dir_(std::move(dir)) {}
  FolderGuard(const FolderGuard&) = delete;
  FolderGuard& operator=(const FolderGuard&) = delete;
  ~FolderGuard() {
    if (armed_) {
      std::error_code ignored;
      // The overload with an error code is used because a destructor must not throw on a failed
      // removal; what could not be removed stays on disk.
      fs::remove_all(dir_, ignored);
    }
  }
  void keep() { armed_ = false; }

 private:
  fs::path dir_;
  bool armed_ = true;
};

// Clamps instead of wrapping, so that huge declared sizes cannot bring a total back under its
// limit. With a = UINT64_MAX - 5 and b = 10, 10 > 5 yields UINT64_MAX, where plain addition would
// give 4.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

// Every entry's header, name and declared size, before any data is read.
Status check_entries(zip_t* archive, zip_int64_t count, const fs::path& package_dir,
                     const PackageLimits& limits) {
  std::uint64_t declared_total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    // The opened entry is dropped at once. Opening it here brings out a bad local header or an
    // unsupported compression before the first file is written.
    LF_TRY(open_entry(archive, index));
    auto info = entry_info(archive, index);
    if (!info) return unexpected(std::move(info).error());
    // Folder entries are neither checked nor created, here and in unpack_entries. Folders come
    // into being as parents of files, so an empty folder in the archive leaves no trace.
    if (info->is_folder) continue;
    LF_TRY(safe_package_entry_path(package_dir, info->name));
    if (info->declared_size > limits.max_entry_bytes)
      return unexpected("壁纸包条目 " + info->name + " 超过单文件大小上限");
    declared_total = saturating_add(declared_total, info->declared_size);
    if (declared_total > limits.max_total_bytes)
      return unexpected(std::string("壁纸包解压总大小超过安全上限，已拒绝导入"));
  }
  return {};
}

// write() may take fewer bytes than offered, so the loop advances by what was taken: of 100 bytes
// with 60 written, the next call offers the remaining 40. An interrupted call wrote nothing and is
// repeated unchanged.
Status write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return unexpected(system_error_text(errno));
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

// The bytes the unpack pass may still produce, over all entries.
struct UnpackBudget {
  std::uint64_t remaining = 0;
};

// Streams one entry into `target`, a new regular file; its stored mode, times and link flag are
// never applied.
Status unpack_entry(zip_file_t* entry, const fs::path& target, const PackageLimits& limits,
                    UnpackBudget& budget) {
  if (auto made = create_dir_all(target.parent_path()); !made)
    return unexpected(made.error().message());
  // O_NOFOLLOW makes the open fail when the last path component is a symbolic link. O_TRUNC means
  // that a later entry resolving to the same path, such as "a/./b" after "a/b", replaces the
  // earlier content, while both still count against the budget.
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (!out.valid()) return unexpected(system_error_text(errno));
  std::vector<char> piece(kUnpackPiece);
  std::uint64_t entry_bytes = 0;
  while (true) {
    const zip_int64_t got = zip_fread(entry, piece.data(), piece.size());
    if (got < 0) return unexpected(std::string(zip_file_strerror(entry)));
    if (got == 0) break;
    const auto length = static_cast<std::uint64_t>(got);
    // Counts the bytes that really come out of decompression, independent of the declared size.
    // Both limits are tested before the write, so the piece that crosses a limit never reaches the
    // file; a file of exactly max_entry_bytes passes.
    entry_bytes += length;
    if (entry_bytes > limits.max_entry_bytes) {
      return unexpected("壁纸包内单个文件超过安全大小上限（" +
                        std::to_string(limits.max_entry_bytes / kMiB) + " MB）");
    }
    if (budget.remaining < length) {
      // The division rounds down to whole units for the message only: a limit of 2.5 GiB is shown
      // as 2, while the comparison uses the exact byte count.
      return unexpected("壁纸包解压总大小超过安全上限（" +
                        std::to_string(limits.max_total_bytes / kGiB) + " GB），已终止导入");
    }
    budget.remaining -= length;
    LF_TRY(write_all(out.get(), piece.data(), static_cast<std::size_t>(got)));
  }
  // Closed explicitly because the system may report a delayed write error only at close, and a
  // destructor would have no way to pass it on.
  if (const std::error_code closed = out.close()) return unexpected(closed.message());
  return {};
}

Status unpack_entries(zip_t* archive, zip_int64_t count, const fs::path& package_dir,
                      const PackageLimits& limits) {
  // One budget is shared by all entries of the pass, so many entries that each stay under
  // max_entry_bytes still cannot exceed max_total_bytes together.
  UnpackBudget budget{limits.max_total_bytes};
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    auto entry = open_entry(archive, index);
    if (!entry) return unexpected(std::move(entry).error());
    auto info = entry_info(archive, index);
    if (!info) return unexpected(std::move(info).error());
    if (info->is_folder) continue;
    auto target = safe_package_entry_path(package_dir, info->name);
    if (!target) return unexpected(std::move(target).error());
    LF_TRY(unpack_entry(entry->get(), *target, limits, budget));
  }
  return {};
}

// The unpacked manifest.json as text; only a regular file counts as present.
Expected<std::string, std::string> read_manifest_text(const fs::path& package_dir) {
  using Kind = FileReadError::Kind;
  // Links::Refuse and the NotRegular case below go together: something other than a regular file
  // under this name is reported as a missing manifest, while other read errors keep the system's
  // text.
  auto text = read_regular_file(package_dir / kManifestName, kMaxPackageEntryBytes, Links::Refuse);
  if (!text) {
    const FileReadError& error = text.error();
    if (error.kind == Kind::Open || error.kind == Kind::NotRegular)
      return unexpected(std::string("壁纸包缺少 manifest.json"));
    return unexpected(error.code.message());
  }
  if (!is_valid_utf8(*text)) return unexpected(std::string("invalid UTF-8 data"));
  return std::move(text).value();
}

// The version is compared after parsing, so text that does not parse gets the parse message
// whatever version it states. Only a version above kLfpFormatVersion is refused; an equal or lower
// one goes on.
Expected<LfpManifest, std::string> read_manifest(const fs::path& package_dir) {
  auto text = read_manifest_text(package_dir);
  if (!text) return unexpected(std::move(text).error());
  auto manifest = LfpManifest::from_json_text(*text);
  if (!manifest) return unexpected("解析壁纸包清单失败: " + manifest.error().to_string());
  if (manifest->formatVersion > kLfpFormatVersion)
    return unexpected(std::string("壁纸包版本过高，请更新软件后导入"));
  return std::move(manifest).value();
}

// Judges the name alone and does not look at the disk, so success does not mean that a file exists
// at the returned path.
Expected<std::string, std::string> resolve(const fs::path& package_dir, std::string_view name) {
  auto path = safe_package_entry_path(package_dir, name);
  if (!path) return unexpected(std::move(path).error());
  return path->string();
}

// Replaces the image paths of a scene, set ones only, by their places in the package folder.
Status resolve_scene(const fs::path& package_dir, SceneConfig& scene) {
  if (scene.backgroundImage) {
    auto path = resolve(package_dir, *scene.backgroundImage);
    if (!path) return unexpected(std::move(path).error());
    scene.backgroundImage = std::move(path).value();
  }
  // Paths are replaced in place, so a failure at a later layer leaves the scene partly rewritten.
  // That does no harm because the caller then gives up the whole item.
  for (SceneLayer& layer : scene.layers) {
    if (!layer.imagePath) continue;
    auto path = resolve(package_dir, *layer.imagePath);
    if (!path) return unexpected(std::move(path).error());
    layer.imagePath = std::move(path).value();
  }
  return {};
}

// The new item from the manifest, every path it names resolved under the package folder.
ImportResult item_from_manifest(LfpManifest manifest, const std::string& id,
                                const fs::path& package_dir) {
  WallpaperItem item;
  item.id = id;
  item.title = std::move(manifest.title);
  item.kind = manifest.kind;
  item.width = manifest.width;
  item.height = manifest.height;
  item.durationMs = manifest.durationMs;
  item.codec = std::move(manifest.codec);
  item.fps = manifest.fps;
  item.addedAt = rfc3339_utc(std::chrono::system_clock::now());
  item.tags = std::move(manifest.tags);
  if (manifest.entryFile) {
    auto path = resolve(package_dir, *manifest.entryFile);
    if (!path) return unexpected(std::move(path).error());
    item.path = std::move(path).value();
  }
  for (LfpManifestVariant& variant : manifest.variants) {
    auto path = resolve(package_dir, variant.file);
    if (!path) return unexpected(std::move(path).error());
    item.variants.push_back(MediaVariant{.label = std::move(variant.label),
                                         .width = variant.width,
                                         .height = variant.height,
                                         .path = std::move(path).value(),
                                         .codec = std::move(variant.codec)});
  }
  item.shader = std::move(manifest.shader);
  // The scene must be resolved before it is moved into the item on the next line; one bad path in
  // it refuses the whole package.
  if (manifest.scene) LF_TRY(resolve_scene(package_dir, *manifest.scene));
  item.scene = std::move(manifest.scene);
  return item;
}

// A path that cannot be examined counts as not being a regular file, so for the preview an error
// and an absent file lead to the same result: no thumbnail.
bool names_regular_file(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

// Copies the preview to "{id}.png" in the thumbnails folder. Only a thumbnails folder that
// cannot be made is an error; a failed copy leaves the item without thumbnail.
Expected<std::optional<std::string>, std::string> copy_preview(const fs::path& preview,
                                                               const fs::path& thumbs_dir,
                                                               const std::string& id) {
  if (!names_regular_file(preview)) return std::optional<std::string>{};
  if (auto made = create_dir_all(thumbs_dir); !made) return unexpected(made.error().message());
  // The name ends in ".png" whatever the preview's own extension is; the bytes are copied without
  // conversion.
  const fs::path target = thumbs_dir / (id + ".png");
  std::error_code failed;
  fs::copy_file(preview, target, fs::copy_options::overwrite_existing, failed);
  if (failed) return std::optional<std::string>{};
  return std::optional<std::string>{target.string()};
}

// Everything after the package folder exists; any failure leaves the folder to the caller.
ImportResult unpack_and_read(zip_t* archive, zip_int64_t count, const std::string& id,
                             const fs::path& package_dir, const fs::path& thumbs_dir,
                             const PackageLimits& limits) {
  // The check runs over the whole archive before the unpacking starts, so a bad name or an
  // excessive declared size in the last entry is refused while the package folder is still empty.
  LF_TRY(check_entries(archive, count, package_dir, limits));
  LF_TRY(unpack_entries(archive, count, package_dir, limits));
  auto manifest = read_manifest(package_dir);
  if (!manifest) return unexpected(std::move(manifest).error());
  std::optional<fs::path> preview;
  if (manifest->previewFile) {
    // The preview path is taken out first because item_from_manifest consumes the manifest. It is
    // not part of the item until the copy has been made.
    auto path = safe_package_entry_path(package_dir, *manifest->previewFile);
    if (!path) return unexpected(std::move(path).error());
    preview = std::move(path).value();
  }
  auto item = item_from_manifest(std::move(manifest).value(), id, package_dir);
  if (!item) return item;
  // Copied last, so that a package refused for one of its paths leaves no thumbnail behind.
  if (preview) {
    auto thumbnail = copy_preview(*preview, thumbs_dir, id);
    if (!thumbnail) return unexpected(std::move(thumbnail).error());
    item->thumbnail = std::move(thumbnail).value();
  }
  return item;
}

}  // namespace

// Splits the name at slashes and rebuilds it under `base`, dropping empty and "." parts: "a//./b/"
// gives base/a/b. A ".." part is refused even where the result would stay inside, as in "a/../b".
// The comparison is by whole parts, so "..a" is an ordinary name.
Expected<fs::path, std::string> safe_package_entry_path(const fs::path& base,
                                                        std::string_view name) {
  // Appending an absolute path with the filesystem library replaces the left side, so "/x" would
  // discard `base` altogether.
  if (name.starts_with('/')) return unexpected("壁纸包包含非法绝对路径: " + std::string(name));
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    // Without a further slash find returns npos, which min turns into the end of the name. `start`
    // then becomes size + 1 and ends the loop. For "a/b" the parts are [0,1) and [2,3), and start
    // runs 0, 2, 4.
    const std::size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return unexpected("壁纸包包含非法路径穿越: " + std::string(name));
    parts.push_back(part);
  }
  // Reached for names that hold no real part, such as "", "." or "./"; without the refusal the
  // result would be `base` itself, which is a folder.
  if (parts.empty()) return unexpected(std::string("壁纸包条目路径为空"));
  fs::path path = base;
  for (const std::string_view part : parts)
    path /= fs::path(std::string(part));
  return path;
}

ImportResult import_package(const fs::path& lfp, const fs::path& packages_dir,
                            const fs::path& thumbs_dir, const PackageLimits& limits) {
  auto archive = open_archive(lfp);
  if (!archive) return unexpected(std::move(archive).error());
  const zip_int64_t count = zip_get_num_entries(archive->get(), 0);
  if (count < 0) return unexpected("壁纸包格式无效: " + archive_error(archive->get()));
  // Tested before the folder is made, so an archive with too many entries leaves nothing on disk.
  // The cast is sound because a negative count has already returned.
  if (static_cast<std::uint64_t>(count) > limits.max_entries) {
    return unexpected("壁纸包包含文件数过多（" + std::to_string(count) + " > 上限 " +
                      std::to_string(limits.max_entries) + "），已拒绝导入");
  }

  const std::string id = uuid_hyphenated_text(random_uuid_v4());
  const fs::path package_dir = packages_dir / id;
  if (auto made = create_dir_all(package_dir); !made) return unexpected(made.error().message());
  // Set up only once the folder exists and before the first step that can fill it, so every later
  // return without keep() removes the folder with all that was unpacked.
  FolderGuard guard(package_dir);
  auto item = unpack_and_read(archive->get(), count, id, package_dir, thumbs_dir, limits);
  if (item) guard.keep();
  return item;
}

}  // namespace lf
