/*
 * Writes a download to a temporary name and gives it the final name once its SHA-256 matches the
 * listed one. begin prepares the file, append takes the bytes in order, and finish checks and
 * renames. The running total, the digest and the file advance together in append. Once `ended_` is
 * set, by a failure or by a successful finish, append and finish return its text and touch
 * nothing.
 */
#include "update/update_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "update/update_request.h"
#include "util/file_io.h"
#include "util/hex.h"
#include "util/os_error.h"

namespace lf {
namespace {

constexpr mode_t kFileMode = 0600;
constexpr std::size_t kShownDigits = 12;

std::string with_cause(std::string_view text, int code) {
  return std::string(text) + system_error_text(code);
}

Expected<void, std::string> write_all_or_text(int fd, std::string_view bytes) {
  if (const std::error_code ec = write_all(fd, bytes))
    return unexpected(with_cause(download_error::kWrite, ec.value()));
  return {};
}

}  // namespace

std::string digest_mismatch_text(std::string_view listed, std::string_view computed) {
  return "安装包 SHA-256 完整性校验未通过！已自动删除损坏文件（期望 " +
         std::string(listed.substr(0, kShownDigits)) + "…，实际 " +
         std::string(computed.substr(0, kShownDigits)) + "…）";
}

Expected<UpdateDownload, std::string> UpdateDownload::begin(UpdateFolder folder,
                                                            std::string file_name,
                                                            std::string listed_sha256,
                                                            std::uint64_t max_bytes) {
  // The name must come through sanitising unchanged: "a b.deb" becomes "ab.deb" and is refused, as
  // is a name for which sanitising gives none.
  if (sanitize_update_file_name(file_name) != file_name)
    return unexpected(std::string(download_error::kFileName));
  const std::string partial = file_name + ".downloading";
  // ENOENT means there was nothing to remove. A directory of that name (EISDIR) is left alone, and
  // the exclusive create below then fails and reports it.
  if (::unlinkat(folder.fd(), partial.c_str(), 0) != 0 && errno != ENOENT && errno != EISDIR)
    return unexpected(with_cause(download_error::kCreate, errno));
  // O_EXCL insists on a new file, so if something takes the name after the unlink, the call fails
  // rather than writing into it.
  UniqueFd file(::openat(folder.fd(), partial.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  if (!file.valid()) return unexpected(with_cause(download_error::kCreate, errno));
  return UpdateDownload(std::move(folder), std::move(file_name), std::move(listed_sha256),
                        max_bytes, std::move(file));
}

UpdateDownload::UpdateDownload(UpdateFolder folder, std::string file_name,
                               std::string listed_sha256, std::uint64_t max_bytes, UniqueFd file)
    : folder_(std::move(folder)),
      file_name_(std::move(file_name)),
      listed_sha256_(std::move(listed_sha256)),
      max_bytes_(max_bytes),
      file_(std::move(file)) {}

// Closes the file and records the error but leaves the partial file on disk; `ended_` takes its
// copy before the text is moved into the result.
Unexpected<std::string> UpdateDownload::fail(std::string error) {
  file_ = UniqueFd(-1);
  ended_ = error;
  return unexpected(std::move(error));
}

// For content that must not stay, being too large or having the wrong digest. A failed unlink is
// not reported, so the caller still gets the original error.
Unexpected<std::string> UpdateDownload::fail_and_delete(std::string error) {
  file_ = UniqueFd(-1);
  ::unlinkat(folder_.fd(), partial_name().c_str(), 0);
  return fail(std::move(error));
}

Expected<void, std::string> UpdateDownload::append(std::string_view bytes) {
  if (ended_) return unexpected(*ended_);
  // `total_` never exceeds `max_bytes_`, so the subtraction cannot wrap, whereas adding the sizes
  // could. With a limit of 100 and 90 written, 10 more bytes pass and 11 fail before any of them
  // is written.
  if (bytes.size() > max_bytes_ - total_)
    return fail_and_delete(std::string(download_error::kTooLarge));
  total_ += bytes.size();
  if (auto written = write_all_or_text(file_.get(), bytes); !written)
    return fail(std::move(written).error());
  // Only bytes that were written in full reach the digest, in the same order as in the file.
  digest_.update(bytes);
  return {};
}

Expected<VerifiedDownload, std::string> UpdateDownload::finish() {
  if (ended_) return unexpected(*ended_);
  // The contents are flushed before the rename, so the final name is not given to data whose
  // write-back has failed.
  if (::fsync(file_.get()) != 0) return fail(with_cause(download_error::kWrite, errno));
  // Closing can still report a write error, so its result counts like that of a write.
  if (const std::error_code closed = file_.close())
    return fail(with_cause(download_error::kWrite, closed.value()));
  const std::string computed = lower_hex_text(digest_.finish());
  // The comparison is exact and `computed` is lower case, so the listed digest must be lower case
  // too, as vouched_sha256 returns it.
  if (computed != listed_sha256_)
    return fail_and_delete(digest_mismatch_text(listed_sha256_, computed));
  // Both names lie in the same open folder, so the rename replaces an earlier file in one step; if
  // it fails, the partial file stays.
  if (::renameat(folder_.fd(), partial_name().c_str(), folder_.fd(), file_name_.c_str()) != 0)
    return fail(with_cause(download_error::kSave, errno));
  ended_ = std::string(download_error::kEnded);
  return VerifiedDownload{.path = folder_.path() / file_name_,
                          .file_name = file_name_,
                          .size_bytes = total_,
                          .sha256 = computed};
}

}  // namespace lf
