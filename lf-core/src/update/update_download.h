#pragma once

// The file side of a verified update download: the bytes a downloader hands over are written
// to "{name}.downloading" in the user's update folder while their SHA-256 runs, and the file
// takes its final name only when the digest is the one a signed manifest lists. Nothing here
// opens or runs the file; it is created 0600.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "update/sha256.h"
#include "update/update_folder.h"
#include "util/expected.h"
#include "util/unique_fd.h"

namespace lf {

inline constexpr std::uint64_t kMaxUpdateDownloadBytes = std::uint64_t{512} << 20;

namespace download_error {
inline constexpr std::string_view kCreate = "创建临时安装包失败：";  // + cause
inline constexpr std::string_view kWrite = "写入安装包失败：";       // + cause
inline constexpr std::string_view kTooLarge = "安装包体积异常超过限制，已中止下载";
inline constexpr std::string_view kSave = "保存已校验安装包失败：";  // + cause
inline constexpr std::string_view kEnded = "安装包下载已结束";
}  // namespace download_error

// "安装包 SHA-256 完整性校验未通过！…" with the first 12 digits of each digest.
std::string digest_mismatch_text(std::string_view listed, std::string_view computed);

struct VerifiedDownload {
  std::filesystem::path path;  // the final file
  std::string file_name;
  std::uint64_t size_bytes = 0;
  std::string sha256;  // 64 lower-case digits
};

// One download in progress. Used from one thread at a time; after any error it is spent and
// every later call gives the first error again. Dropped unfinished (a broken stream), it leaves
// the ".downloading" file for the next download of the name to replace.
class UpdateDownload {
 public:
  // Replaces any earlier "{name}.downloading" (a link there is removed, never followed) with a
  // new file made O_EXCL|O_NOFOLLOW. `file_name` must be a sanitised name
  // (sanitize_update_file_name) and `listed_sha256` the digest from vouched_sha256.
  static Expected<UpdateDownload, std::string> begin(
      UpdateFolder folder, std::string file_name, std::string listed_sha256,
      std::uint64_t max_bytes = kMaxUpdateDownloadBytes);

  // Writes the next bytes and feeds them to the digest. A total past max_bytes deletes the
  // file and fails with the size text.
  Expected<void, std::string> append(std::string_view bytes);

  // Closes the file and compares its digest: a mismatch deletes the file; a match renames it
  // over any earlier file of the final name.
  Expected<VerifiedDownload, std::string> finish();

  std::uint64_t size_bytes() const { return total_; }

 private:
  UpdateDownload(UpdateFolder folder, std::string file_name, std::string listed_sha256,
                 std::uint64_t max_bytes, UniqueFd file);

  std::string partial_name() const { return file_name_ + ".downloading"; }
  Unexpected<std::string> fail(std::string error);
  Unexpected<std::string> fail_and_delete(std::string error);

  UpdateFolder folder_;
  std::string file_name_;
  std::string listed_sha256_;
  std::uint64_t max_bytes_;
  UniqueFd file_;
  Sha256 digest_;
  std::uint64_t total_ = 0;
  std::optional<std::string> ended_;  // the error that spent it, or kEnded once finished
};

}  // namespace lf
