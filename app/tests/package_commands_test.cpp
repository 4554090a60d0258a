/*
 * Imports `.lfp` packages through the `import_lfp` command and checks the reply, the stored
 * configuration and the files under `packages`. Packages come from the real exporter, except for
 * one built by hand with libzip to hold a path that climbs out of its folder. The fixture takes
 * options so that a derived one can make saving fail. Unpacking comes before saving, which is why
 * the failing cases also look at what stays on disk.
 */
#include "commands/package_commands.h"

#include <zip.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ipc/async_runtime.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "library/package_writer.h"
#include "support/test_app.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

using lf::testing::TestApp;
using lf::testing::TestAppOptions;

class ImportLfp : public ::testing::Test {
 protected:
  // The default member initialisers have run by now, so the runtime and the `env` copy exist and
  // can be linked. The app keeps a pointer to `env`, so both live in the fixture.
  explicit ImportLfp(TestAppOptions options = {}) : t(options) {
    env.async = runtime.get();
    t.app.commands = &env;
  }

  platform::IpcReply answer(nlohmann::json payload) {
    return testing::first_answer(t.app, "import_lfp", std::move(payload));
  }

  // A package of a video item whose media file exists.
  fs::path write_package(const std::string& title) {
    // For "sea" this writes `src/sea.mp4` holding "video of sea" and packs it as `sea.lfp`, both
    // under the test root.
    const fs::path media = t.root() / "src" / (title + ".mp4");
    testing::write_file(media, "video of " + title);
    WallpaperItem item;
    item.id = "source-" + title;
    item.title = title;
    item.path = media.string();
    const fs::path lfp = t.root() / (title + ".lfp");
    EXPECT_TRUE(export_package(item, lfp));
    return lfp;
  }

  TestApp t;
  CommandEnvironment env = t.env;
  std::unique_ptr<AsyncRuntime> runtime = std::make_unique<AsyncRuntime>(2);
};

// The reply pair [Config, WallpaperItem].
std::pair<Config, WallpaperItem> pair_of(const platform::IpcReply& reply) {
  EXPECT_TRUE(reply.ok) << reply.json_text;
  const auto value = nlohmann::json::parse(reply.json_text);
  EXPECT_TRUE(value.is_array() && value.size() == 2) << reply.json_text;
  // Each half is turned back into text so that it passes through the type's own reader.
  auto config = Config::from_json_text(value.at(0).dump());
  auto item = json::from_text<WallpaperItem>(value.at(1).dump());
  EXPECT_TRUE(config && item);
  // A failed parse has been reported already; defaults avoid dereferencing an empty result.
  return {config ? *config : Config{}, item ? *item : WallpaperItem{}};
}

TEST_F(ImportLfp, PutsEachImportFirstInTheStoredLibrary) {
  const fs::path sea = write_package("sea");
  const auto [first_config, first] = pair_of(answer({{"lfpPath", sea.string()}}));
  // Importing the same file again must give a new id and folder, not replace the first import.
  const auto [config, second] = pair_of(answer({{"lfpPath", sea.string()}}));

  EXPECT_NE(first.id, second.id);
  EXPECT_EQ(first.title, "sea");
  const fs::path packages = t.library_dir() / "packages";
  EXPECT_EQ(first.path, (packages / first.id / "media" / "sea.mp4").string());
  EXPECT_EQ(testing::read_file(second.path), "video of sea");
  // A lower bound, since only the two front places matter; it also guards the indexing below.
  ASSERT_GE(config.wallpapers.size(), 2u);
  EXPECT_EQ(config.wallpapers[0], second);
  EXPECT_EQ(config.wallpapers[1], first);
  EXPECT_EQ(first_config.wallpapers[0], first);
  EXPECT_EQ(testing::stored_config(t).wallpapers, config.wallpapers);
}

TEST_F(ImportLfp, RejectsWithTheReaderErrorAndKeepsTheLibrary) {
  const fs::path lfp = t.root() / "evil.lfp";
  int code = 0;
  zip_t* zip = zip_open(lfp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  // libzip does not copy this buffer and reads it when the archive is closed, so it has to live
  // until `zip_close`.
  const std::string data = "evil";
  zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
  ASSERT_GE(zip_file_add(zip, "../evil.txt", source, ZIP_FL_ENC_RAW), 0);
  // Closing is what writes the archive to disk, so it must come before the import.
  ASSERT_EQ(zip_close(zip), 0);

  const auto reply = answer({{"lfpPath", lfp.string()}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json_text, "壁纸包包含非法路径穿越: ../evil.txt");
  // `is_empty` throws for a missing path, so this also needs the `packages` folder itself to
  // exist.
  EXPECT_TRUE(fs::is_empty(t.library_dir() / "packages"));
  EXPECT_FALSE(fs::exists(t.library_dir() / "packages" / "evil.txt"));

  const auto missing = answer(nlohmann::json::object());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.json_text, "command import_lfp missing required key lfpPath");
}

class ImportLfpUnstorable : public ImportLfp {
 protected:
  // Only the data folder is made unusable; the library folder still takes the unpacked files.
  ImportLfpUnstorable() : ImportLfp(TestAppOptions{.data_dir_under_file = true}) {}
};

TEST_F(ImportLfpUnstorable, ReportsTheStoreErrorAndKeepsTheUnpackedFiles) {
  const auto reply = answer({{"lfpPath", write_package("hill").string()}});
  EXPECT_FALSE(reply.ok);
  // `rfind` from position 0 is a prefix test; the system's own error text follows it.
  EXPECT_EQ(reply.json_text.rfind("保存壁纸库失败: IO error: ", 0), 0u) << reply.json_text;
  EXPECT_EQ(testing::names_in(t.library_dir() / "packages").size(), 1u);
}

}  // namespace
}  // namespace lf
