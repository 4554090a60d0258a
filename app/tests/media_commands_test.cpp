/*
 * Sends media commands with JSON payloads through `first_answer` and compares the exact reply
 * text, along with the file that the lock-screen command leaves behind. The tests share a fixture
 * that lends its worker runtime to the app's command environment. They cover argument reading, a
 * command that does its file work and still rejects, and a health report over a stored library.
 */
#include "commands/media_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "ipc/async_runtime.h"
#include "support/library_items.h"
#include "support/test_app.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::item_of;
using lf::testing::TestApp;

class MediaCommands : public ::testing::Test {
 protected:
  // The runtime member is already built when the body runs. Being declared after `t`, it is also
  // destroyed first, while the app its tasks use still exists.
  MediaCommands() { t.env.async = &runtime; }

  platform::IpcReply answer(const std::string& command, nlohmann::json payload) {
    return testing::first_answer(t.app, command, std::move(payload));
  }

  TestApp t;
  AsyncRuntime runtime{2};
};

// The bad values are a float, even a whole one, a negative number, 2^32 (one above the largest
// 32-bit value, 4294967295) and a numeric string. None is converted.
TEST_F(MediaCommands, TranscodeVariantReadsAnUnsigned32BitHeight) {
  for (const nlohmann::json& bad : {nlohmann::json(1080.0), nlohmann::json(-1),
                                    nlohmann::json(4294967296LL), nlohmann::json("1080")}) {
    const auto reply = answer("transcode_variant", {{"wallpaperId", "x"}, {"targetHeight", bad}});
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(
        reply.json_text.starts_with("invalid args `targetHeight` for command `transcode_variant`"))
        << reply.json_text;
  }
  auto reply = answer("transcode_variant", {{"targetHeight", 1080}});
  EXPECT_EQ(reply.json_text, "command transcode_variant missing required key wallpaperId");
  // 0 is read; the work then finds no such item.
  reply = answer("transcode_variant", {{"wallpaperId", "x"}, {"targetHeight", 0}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json_text, "找不到壁纸条目");
}

TEST_F(MediaCommands, LockscreenWritesTheSnapshotAndIsRejected) {
  const auto reply =
      answer("sync_lockscreen_wallpaper",
             {{"wallpaperId", nullptr}, {"snapshotDataUrl", "data:image/png;base64,cmVzdA=="}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json_text, "当前平台暂不支持一键同步系统锁屏壁纸");
  // The payload's base64 part stands for the four bytes "rest". They are on disk although the
  // reply was a rejection, so the write comes first.
  EXPECT_EQ(testing::read_file(t.data_dir() / "lockscreen.png"), "rest");

  const auto bad = answer("sync_lockscreen_wallpaper", {{"snapshotDataUrl", 5}});
  EXPECT_TRUE(bad.json_text.starts_with(
      "invalid args `snapshotDataUrl` for command `sync_lockscreen_wallpaper`"))
      << bad.json_text;
}

TEST_F(MediaCommands, HealthReportsTheStoredLibrary) {
  auto reply = answer("check_library_health", nlohmann::json::object());
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.json_text, R"({"checked":0,"missing":[],"duplicates":[],"duplicateBytes":0})");

  testing::write_file(t.root() / "a.mp4", "same bytes");
  testing::write_file(t.root() / "b.mp4", "same bytes");
  Config config;
  // Items a and b hold the same ten bytes, and c has no file. The report counts c as checked and
  // lists it as missing; the pair wastes one spare copy, so `duplicateBytes` is 10, not 20.
  config.wallpapers = {item_of("a", (t.root() / "a.mp4").string()),
                       item_of("b", (t.root() / "b.mp4").string()), item_of("c", "/gone.mp4")};
  config.wallpapers[2].title = "C";
  testing::store(t, config);
  reply = answer("check_library_health", nlohmann::json::object());
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.json_text,
            R"({"checked":3,"missing":[{"id":"c","title":"C","path":"/gone.mp4"}],)"
            R"("duplicates":[{"size":10,"keepId":"b","ids":["b","a"]}],"duplicateBytes":10})");
}

}  // namespace
}  // namespace lf
