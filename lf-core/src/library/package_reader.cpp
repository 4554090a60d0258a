#include "library/package_reader.h"

namespace lf {

Expected<std::filesystem::path, std::string> safe_package_entry_path(const std::filesystem::path&,
                                                                     std::string_view) {
  return unexpected(std::string("not implemented"));
}

Expected<WallpaperItem, std::string> import_package(const std::filesystem::path&,
                                                    const std::filesystem::path&,
                                                    const std::filesystem::path&,
                                                    const PackageLimits&) {
  return unexpected(std::string("not implemented"));
}

}  // namespace lf
