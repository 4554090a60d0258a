/*
 * Exports one library item as a ZIP package. export_package opens an archive on a temporary file
 * beside the destination, and pack_item_files copies in the source files that exist while it
 * builds a manifest naming each entry. The manifest is added last, because its file names are
 * settled only as the files are packed. The archive must be finished before commit() syncs the
 * temporary file and renames it over the destination. On an earlier return the destructor of
 * PendingFile deletes the temporary file.
 */
#include "library/package_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include "library/lfp_manifest.h"
#include "util/ascii.h"
#include "util/os_error.h"
#include "util/utf8.h"

namespace lf {

namespace {

constexpr std::string_view kManifestEntry = "manifest.json";
constexpr std::string_view kPreviewEntry = "preview.png";
constexpr std::string_view kCreateFailure = "无法创建壁纸包文件: ";

// Following symbolic links; a path that cannot be examined counts as missing.
bool names_regular_file(const std::string& path) {
  // A NUL inside the string would end the path early in c_str(), so "a\0b" would be examined as
  // "a".
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The last component of a "/"-separated path; empty and "." components do not count.
std::string_view last_component(std::string_view path) {
  while (!path.empty()) {
    // "a/b/./" is cut to "a/b/." and then to "a/b", which gives "b". A ".." component is returned
    // as it stands, so the caller has to deal with it.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view tail = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!tail.empty() && tail != ".") return tail;
    if (slash == std::string_view::npos) break;
    path = path.substr(0, slash);
  }
  return {};
}

bool is_plain_name_char(unsigned char c) {
  return is_ascii_letter(static_cast<char>(c)) || is_ascii_digit(static_cast<char>(c)) ||
         c == '-' || c == '.' || c == '_';
}

// The kinds whose path is packed under "media/"; for other kinds item.path is not looked at.
bool has_media_file(WallpaperKind kind) {
  return kind == WallpaperKind::Video || kind == WallpaperKind::Image || kind == WallpaperKind::Web;
}

PackageStatus create_parent_folder(const std::filesystem::path& out_path) {
  const std::filesystem::path parent = out_path.parent_path();
  // A bare file name has no parent part, so there is no folder to make.
  if (parent.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  // create_directories also returns false when the folder already exists, so only the error code
  // tells a failure.
  if (error) return unexpected(error.message());
  return {};
}

// A file beside the destination that takes the destination's place on commit() and is removed
// otherwise. Its name does not end in ".lfp", so a left-over one is never taken for a package.
class PendingFile {
 public:
  static Expected<PendingFile, std::string> create(const std::filesystem::path& destination) {
    // The same folder as the destination, because rename() cannot move a file to another file
    // system.
    const std::filesystem::path folder = destination.parent_path();
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      const std::uint64_t tag = (std::uint64_t{random()} << 32) ^ random();
      char name[48];
      // 12 characters, 16 hex digits, 4 characters and the final NUL make 33 bytes, which fit the
      // buffer.
      std::snprintf(name, sizeof name, ".lfp-export-%016llx.tmp",
                    static_cast<unsigned long long>(tag));
      std::filesystem::path path = folder.empty() ? std::filesystem::path(name) : folder / name;
      // O_EXCL makes the call fail when the name is taken instead of opening that file. The mode
      // 0666 is narrowed by the umask, so the package gets the permissions of an ordinary new
      // file.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        return PendingFile(std::move(path), destination);
      }
      // Only a name collision is worth another attempt with a new tag; any other error would most
      // likely repeat.
      if (errno != EEXIST) return unexpected(system_error_text(errno));
    }
    return unexpected(system_error_text(EEXIST));
  }

  // The source gives up ownership, or its destructor would unlink the file that the new object now
  // stands for.
  PendingFile(PendingFile&& other) noexcept
      : path_(std::move(other.path_)),
        destination_(std::move(other.destination_)),
        owned_(std::exchange(other.owned_, false)) {}
  PendingFile& operator=(PendingFile&&) = delete;
  ~PendingFile() {
    if (owned_) ::unlink(path_.c_str());
  }

  const std::filesystem::path& path() const { return path_; }

  // Syncs the file and moves it over the destination. Failure: the system's error text.
  PackageStatus commit() {
    // A read-only descriptor is enough: fsync() flushes the file's data, whichever descriptor
    // wrote it.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unexpected(system_error_text(errno));
    // Syncing comes before the rename so that a crash cannot leave the destination name on data
    // that never reached the disk.
    const bool synced = ::fsync(fd) == 0;
    // Saved at once, because close() may overwrite errno.
    const int code = errno;
    ::close(fd);
    if (!synced) return unexpected(system_error_text(code));
    if (::rename(path_.c_str(), destination_.c_str()) != 0) {
      return unexpected(system_error_text(errno));
    }
    // The temporary name is gone after the rename. Until here owned_ stays true, so each failure
    // above still ends in the destructor's unlink.
    owned_ = false;
    return {};
  }

 private:
  PendingFile(std::filesystem::path path, std::filesystem::path destination)
      : path_(std::move(path)), destination_(std::move(destination)) {}

  std::filesystem::path path_;
  std::filesystem::path destination_;
  bool owned_ = true;
};

// Copies only the descriptive fields. The item's file paths are local to this machine;
// pack_item_files fills in entry names for the files it really adds.
LfpManifest manifest_of(const WallpaperItem& item) {
  LfpManifest manifest;
  manifest.title = item.title;
  manifest.kind = item.kind;
  manifest.width = item.width;
  manifest.height = item.height;
  manifest.durationMs = item.durationMs;
  manifest.codec = item.codec;
  manifest.fps = item.fps;
  manifest.tags = item.tags;
  manifest.shader = item.shader;
  return manifest;
}

// Adds the image at `path` when it names a file and gives the entry name the manifest holds in
// its place. A missing image is dropped: its stored path would be meaningless, or refused, in
// the library that imports the package.
Expected<std::optional<std::string>, std::string> pack_scene_image(
    PackageArchive& archive, const std::optional<std::string>& path, const std::string& prefix,
    std::string_view fallback) {
  // A success holding no name: the caller goes on without the image, whereas a failure to add an
  // existing file stops the export.
  if (!path || !names_regular_file(*path)) return std::optional<std::string>{};
  std::string name = prefix + package_entry_name(*path, fallback);
  LF_TRY(add_package_file(archive, name, *path));
  return std::optional<std::string>{std::move(name)};
}

Expected<SceneConfig, std::string> pack_scene(PackageArchive& archive, const SceneConfig& scene) {
  // Starting from a copy keeps the other scene fields. Each image path is then overwritten, with
  // an entry name or with nothing, so no local path gets into the manifest.
  SceneConfig packed = scene;
  auto background = pack_scene_image(archive, scene.backgroundImage, "assets/bg_", "bg.png");
  if (!background) return unexpected(std::move(background).error());
  packed.backgroundImage = std::move(*background);
  for (std::size_t i = 0; i < packed.layers.size(); ++i) {
    // The index keeps equal file names apart: "/a/x.png" and "/b/x.png" become
    // "assets/layer_0_x.png" and "assets/layer_1_x.png".
    auto image = pack_scene_image(archive, scene.layers[i].imagePath,
                                  "assets/layer_" + std::to_string(i) + "_", "layer.png");
    if (!image) return unexpected(std::move(image).error());
    packed.layers[i].imagePath = std::move(*image);
  }
  return packed;
}

// Adds the item's files in package order and gives the manifest that describes them.
Expected<LfpManifest, std::string> pack_item_files(PackageArchive& archive,
                                                   const WallpaperItem& item) {
  LfpManifest manifest = manifest_of(item);
  // Without a media file the manifest's entryFile keeps its default value.
  if (has_media_file(item.kind) && names_regular_file(item.path)) {
    std::string name = "media/" + package_entry_name(item.path, "main.bin");
    LF_TRY(add_package_file(archive, name, item.path));
    manifest.entryFile = std::move(name);
  }
  if (item.thumbnail && names_regular_file(*item.thumbnail)) {
    LF_TRY(add_package_file(archive, std::string(kPreviewEntry), *item.thumbnail));
    manifest.previewFile = std::string(kPreviewEntry);
  }
  for (std::size_t i = 0; i < item.variants.size(); ++i) {
    const MediaVariant& variant = item.variants[i];
    // A skipped variant still uses up its index. If the second of three is missing, the entries
    // begin with "0_" and "2_" and the manifest lists two variants.
    if (!names_regular_file(variant.path)) continue;
    std::string name =
        "variants/" + std::to_string(i) + "_" + package_entry_name(variant.path, "variant.mp4");
    LF_TRY(add_package_file(archive, name, variant.path));
    manifest.variants.push_back(LfpManifestVariant{.label = variant.label,
                                                   .width = variant.width,
                                                   .height = variant.height,
                                                   .file = std::move(name),
                                                   .codec = variant.codec});
  }
  if (item.scene) {
    auto scene = pack_scene(archive, *item.scene);
    if (!scene) return unexpected(std::move(scene).error());
    manifest.scene = std::move(*scene);
  }
  return manifest;
}

}  // namespace

// "/v/my clip..mp4" gives "my_clip._mp4": the space and the second dot are replaced.
std::string package_entry_name(std::string_view source_path, std::string_view fallback) {
  const std::string_view file_name = last_component(source_path);
  if (file_name.empty() || file_name == ".." || !is_valid_utf8(file_name)) {
    return std::string(fallback);
  }
  std::string name;
  const auto* p = reinterpret_cast<const unsigned char*>(file_name.data());
  const auto* end = p + file_name.size();
  // Steps by whole UTF-8 sequences, so that "é.png" becomes "_.png" with one underscore for the
  // two bytes. The validity check above keeps each length within the text.
  while (p < end) {
    const std::size_t length = utf8_sequence_length(p, end);
    // The dot test looks at the output, not the input: "a...b" becomes "a._.b", because the third
    // dot follows an underscore.
    const bool keep = length == 1 && is_plain_name_char(*p) &&
                      !(*p == '.' && !name.empty() && name.back() == '.');
    name += keep ? static_cast<char>(*p) : '_';
    p += length;
  }
  // A leading dot, as in ".hidden.png", would make a hidden file when unpacked.
  if (name.empty() || name.front() == '.') return std::string(fallback);
  return name;
}

PackageStatus export_package(const WallpaperItem& item, const std::filesystem::path& out_path,
                             DeflateMode deflate) {
  LF_TRY(create_parent_folder(out_path));
  auto pending = PendingFile::create(out_path);
  if (!pending) return unexpected(std::string(kCreateFailure) + pending.error());
  // Declared after `pending`, so on an early return the archive is destroyed before the temporary
  // file is unlinked.
  auto archive = PackageArchive::open(pending->path(), deflate);
  if (!archive) return unexpected(std::string(kCreateFailure) + archive.error());

  auto manifest = pack_item_files(*archive, item);
  // Passed on without the creation prefix, since the package file itself exists and the text
  // concerns packing.
  if (!manifest) return unexpected(std::move(manifest).error());
  auto text = write_manifest_json(*manifest);
  if (!text) return unexpected(text.error().message);
  LF_TRY(archive->add_bytes(std::string(kManifestEntry), std::move(*text)));
  LF_TRY(archive->finish());

  if (auto placed = pending->commit(); !placed) {
    return unexpected(std::string(kCreateFailure) + placed.error());
  }
  return {};
}

PackageStatus export_library_item(const std::vector<WallpaperItem>& library,
                                  std::string_view wallpaper_id,
                                  const std::filesystem::path& out_path) {
  for (const WallpaperItem& item : library) {
    if (item.id == wallpaper_id) return export_package(item, out_path);
  }
  return unexpected(std::string("找不到该壁纸条目"));
}

}  // namespace lf
