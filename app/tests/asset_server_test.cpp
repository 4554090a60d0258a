/*
 * Follows a request from its path to the bytes served: lookup in the embedded table, content
 * types, decoding of percent-encoded file paths, and opening a local file as a stream of fixed
 * length. Embedded assets are compared with the built front end on disk, so LF_FRONTEND_DIST must
 * be the folder the table was generated from. Small tables built in a test reach the refusals that
 * a well-formed table does not. Local files are changed between opening and reading to pin what a
 * reader gets when a file grows or shrinks.
 */
#include "assets/asset_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>

#include "asset_embedder.h"
#include "platform/gtk/asset_schemes.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::read_file;
using lf::testing::TempDir;
using lf::testing::write_file;

// Checks both directions: each file on disk must be found in the table, and the equal counts at
// the end then rule out table entries with no file behind them.
TEST(LookupAsset, ServesEveryBuiltFileFromTheEmbeddedTable) {
  const fs::path dist = LF_FRONTEND_DIST;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string key = "/" + entry.path().lexically_relative(dist).generic_string();
    const auto served = lookup_asset(key);
    ASSERT_TRUE(served) << key;
    EXPECT_EQ(served->bytes, read_file(entry.path())) << key;
    EXPECT_EQ(served->content_type, embedded_content_type(key)) << key;
  }
  EXPECT_EQ(embedded_assets().size(), files);
  // With an empty dist folder the loop and the count would both pass without checking anything.
  ASSERT_GE(files, 3u);
}

TEST(LookupAsset, RootIsTheIndexPage) {
  const auto root = lookup_asset("/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->content_type, "text/html; charset=utf-8");
  EXPECT_EQ(root->bytes, read_file(fs::path(LF_FRONTEND_DIST) / "index.html"));
  // Two empty strings would also compare equal above; this fragment demands real page content.
  EXPECT_NE(root->bytes.find("<div id=\"root\"></div>"), std::string::npos);
}

// Lookup does not cut off a query, fold case, merge slashes or add a missing one. The mapping of
// "/" to the index page does not extend to the empty path or to folders such as /assets/.
TEST(LookupAsset, MatchesKeysExactly) {
  for (const char* path : {"", "index.html", "/index.html?mode=wallpaper", "/INDEX.HTML",
                           "/index.html/", "//index.html", "/assets", "/assets/", "/missing.js"}) {
    EXPECT_FALSE(lookup_asset(path)) << path;
  }
}

TEST(LookupAsset, RefusesBytesThatDoNotDecompressToTheRecordedSize) {
  const std::string page = "<!doctype html><p>page</p>";
  const std::string packed = embed::brotli_compress(page);
  const std::string truncated = packed.substr(0, packed.size() / 2);
  const std::string empty = embed::brotli_compress("");
  // page has 26 bytes. The same valid stream is recorded once with 25 and once with 27, so a
  // stream that decodes well is still refused when the size is off by one either way.
  const EmbeddedAsset table[] = {
      {"/good.html", packed, page.size()},
      {"/empty.txt", empty, 0},
      {"/short.html", packed, page.size() - 1},
      {"/long.html", packed, page.size() + 1},
      {"/truncated.html", truncated, page.size()},
      {"/garbage.html", "not brotli at all", page.size()},
  };

  const auto good = lookup_asset(table, "/good.html");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->bytes, page);
  // An empty file has to come back as found with no bytes, which differs from the empty result for
  // an unknown key.
  const auto blank = lookup_asset(table, "/empty.txt");
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->bytes, "");
  EXPECT_EQ(blank->content_type, "text/plain; charset=utf-8");
  for (const char* path : {"/short.html", "/long.html", "/truncated.html", "/garbage.html"}) {
    EXPECT_FALSE(lookup_asset(table, path)) << path;
  }
}

