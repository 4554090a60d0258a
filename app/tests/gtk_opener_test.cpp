/*
 * Builds a small temporary tree and checks which folder `containing_folder` gives for a path: the
 * parent if it is an existing directory, otherwise nothing.
 */
#include "platform/gtk/gtk_opener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace lf::platform::gtk {
namespace {

namespace fs = std::filesystem;

TEST(ContainingFolder, OnlyAnExistingFolderIsOpenedForAReveal) {
  lf::testing::TempDir tmp;
  fs::create_directories(tmp / "library");
  lf::testing::write_file(tmp / "library" / "clip.mp4", "x");
  lf::testing::write_file(tmp / "run.desktop", "[Desktop Entry]\nExec=touch /tmp/owned\n");
  fs::create_directory_symlink(tmp / "library", tmp / "linked");
  fs::create_symlink(tmp / "run.desktop", tmp / "linked-file");

  struct Case {
    fs::path path;
    std::optional<fs::path> folder;
  };
  // The last path component need not exist: `missing.mp4` still gives `library`. A linked
  // directory is accepted and returned under the link's own name, not its target's. A parent that
  // is a regular file, directly or through a link, gives nothing.
  const std::vector<Case> cases = {
      {tmp / "library" / "clip.mp4", tmp / "library"},
      {tmp / "library" / "missing.mp4", tmp / "library"},
      {tmp / "linked" / "clip.mp4", tmp / "linked"},
      {tmp / "run.desktop" / "x", std::nullopt},
      {tmp / "linked-file" / "x", std::nullopt},
      {tmp / "gone" / "x", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto folder = containing_folder(c.path.string());
    if (c.folder) {
      EXPECT_EQ(folder, c.folder->string()) << c.path;
    } else {
      EXPECT_EQ(folder, std::nullopt) << c.path;
    }
  }
}

}  // namespace
}  // namespace lf::platform::gtk
