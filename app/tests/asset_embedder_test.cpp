/*
 * Checks how a built front end is packed into Brotli data and written out as a C++ table, both
 * through direct calls and by running the real tool as a child process. write_fixture_dist lays
 * out the small folder that the packing and tool tests share, and decompress undoes the
 * compression so results can be compared with the bytes on disk. The script hash test needs no
 * folder and feeds HTML strings straight to inline_script_hashes. Tests that touch the disk work
 * in a TempFolder of their own.
 */
#include "asset_embedder.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "support/temp_dir.h"

namespace lf::embed {
namespace {

namespace fs = std::filesystem;

using lf::testing::read_file;
using lf::testing::write_file;
using TempFolder = lf::testing::TempDir;

// size goes in as the room in the buffer and comes back as the bytes written, so the final resize
// trims a result shorter than plain_size. Data that needs more room than plain_size makes the
// decoder fail, which the EXPECT reports.
std::string decompress(std::string_view compressed, std::size_t plain_size) {
  std::string plain(plain_size, '\0');
  std::size_t size = plain.size();
  const auto result = BrotliDecoderDecompress(
      compressed.size(), reinterpret_cast<const std::uint8_t*>(compressed.data()), &size,
      reinterpret_cast<std::uint8_t*>(plain.data()));
  EXPECT_EQ(result, BROTLI_DECODER_RESULT_SUCCESS);
  plain.resize(size);
  return plain;
}

// Runs the real tool; its exit status, or -1 when it did not exit normally.
int run_tool(std::vector<std::string> args) {
  // The tool becomes argv[0], which is also the path posix_spawn starts.
  args.insert(args.begin(), LF_EMBED_ASSETS_TOOL);
  // These pointers lead into the strings of args, so args must not be changed or grown from here
  // on.
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A child killed by a signal has no exit status; it gives -1, which matches none of the statuses
  // the tests expect.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// One inline script and one with src: only alert(1) has text to hash, and the tool test looks for
// that hash in the generated source.
constexpr std::string_view kFixtureIndex =
    "<!doctype html>\n<html><head>\n"
    "<script>alert(1)</script>\n"
    "<script type=\"module\" src=\"/assets/app.js\"></script>\n"
    "</head><body></body></html>\n";

// Gives 1024 bytes, the values 0 to 255 four times over. NUL and bytes above 127 are among them,
// so handling a binary file as text would break the round trip.
std::string every_byte_value() {
  std::string bytes;
  for (int round = 0; round < 4; ++round) {
    for (int value = 0; value < 256; ++value)
      bytes += static_cast<char>(value);
  }
  return bytes;
}

// A small built front end: nested folders, a binary file, an empty file.
void write_fixture_dist(const fs::path& dist) {
  write_file(dist / "index.html", kFixtureIndex);
  write_file(dist / "assets" / "app.js", "console.log(\"\\u00e9\");\n");
  write_file(dist / "assets" / "fonts" / "face.woff2", every_byte_value());
  write_file(dist / "empty.txt", "");
  // The explicit length is needed because the data starts with NUL: a view made from the pointer
  // alone would be empty.
  write_file(dist / "Favicon.ico", std::string_view("\0\0\1\0", 4));
}

TEST(PackDistFolder, PacksEveryFileUnderSortedKeysAndRoundTrips) {
  TempFolder temp;
  const fs::path dist = temp.path() / "dist";
  write_fixture_dist(dist);

  auto assets = pack_dist_folder(dist);
  ASSERT_TRUE(assets) << assets.error();

  std::vector<std::string> keys;
  for (const PackedAsset& asset : *assets)
    keys.push_back(asset.key);
  // Byte order puts 'F' (70) before 'a' (97), so /Favicon.ico leads; a sort that ignores case
  // would place it after /empty.txt.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"/Favicon.ico", "/assets/app.js", "/assets/fonts/face.woff2",
                                      "/empty.txt", "/index.html"}));
  for (const PackedAsset& asset : *assets) {
    // The leading slash has to go: joining dist with an absolute path would drop dist and give
    // just the key.
    const std::string original = read_file(dist / asset.key.substr(1));
    EXPECT_EQ(asset.plain_size, original.size()) << asset.key;
    EXPECT_EQ(decompress(asset.brotli, asset.plain_size), original) << asset.key;
  }
}

TEST(PackDistFolder, RefusesWhatIsNotABuiltFrontEnd) {
  TempFolder temp;
  write_file(temp.path() / "no-index" / "app.js", "x");
  write_file(temp.path() / "a-file", "x");

  // The no-index folder does hold a file, so being empty cannot be the reason it is refused.
  for (const fs::path& dist :
       {temp.path() / "missing", temp.path() / "no-index", temp.path() / "a-file"}) {
    EXPECT_FALSE(pack_dist_folder(dist)) << dist;
  }
}

