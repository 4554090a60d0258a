/*
 * Prepares a private per-user folder for downloads and returns it as an open descriptor together
 * with its path. Creation tolerates a folder that already exists, so the owner and permissions are
 * checked after opening. Those checks go through the descriptor rather than the path, which ties
 * them to the very folder the caller receives.
 */
#include "update/update_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/file_io.h"
#include "util/os_error.h"

namespace lf {
namespace {

constexpr mode_t kFolderMode = 0700;

Unexpected<std::string> folder_error(std::string_view cause) {
  return unexpected(std::string(download_error::kFolder) + std::string(cause));
}

Unexpected<std::string> folder_error(const std::error_code& code) {
  return folder_error(code.message());
}

}  // namespace

Expected<UpdateFolder, std::string> UpdateFolder::open(const std::filesystem::path& temp_root) {
  std::filesystem::path path = temp_root / ("LumiframeUpdate-" + std::to_string(::geteuid()));
  if (auto created = create_dir_all(temp_root); !created) return folder_error(created.error());
  // EEXIST says only that the name is taken, perhaps by a file or a link; the open below refuses
  // both.
  if (::mkdir(path.c_str(), kFolderMode) != 0 && errno != EEXIST)
    return folder_error(last_os_error());

  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return folder_error(last_os_error());
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return folder_error(last_os_error());
  // The owner is checked before the mode, so permissions are changed only on the user's own
  // folder.
  if (status.st_uid != ::geteuid()) return folder_error("Folder belongs to another user");
  // The mask includes the set-id and sticky bits, so a folder with mode 02700 is also reset to
  // 0700.
  if ((status.st_mode & 07777) != kFolderMode && ::fchmod(fd.get(), kFolderMode) != 0)
    return folder_error(last_os_error());
  return UpdateFolder(std::move(path), std::move(fd));
}

Expected<UpdateFolder, std::string> UpdateFolder::open_default() {
  std::error_code error;
  const std::filesystem::path root = std::filesystem::temp_directory_path(error);
  if (error) return folder_error(error);
  return open(root);
}

}  // namespace lf
