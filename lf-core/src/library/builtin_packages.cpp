/*
 * Makes sure each built-in wallpaper has a package file on disk and a path that refers to it. A
 * second run over an unchanged folder and list gives 0.
 */
#include "library/builtin_packages.h"

#include <algorithm>
#include <filesystem>

#include "library/package_writer.h"
#include "store/folders.h"

namespace lf {

namespace {

bool is_existing_regular_file(const std::filesystem::path& path) {
  std::error_code error;
  // The error-code overload turns a failed lookup into false instead of an exception.
  return std::filesystem::is_regular_file(path, error);
}

bool names_same_file(const std::string& stored, const std::filesystem::path& package) {
  if (stored == package.native()) return true;
  const std::filesystem::path stored_path(stored);
  // Comparing by component ignores doubled separators, so "a//b" matches "a/b" and causes no
  // change.
  return std::equal(stored_path.begin(), stored_path.end(), package.begin(), package.end());
}

}  // namespace

Expected<std::uint64_t, std::string> sync_builtin_packages(
    std::vector<WallpaperItem>& wallpapers, const std::filesystem::path& library_root) {
  if (auto created = ensure_library_dirs(library_root); !created) {
    return unexpected("初始化壁纸存储目录失败: " + created.error().message());
  }
  const std::filesystem::path folder = library_root / "内置壁纸";
  std::uint64_t changes = 0;
  for (WallpaperItem& item : wallpapers) {
    if (!item.builtin) continue;
    const std::filesystem::path package =
        folder / (sanitize_file_name(item.title, item.id) + ".lfp");
    if (!is_existing_regular_file(package)) {
      // A failure returns at once, while paths updated for earlier items stay updated.
      if (auto written = export_package(item, package); !written)
        return unexpected(written.error());
      ++changes;
    }
    if (!names_same_file(item.path, package)) {
      item.path = package.string();
      ++changes;
    }
  }
  return changes;
}

}  // namespace lf