// In these rows the two functions differ just for html, js, css and txt, where the embedded form
// adds the charset. The extension is what follows the last dot of the last path component, in any
// case: u.mp4/README has none, archive.tar.gz counts as gz, and .mp4 alone counts as mp4, unlike
// std::filesystem's extension(), which would give nothing for it.
TEST(ContentTypes, FollowTheExtension) {
  struct Case {
    std::string_view path;
    std::string_view embedded;
    std::string_view local;
  };
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8", "text/html"},
      {"/assets/index-CjWkXpHM.js", "text/javascript; charset=utf-8", "text/javascript"},
      {"/assets/index-Dwi00TrH.css", "text/css; charset=utf-8", "text/css"},
      {"/data.json", "application/json", "application/json"},
      {"/notes.txt", "text/plain; charset=utf-8", "text/plain"},
      {"/logo.svg", "image/svg+xml", "image/svg+xml"},
      {"/a.png", "image/png", "image/png"},
      {"/a.jpg", "image/jpeg", "image/jpeg"},
      {"/a.JPEG", "image/jpeg", "image/jpeg"},
      {"/a.webp", "image/webp", "image/webp"},
      {"/a.gif", "image/gif", "image/gif"},
      {"/favicon.ico", "image/x-icon", "image/x-icon"},
      {"/font.woff2", "font/woff2", "font/woff2"},
      {"/engine.wasm", "application/wasm", "application/wasm"},
      {"/home/u/clip.mp4", "video/mp4", "video/mp4"},
      {"/home/u/Clip.MOV", "video/quicktime", "video/quicktime"},
      {"/home/u/clip.webm", "video/webm", "video/webm"},
      {"/home/u/clip.mkv", "video/x-matroska", "video/x-matroska"},
      {"/home/u/song.mp3", "audio/mpeg", "audio/mpeg"},
      {"/home/u/song.m4a", "audio/mp4", "audio/mp4"},
      {"/home/u/song.wav", "audio/wav", "audio/wav"},
      {"/home/u/song.ogg", "audio/ogg", "audio/ogg"},
      {"/home/u/song.flac", "audio/flac", "audio/flac"},
      {"/home/u/README", "application/octet-stream", "application/octet-stream"},
      {"/home/u.mp4/README", "application/octet-stream", "application/octet-stream"},
      {"/home/u/archive.tar.gz", "application/octet-stream", "application/octet-stream"},
      {"/home/u/trailing.", "application/octet-stream", "application/octet-stream"},
      {"/home/u/.mp4", "video/mp4", "video/mp4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(embedded_content_type(c.path), c.embedded) << c.path;
    EXPECT_EQ(local_file_content_type(c.path), c.local) << c.path;
  }
}

