#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/expected.h"
#include "util/unique_fd.h"

namespace lf {

namespace download_error {
inline constexpr std::string_view kFolder = "创建更新临时目录失败：";  // + cause
}  // namespace download_error

// The user's own download folder, "LumiframeUpdate-{uid}" in the temporary folder root, kept
// open: files in it are made relative to the open folder, so a folder swapped under its path
// afterwards is never written.
class UpdateFolder {
 public:
  // Creates the root's missing parents and the folder (0700), then opens it without following a
  // link and checks that it is a folder of the calling user, narrowing its permissions to 0700.
  // The error is the folder text with its cause.
  static Expected<UpdateFolder, std::string> open(const std::filesystem::path& temp_root);

  // The folder in the system's temporary folder ($TMPDIR, else /tmp).
  static Expected<UpdateFolder, std::string> open_default();

  const std::filesystem::path& path() const { return path_; }
  int fd() const { return fd_.get(); }

 private:
  UpdateFolder(std::filesystem::path path, UniqueFd fd)
      : path_(std::move(path)), fd_(std::move(fd)) {}

  std::filesystem::path path_;
  UniqueFd fd_;
};

}  // namespace lf