// Expected values have the form of Content-Security-Policy hash sources, quotes included. The rows
// mark where a script begins and ends: a '>' inside a quoted attribute does not close the tag,
// data-src does not count as src, and `</scripts>` does not end the script. Scripts inside a
// comment, title or style give nothing. A script still open at the end of the input gives a hash,
// but a start tag still open gives none.
TEST(InlineScriptHashes, HashesTheTextOfScriptsWithoutSrc) {
  struct Case {
    std::string_view html;
    std::vector<std::string> hashes;
  };
  const std::string alert = "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='";
  const Case cases[] = {
      {"<script>alert(1)</script>", {alert}},
      {"<script src=\"/a.js\"></script>", {}},
      {"<script type=module SRC=/a.js></script>", {}},
      {"<SCRIPT type=\"module\">x</SCRIPT >",
       {"'sha256-LXEWQrcmsEQBYnyp+6wy9chTD7GQPMTbAiWHF5IaSIE='"}},
      {"<script data-x=\"a>b\" data-src='c'>y</script>",
       {"'sha256-ofzkNjhU/4iM/0uOeHXWAMJoI5BBKoz3mzfQsRFIsPo='"}},
      {"<script>var s = \"</scripts>\";</script>",
       {"'sha256-TEmQl3IoUynfxJajuSaEPqF6aXQyH4gChU/s0hQgLy0='"}},
      {"<script>a\r\nb\rc</script>", {"'sha256-6n+wi3otxGGf+3x7s42VogR5NfoWXXGxLv04UqLm0Mw='"}},
      {"<script></script>", {"'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"}},
      {"<script>first</script><p>x</p><script>second</script>",
       {"'sha256-p5N7ZLjKpY8Dchu2us9ceMsjX+vg5wsbhM2ZVBRhoI4='",
        "'sha256-FjZ6rLZ6SgF8jairlWgsyzkIY3gPcRTdoKDgxVZEx8Q='"}},
      {"<!-- <script>alert(1)</script> --><script>alert(1)</script>", {alert}},
      {"<title><script>x</script></title><style>a{}<script>x</script></style>", {}},
      {"<p>1 < 2</p><scripts>x</scripts>", {}},
      {"<script>w", {"'sha256-UOch5JwBPwDGLPWfIWNUKp2N8CRk7+thXTEFGw/dwyY='"}},
      {"<script src=\"unterminated", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(inline_script_hashes(c.html), c.hashes) << c.html;
}

TEST(EmbedAssetsTool, WritesTheSameTableEveryRun) {
  TempFolder temp;
  const fs::path dist = temp.path() / "dist";
  write_fixture_dist(dist);
  const fs::path first = temp.path() / "first.cpp";
  const fs::path second = temp.path() / "second.cpp";

  ASSERT_EQ(run_tool({dist.string(), first.string()}), 0);
  ASSERT_EQ(run_tool({dist.string(), second.string()}), 0);

  const std::string source = read_file(first);
  // The two runs write to different paths, so equal text also shows that the output path does not
  // end up in the table.
  EXPECT_EQ(source, read_file(second));
  EXPECT_NE(source.find("std::span<const EmbeddedAsset> embedded_assets()"), std::string::npos);
  EXPECT_NE(source.find("'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='"),
            std::string::npos);
  // Each key must be found further on than the one before, which checks the sorted order in the
  // generated text. The quotes are part of the search, so only a whole string literal matches.
  std::size_t last = 0;
  for (const char* key : {"\"/Favicon.ico\"", "\"/assets/app.js\"", "\"/assets/fonts/face.woff2\"",
                          "\"/empty.txt\"", "\"/index.html\""}) {
    const std::size_t at = source.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key;
    last = at;
  }
  EXPECT_FALSE(fs::exists(temp.path() / "first.cpp.tmp"));
}

TEST(EmbedAssetsTool, FailsWithoutLeavingAFile) {
  TempFolder temp;
  const fs::path dist = temp.path() / "dist";
  write_fixture_dist(dist);
  write_file(temp.path() / "regular-file", "x");
  const fs::path out = temp.path() / "out.cpp";
  // Nothing can be created below a regular file, so this output path fails although dist is good.
  const fs::path under_file = temp.path() / "regular-file" / "out.cpp";

  // Status 2 stands for missing arguments, 1 for a run that had both paths and failed.
  EXPECT_EQ(run_tool({}), 2);
  EXPECT_EQ(run_tool({dist.string()}), 2);
  EXPECT_EQ(run_tool({(temp.path() / "missing").string(), out.string()}), 1);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(run_tool({dist.string(), under_file.string()}), 1);
}

TEST(EmbedAssetsTool, KeepsThePreviousTableWhenItFails) {
  TempFolder temp;
  const fs::path out = temp.path() / "out.cpp";
  write_file(out, "previous");

  // The failure comes from the missing input folder, while the output path itself is writable; the
  // old table must still survive.
  EXPECT_EQ(run_tool({(temp.path() / "missing").string(), out.string()}), 1);
  EXPECT_EQ(read_file(out), "previous");
}

}  // namespace
}  // namespace lf::embed