// One leading slash belongs to the URL and is dropped, then the escapes are decoded, and the
// result must be absolute. So /%2Fhome becomes /home, while /home/user/clip.mp4 leaves
// home/user/clip.mp4 and is refused. A plus sign stays a plus sign and does not turn into a space.
TEST(DecodeAssetPath, DecodesWhatEncodeUriComponentMade) {
  struct Case {
    std::string_view url_path;
    std::optional<std::string> path;
  };
  // The row with a raw NUL gives its length, 7, because a view made from the literal alone would
  // end before the NUL.
  const Case cases[] = {
      {"/%2Fhome%2Fuser%2Fclip.mp4", "/home/user/clip.mp4"},
      {"/%2Fhome%2Fuser%2FMy%20Videos%2Fclip.mp4", "/home/user/My Videos/clip.mp4"},
      {"/%2Fdata%2Fa%23b.png", "/data/a#b.png"},
      {"/%2F%E8%A7%86%E9%A2%91%2F%E6%B5%B7.mp4", "/视频/海.mp4"},
      {"/%2Fm%2Fa%2Bb.mp4", "/m/a+b.mp4"},
      {"/%2Fm%2Fa+b.mp4", "/m/a+b.mp4"},
      {"/%2fm%2fcase%3f.png", "/m/case?.png"},
      {"/%2Fm%2Fa!b'(c)*~-_.png", "/m/a!b'(c)*~-_.png"},
      {"/%2Fm%2F100%25.png", "/m/100%.png"},
      {"%2Fno%2Fleading%2Fslash", "/no/leading/slash"},
      {"/%2F", "/"},
      // Refused: bad escapes, NUL, or no absolute path.
      {"/%2Fm%2Fa%.png", std::nullopt},
      {"/%2Fm%2Fa%2", std::nullopt},
      {"/%2Fm%2F%", std::nullopt},
      {"/%2Fm%2F%G1.png", std::nullopt},
      {"/%2Fm%2F%1G.png", std::nullopt},
      {"/%2Fm%2Fa%00.png", std::nullopt},
      {std::string_view("/%2Fm\0x", 7), std::nullopt},
      {"/home/user/clip.mp4", std::nullopt},
      {"/relative%2Fclip.mp4", std::nullopt},
      {"/", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode_asset_path(c.url_path), c.path) << c.url_path;
}

// What the page's encodeURIComponent gives for a UTF-8 path.
std::string encode_uri_component(std::string_view text) {
  // The marks left unescaped besides ASCII letters and digits.
  static constexpr std::string_view kKept = "-_.!~*'()";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Plain char may be negative for bytes above 127, which isalnum does not accept and which
    // would spoil the table index below.
    const auto byte = static_cast<unsigned char>(c);
    // isalnum follows the C locale and may accept bytes above 127; the bound makes sure that each
    // byte of a multi-byte UTF-8 character is escaped.
    if (std::isalnum(byte) && byte < 0x80) {
      out += c;
    } else if (kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      // High four bits first, then the low four: a space, 0x20, becomes %20.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

TEST(DecodeAssetPath, RoundTripsAwkwardFileNames) {
  for (const char* path :
       {"/home/user/Videos/My Holiday #2 (final).mp4", "/srv/media/50% off & more?.webm",
        "/home/用户/壁纸/海边 日落.mov", "/tmp/a+b=c;d,e@f$g.png", "/tmp/über/Ça va.jpg",
        "/tmp/emoji 🌊.gif", "/tmp/tab\there/line\nbreak.png", "/tmp/%2F literally.png"}) {
    // The added slash is the one that belongs to the URL. The name with a literal %2F is sent as
    // %252F and must come back as %2F, so decoding a second time would turn it into a slash and
    // fail here.
    EXPECT_EQ(decode_asset_path("/" + encode_uri_component(path)), path) << path;
  }
}

// Everything the stream gives until its end, and the error of a read that failed.
struct StreamRead {
  std::string bytes;
  std::optional<std::string> error;
};

// Ends on 0, the end of the stream, or on a negative count, a failed read. Bytes that came before
// a failure are kept, so a test can check the partial data together with the error.
StreamRead read_to_end(GInputStream* stream) {
  StreamRead read;
  char buffer[4];  // small pieces: the bound holds within a read, not only between reads
  for (;;) {
    GError* error = nullptr;
    const gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, &error);
    if (got < 0) {
      // The caller owns the GError, so the message is copied out before the error is freed.
      read.error = error->message;
      g_error_free(error);
      return read;
    }
    if (got == 0) return read;
    read.bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

TEST(OpenLocalFile, ServesExactlyTheSizeARegularFileHadWhenOpened) {
  TempDir tmp;
  write_file(tmp / "page.html", "<p>hello</p>");
  fs::create_symlink(tmp / "page.html", tmp / "link.html");
  write_file(tmp / "growing.txt", "0123456789");
  write_file(tmp / "shrinking.txt", "0123456789");

  // A symlink to a regular file is followed and must report the length of its target, not of the
  // link.
  for (const char* name : {"page.html", "link.html"}) {
    const auto page = platform::gtk::open_local_file((tmp / name).string());
    ASSERT_TRUE(page) << name;
    EXPECT_EQ(page->length, 12) << name;
    const StreamRead read = read_to_end(page->stream.get());
    EXPECT_EQ(read.bytes, "<p>hello</p>") << name;
    EXPECT_FALSE(read.error) << name;
  }

  const auto growing = platform::gtk::open_local_file((tmp / "growing.txt").string());
  ASSERT_TRUE(growing);
  // The file now has 16 bytes but the stream was opened at 10. With full 4-byte reads, the third
  // one asks for bytes 8 to 11 and must stop after two.
  std::ofstream(tmp / "growing.txt", std::ios::app) << "abcdef";
  const StreamRead grown = read_to_end(growing->stream.get());
  EXPECT_EQ(growing->length, 10);
  EXPECT_EQ(grown.bytes, "0123456789");
  EXPECT_FALSE(grown.error);

  const auto shrinking = platform::gtk::open_local_file((tmp / "shrinking.txt").string());
  ASSERT_TRUE(shrinking);
  // Four of the ten promised bytes are gone. The reader gets the six that are left and then an
  // error, since a plain end would pass a short file off as complete.
  fs::resize_file(tmp / "shrinking.txt", 6);
  const StreamRead shrunk = read_to_end(shrinking->stream.get());
  EXPECT_EQ(shrinking->length, 10);
  EXPECT_EQ(shrunk.bytes, "012345");
  EXPECT_EQ(shrunk.error, "the file shrank while served");
}

TEST(OpenLocalFile, FifosDevicesAndFoldersAreNotServedAndNeverStall) {
  TempDir tmp;
  ASSERT_EQ(::mkfifo((tmp / "pipe.png").c_str(), 0600), 0);
  // The name looks like an image and the device never ends, so only the type of the link's target
  // can rule it out.
  fs::create_symlink("/dev/zero", tmp / "zero.png");
  fs::create_directory(tmp / "folder.png");
  for (const fs::path& path : {tmp / "pipe.png", tmp / "zero.png", fs::path("/dev/zero"),
                               tmp / "folder.png", tmp / "none"}) {
    // Opening a FIFO for reading normally waits for a writer. On a thread of its own, such a wait
    // shows up as a timeout here.
    auto opening = std::async(std::launch::async,
                              [&] { return platform::gtk::open_local_file(path.string()); });
    // A future from std::async waits for its task when destroyed, so failing right away would hang
    // the test just the same.
    if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Give the stuck open its writer so the test can end.
      const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      // With O_NONBLOCK this open fails at once when no reader holds the FIFO, hence the check.
      if (writer >= 0) ::close(writer);
      FAIL() << path << ": the open blocked";
    }
    EXPECT_FALSE(opening.get()) << path;
  }
}

}  // namespace
}  // namespace lf
