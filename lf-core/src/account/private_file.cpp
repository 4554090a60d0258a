#include "account/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "util/file_io.h"
#include "util/os_error.h"
#include "util/unique_fd.h"

namespace lf {

namespace {

constexpr mode_t kOwnerOnly = 0600;

std::error_code fill_and_sync(UniqueFd fd, std::string_view bytes) {
  // The umask may have taken the owner's own bits away.
  if (::fchmod(fd.get(), kOwnerOnly) != 0) return last_os_error();
  if (const std::error_code ec = write_all(fd.get(), bytes)) return ec;
  if (::fsync(fd.get()) != 0) return last_os_error();
  return fd.close();
}

// A new file (it must not exist); a failure after creating it removes it again.
std::error_code write_new_private_file(const std::filesystem::path& path, std::string_view bytes) {
  UniqueFd fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly));
  if (!fd.valid()) return last_os_error();
  const std::error_code ec = fill_and_sync(std::move(fd), bytes);
  if (ec) ::unlink(path.c_str());
  return ec;
}

}  // namespace

IoResult write_private_file_atomic(const std::filesystem::path& target, std::string_view bytes) {
  if (target.has_parent_path()) LF_TRY(create_dir_all(target.parent_path()));
  const std::filesystem::path temp = temp_path_for(target);
  if (const std::error_code ec = write_new_private_file(temp, bytes)) return unexpected(ec);
  if (auto renamed = rename_with_retry(temp, target); !renamed) {
    ::unlink(temp.c_str());
    return renamed;
  }
  return {};
}

}  // namespace lf
