/*
 * Tests package export from the outside: each export test builds a wallpaper item, usually over
 * real files in a temporary folder, writes it as a ZIP package and inspects the result or the
 * reported error. Finished archives are checked through independent routes: libzip for names and
 * contents, direct byte reads for header fields, the manifest parser, the package importer and the
 * unzip program. Failure tests compare the folder's listing before and after, so a leftover
 * partial file is noticed as well as a wrong message. The helpers return plain values, which lets
 * one test compare whole archives, entry order included.
 */
#include "library/package_writer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include "library/lfp_manifest.h"
#include "library/package_reader.h"
#include "util/process_runner.h"

// Test items name only the members that matter to the case.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lf {
namespace {

namespace fs = std::filesystem;

using TempFolder = lf::testing::TempDir;

using lf::testing::read_file;
using lf::testing::write_file;

// The same seed gives the same bytes on every run, because the standard fixes the output of
// mt19937. Each character keeps the low eight bits of one draw, so deflate finds almost nothing to
// shrink; tests that need a large compressed result rely on that.
std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(engine());
  return bytes;
}

// Lists files and folders at every depth, as paths relative to the folder. A set is used because
// directory iteration has no defined order, so two listings can be compared directly.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(fs::relative(entry.path(), folder).string());
  }
  return names;
}

// One archive entry as libzip reports it. The data is what was actually decompressed, while crc
// and size are the declared values, so a test can hold one against the other.
struct Entry {
  std::string name;
  std::uint16_t method = 0;
  std::string data;
  std::uint8_t opsys = 0;
  std::uint32_t attributes = 0;
  std::uint32_t crc = 0;  // as declared
  std::uint64_t size = 0;
};

// Reads every entry back through libzip.
std::vector<Entry> read_package(const fs::path& path) {
  int code = 0;
  // ZIP_CHECKCONS makes the open itself fail when the central directory and the local headers
  // disagree, so every test that uses this helper also checks the archive's structure.
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  // EXPECT with an explicit return, because the ASSERT macros can only be used in functions that
  // return void. On failure the caller gets an empty list and its own checks fail in turn.
  EXPECT_NE(zip, nullptr) << "libzip error " << code;
  if (zip == nullptr) return {};
  std::vector<Entry> entries;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    EXPECT_EQ(zip_stat_index(zip, index, 0, &st), 0);
    // The name is copied into a std::string here; st.name points into memory owned by the archive
    // and would dangle after zip_close.
    Entry entry{.name = st.name, .method = st.comp_method, .crc = st.crc, .size = st.size};
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    EXPECT_NE(file, nullptr) << st.name;
    if (file != nullptr) {
      entry.data.resize(st.size);
      // One read must deliver the full declared size. For an empty entry both sides are 0, so it
      // passes without a special case.
      EXPECT_EQ(zip_fread(file, entry.data.data(), st.size), static_cast<zip_int64_t>(st.size));
      zip_fclose(file);
    }
    zip_file_get_external_attributes(zip, index, 0, &entry.opsys, &entry.attributes);
    entries.push_back(std::move(entry));
  }
  zip_close(zip);
  return entries;
}

// Keeps archive order, which lets callers check the sequence of entries and not just their
// presence.
std::vector<std::string> entry_names(const std::vector<Entry>& entries) {
  std::vector<std::string> names;
  for (const Entry& entry : entries)
    names.push_back(entry.name);
  return names;
}

// The result points into the vector passed in, so that vector must outlive it; do not call this on
// a temporary and keep the pointer. It is null when no entry has the name.
const Entry* find_entry(const std::vector<Entry>& entries, std::string_view name) {
  for (const Entry& entry : entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Returns a copy, so passing the result of read_package directly is fine. Without a manifest it
// gives an empty string, which makes a text comparison fail readably instead of dereferencing
// null.
std::string manifest_text(const std::vector<Entry>& entries) {
  const Entry* manifest = find_entry(entries, "manifest.json");
  return manifest == nullptr ? std::string() : manifest->data;
}

// Reads a little-endian value, as ZIP stores them: bytes 50 4b give 0x4b50. The casts to unsigned
// char stop bytes above 0x7f from being sign-extended and spoiling the high half. There is no
// bounds check, so at + 1 must lie inside the string.
std::uint16_t u16_at(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Low half first: bytes 50 4b 05 06 give 0x4b50 | 0x0605 << 16 = 0x06054b50. The high half is
// widened to an unsigned 32-bit value before the shift, since shifting a promoted int such as
// 0x81a4 by 16 would not fit a signed int.
std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
  return u16_at(bytes, at) | static_cast<std::uint32_t>(u16_at(bytes, at + 2)) << 16;
}

// The header fields that libzip's reading interface does not show, straight from the bytes.
struct RawCentralEntry {
  // The high byte names the host system and the low byte the ZIP specification version, hence the
  // shift by 8 where it is checked.
  std::uint16_t made_by = 0;
  std::uint16_t flags = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  // For Unix entries the upper 16 bits hold the file mode.
  std::uint32_t external = 0;
};

// Finds the directory from the back of the archive: the end record gives the entry count at offset
// 10 and the directory's position at offset 16. The input must hold at least the 22 bytes of an
// end record, or the unsigned subtraction wraps.
std::vector<RawCentralEntry> raw_central_directory(const std::string& bytes) {
  // No archive comment: the end record is the last 22 bytes.
  const std::size_t end = bytes.size() - 22;
  EXPECT_EQ(u32_at(bytes, end), 0x06054b50u);
  EXPECT_EQ(u16_at(bytes, end + 20), 0) << "archive comment";
  const std::uint16_t count = u16_at(bytes, end + 10);
  std::size_t at = u32_at(bytes, end + 16);
  std::vector<RawCentralEntry> entries;
  for (std::uint16_t i = 0; i < count; ++i) {
    EXPECT_EQ(u32_at(bytes, at), 0x02014b50u);
    entries.push_back({.made_by = u16_at(bytes, at + 4),
                       .flags = u16_at(bytes, at + 8),
                       .time = u16_at(bytes, at + 12),
                       .date = u16_at(bytes, at + 14),
                       .external = u32_at(bytes, at + 38)});
    // A record is 46 fixed bytes followed by name, extra field and comment, whose lengths sit at
    // 28, 30 and 32. For "manifest.json" with neither extra nor comment the step is 46 + 13 = 59.
    at += 46u + u16_at(bytes, at + 28) + u16_at(bytes, at + 30) + u16_at(bytes, at + 32);
  }
  return entries;
}

// GoogleTest builds a new fixture object for every test, so no files are shared between tests
// through it.
class PackageWriter : public ::testing::Test {
 protected:
  // Writes a source file and returns its full path, so an item can be filled in and its files
  // created within a single initializer.
  std::string file(std::string_view name, std::string_view bytes) {
    const std::string path = folder / name;
    write_file(path, bytes);
    return path;
  }

  TempFolder folder;
};

TEST(PackageEntryName, MakesFileNamesSafe) {
  struct Case {
    std::string path;
    std::string fallback;
    std::string name;
  };
  // One underscore replaces one character, not one byte: the two pairs of Chinese characters and
  // the space give five, and the accented letter and the emoji give one each. Each pair of dots
  // becomes "._", so "a..b...mp4" turns into "a._b._.mp4". The fallback is used when the last
  // component is empty, starts with a dot, or is not valid UTF-8. A trailing slash or "/." is
  // dropped first, which is why "dir" survives.
  const std::vector<Case> cases = {
      {"/media/clip-01_final.MOV", "main.bin", "clip-01_final.MOV"},
      {"/media/夏日 海滩.mp4", "main.bin", "_____.mp4"},
      {"/media/é😀x.png", "bg.png", "__x.png"},
      {"/media/.hidden.mp4", "main.bin", "main.bin"},
      {"/media/a\\b.mp4", "variant.mp4", "a_b.mp4"},
      {"/media/a..b...mp4", "main.bin", "a._b._.mp4"},
      {"/media/\xff\xfe.mp4", "layer.png", "layer.png"},
      {"relative.png", "bg.png", "relative.png"},
      {"/media/dir/", "main.bin", "dir"},
      {"/media/dir/.", "main.bin", "dir"},
      {"/media/..", "main.bin", "main.bin"},
      {"/", "main.bin", "main.bin"},
      {"", "main.bin", "main.bin"},
  };
  for (const Case& c : cases) {
    const std::string name = package_entry_name(c.path, c.fallback);
    EXPECT_EQ(name, c.name) << c.path;
    // Checked apart from the exact name, so that a new case with a careless expected value still
    // cannot let a parent-folder sequence through.
    EXPECT_EQ(name.find(".."), std::string::npos) << c.path;
  }
}

TEST_F(PackageWriter, VideoPackageHoldsItsFilesInOrderWithManifestLast) {
  // The second variant points at a file that does not exist and the third at an empty one. The
  // missing one is dropped without renumbering the rest, so the 4K file keeps its index 2 in
  // "variants/2_4k_clip.mp4"; the empty one is still packed. The thumbnail is stored as
  // preview.png although its source is a .jpg.
  const std::string media = random_bytes(100'000, 1);
  WallpaperItem item{
      .id = "vid-1",
      .title = "Sea Waves",
      .path = file("Sea Waves.mp4", media),
      .kind = WallpaperKind::Video,
      .width = 1920,
      .height = 1080,
      .durationMs = 12500,
      .codec = "h264",
      .fps = 29.97f,
      .addedAt = "2026-01-02T03:04:05+00:00",
      .thumbnail = file("thumb.jpg", "jpeg bytes"),
      .tags = {"sea", "calm"},
      .favorite = true,
      .variants = {{.label = "1080P",
                    .width = 1920,
                    .height = 1080,
                    .path = file("v1080.mp4", "1080p bytes"),
                    .codec = "h264"},
                   {.label = "720P", .width = 1280, .height = 720, .path = folder / "gone.mp4"},
                   {.label = "4K", .width = 3840, .height = 2160, .path = file("4k clip.mp4", "")}},
      .adjustments = {.brightness = 1.5f},
      .lastUsedAt = "2026-02-03T00:00:00+00:00",
  };
  // The "out" folder does not exist yet, so the export has to create the parent folder itself.
  const std::string out = folder / "out/sea.lfp";

  ASSERT_TRUE(export_package(item, out));

  const auto entries = read_package(out);
  EXPECT_THAT(entry_names(entries),
              ::testing::ElementsAre("media/Sea_Waves.mp4", "preview.png", "variants/0_v1080.mp4",
                                     "variants/2_4k_clip.mp4", "manifest.json"));
  for (const Entry& entry : entries) {
    // Holds for the empty variant too: it is marked as deflated rather than stored.
    EXPECT_EQ(entry.method, ZIP_CM_DEFLATE) << entry.name;
    EXPECT_EQ(entry.opsys, ZIP_OPSYS_UNIX) << entry.name;
    // Octal 0100644 is a regular file with mode rw-r--r--, placed in the upper half of the
    // attributes. It is the same for every entry and does not follow the source file's
    // permissions.
    EXPECT_EQ(entry.attributes, 0100644u << 16) << entry.name;
  }
  EXPECT_EQ(find_entry(entries, "media/Sea_Waves.mp4")->data, media);
  EXPECT_EQ(find_entry(entries, "preview.png")->data, "jpeg bytes");
  EXPECT_EQ(find_entry(entries, "variants/0_v1080.mp4")->data, "1080p bytes");
  EXPECT_EQ(find_entry(entries, "variants/2_4k_clip.mp4")->data, "");
  // An exact comparison, so key order, indentation and the absence of a trailing newline are all
  // pinned. Library-only state such as id, addedAt, favorite, adjustments and lastUsedAt must not
  // appear, and the 4K variant has no codec key because its codec is unset. The float 29.97f must
  // print as 29.97, not as its widened double value 29.9699993….
  EXPECT_EQ(manifest_text(entries), R"({
  "formatVersion": 1,
  "title": "Sea Waves",
  "kind": "video",
  "width": 1920,
  "height": 1080,
  "durationMs": 12500,
  "codec": "h264",
  "fps": 29.97,
  "tags": [
    "sea",
    "calm"
  ],
  "entryFile": "media/Sea_Waves.mp4",
  "previewFile": "preview.png",
  "variants": [
    {
      "label": "1080P",
      "width": 1920,
      "height": 1080,
      "file": "variants/0_v1080.mp4",
      "codec": "h264"
    },
    {
      "label": "4K",
      "width": 3840,
      "height": 2160,
      "file": "variants/2_4k_clip.mp4"
    }
  ]
})");
}

// A stamp that depends on neither the clock nor the source files keeps those from changing the
// headers between exports.
TEST_F(PackageWriter, EveryEntryHasTheFixedStampAndNoEncryption) {
  WallpaperItem item{.path = file("a.png", "png"),
                     .kind = WallpaperKind::Image,
                     .thumbnail = file("t.png", "thumb")};
  const std::string out = folder / "a.lfp";
  ASSERT_TRUE(export_package(item, out));

  const std::string bytes = read_file(out);
  const auto entries = raw_central_directory(bytes);
  // The media file, the preview and the manifest.
  ASSERT_EQ(entries.size(), 3u);
  for (const RawCentralEntry& entry : entries) {
    // DOS dates pack years since 1980 from bit 9, the month from bit 5 and the day from bit 0.
    // 0x0021 is 0 << 9 | 1 << 5 | 1, that is 1 January 1980, the earliest date the format can
    // express.
    EXPECT_EQ(entry.date, 0x0021);
    EXPECT_EQ(entry.time, 0);
    EXPECT_EQ(entry.made_by >> 8, 3) << "Unix";
    // 33188 is the decimal form of octal 0100644.
    EXPECT_EQ(entry.external, 33188u << 16);
    // Bit 0 of the flags marks an encrypted entry.
    EXPECT_EQ(entry.flags & 1, 0) << "encrypted";
  }
  // No ZIP64 end-of-central-directory locator before the end record.
  EXPECT_NE(u32_at(bytes, bytes.size() - 22 - 20), 0x07064b50u);
}

TEST_F(PackageWriter, ScenePackageCarriesItsImagesUnderEntryNames) {
  // A scene packs its background and layer images but not the item's own path, even though that
  // file exists here. The three layers cover an image that is present, no image at all and an
  // image that is missing.
  WallpaperItem item{.title = "Night",
                     .path = file("ignored.mp4", "not packed"),
                     .kind = WallpaperKind::Scene,
                     .width = 2560,
                     .height = 1440,
                     .thumbnail = folder / "no-thumb.png",
                     .scene = SceneConfig{
                         .backgroundImage = file("sky.png", "sky"),
                         .layers = {{.imagePath = file("cloud layer.png", "cloud"), .depth = 0.3f},
                                    {},
                                    {.imagePath = "/gone/bird.png"}},
                         .particles = {.kind = ParticleKind::Snow, .count = 80},
                         .widgets = {.showClock = true},
                     }};
  const std::string out = folder / "night.lfp";

  ASSERT_TRUE(export_package(item, out));

  const auto entries = read_package(out);
  EXPECT_THAT(entry_names(entries),
              ::testing::ElementsAre("assets/bg_sky.png", "assets/layer_0_cloud_layer.png",
                                     "manifest.json"));
  EXPECT_EQ(find_entry(entries, "assets/bg_sky.png")->data, "sky");
  EXPECT_EQ(find_entry(entries, "assets/layer_0_cloud_layer.png")->data, "cloud");
  // The missing third layer image is left out rather than kept as an unusable absolute path.
  EXPECT_EQ(manifest_text(entries), R"({
  "formatVersion": 1,
  "title": "Night",
  "kind": "scene",
  "width": 2560,
  "height": 1440,
  "tags": [],
  "variants": [],
  "scene": {
    "backgroundColorA": "#091124",
    "backgroundColorB": "#142542",
    "backgroundImage": "assets/bg_sky.png",
    "parallaxStrength": 0.04,
    "layers": [
      {
        "imagePath": "assets/layer_0_cloud_layer.png",
        "depth": 0.3,
        "opacity": 1.0,
        "scale": 1.06
      },
      {
        "depth": 0.5,
        "opacity": 1.0,
        "scale": 1.06
      },
      {
        "depth": 0.5,
        "opacity": 1.0,
        "scale": 1.06
      }
    ],
    "particles": {
      "kind": "snow",
      "count": 80,
      "speed": 1.0,
      "size": 1.0,
      "color": "#ffffff",
      "wind": 0.18,
      "audioPulse": true
    },
    "widgets": {
      "showClock": true,
      "clock24h": true,
      "showDate": false,
      "showSpectrum": false,
      "showCountdown": false,
      "countdownTitle": "",
      "countdownDate": "",
      "showSystemStats": false,
      "showMediaCard": false,
      "greeting": "",
      "position": "center",
      "opacity": 0.92
    }
  }
})");
}

TEST_F(PackageWriter, MissingSceneBackgroundIsLeftOut) {
  // The layer's image path names an existing folder, so a test for mere existence would accept it;
  // only regular files may be packed.
  const SceneConfig scene{.backgroundImage = folder / "gone.png",
                          .layers = {{.imagePath = folder.path().string()}}};
  const WallpaperItem item{.kind = WallpaperKind::Scene, .scene = scene};
  const std::string out = folder / "s.lfp";
  ASSERT_TRUE(export_package(item, out));

  const auto entries = read_package(out);
  EXPECT_THAT(entry_names(entries), ::testing::ElementsAre("manifest.json"));
  // Parsing the manifest back, rather than comparing text, shows that a reader sees the dropped
  // paths as absent and not as empty strings.
  auto manifest = LfpManifest::from_json_text(manifest_text(entries));
  ASSERT_TRUE(manifest) << manifest.error().to_string();
  ASSERT_TRUE(manifest->scene);
  EXPECT_EQ(manifest->scene->backgroundImage, std::nullopt);
  ASSERT_EQ(manifest->scene->layers.size(), 1u);
  EXPECT_EQ(manifest->scene->layers[0].imagePath, std::nullopt) << "a folder is not a file";
  // The layer itself stays, equal to a default one, so dropping an image does not change the
  // number or order of layers.
  EXPECT_EQ(manifest->scene->layers[0], SceneLayer{});
}

TEST_F(PackageWriter, OnlyMediaKindsPackTheirFile) {
  // Given to every item whatever its kind, to show that the shader settings reach the manifest
  // even when the kind does not use them.
  const ShaderConfig shader{.preset = "plasma", .speed = 0.9f};
  struct Case {
    WallpaperKind kind;
    std::string path;
    std::vector<std::string> entries;
  };
  // Video, Image and Web items pack their path if it is a regular file. A web address, a missing
  // file and a folder leave just the manifest and are not errors. Shader and Scene items never
  // pack the path, though the files exist in these cases. The hidden image shows that an unusable
  // name changes the entry's name but does not keep the file out.
  const std::vector<Case> cases = {
      {WallpaperKind::Video, file("clip.mp4", "v"), {"media/clip.mp4", "manifest.json"}},
      {WallpaperKind::Image, file("still.jpg", "i"), {"media/still.jpg", "manifest.json"}},
      {WallpaperKind::Web, file("page.html", "<p>"), {"media/page.html", "manifest.json"}},
      {WallpaperKind::Web, "https://example.com/index.html", {"manifest.json"}},
      {WallpaperKind::Video, folder / "missing.mp4", {"manifest.json"}},
      {WallpaperKind::Video, folder.path().string(), {"manifest.json"}},
      {WallpaperKind::Shader, file("shader.glsl", "s"), {"manifest.json"}},
      {WallpaperKind::Scene, file("scene.bin", "s"), {"manifest.json"}},
      {WallpaperKind::Image, file(".hidden.png", "h"), {"media/main.bin", "manifest.json"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const WallpaperItem item{.path = c.path, .kind = c.kind, .shader = shader};
    const std::string out = folder / ("kind" + std::to_string(n++) + ".lfp");
    ASSERT_TRUE(export_package(item, out)) << c.path;

    const auto entries = read_package(out);
    EXPECT_EQ(entry_names(entries), c.entries) << c.path;
    auto manifest = LfpManifest::from_json_text(manifest_text(entries));
    ASSERT_TRUE(manifest) << manifest.error().to_string();
    EXPECT_EQ(manifest->kind, c.kind);
    // Two expected entries mean that media was packed, and exactly then the manifest must name an
    // entryFile.
    EXPECT_EQ(manifest->entryFile.has_value(), c.entries.size() == 2) << c.path;
    if (manifest->entryFile) {
      EXPECT_EQ(*manifest->entryFile, c.entries[0]);
    }
    EXPECT_EQ(manifest->shader, shader);
  }
}

// Optional values that are unset, and a preview whose source is missing, lose their keys entirely,
// while tags and variants are written even when they are empty.
TEST_F(PackageWriter, BareItemHasOnlyTheAlwaysWrittenKeys) {
  const WallpaperItem item{.title = "Plain",
                           .kind = WallpaperKind::Image,
                           .width = 640,
                           .height = 480,
                           .thumbnail = folder / "none.png"};
  const std::string out = folder / "plain.lfp";
  ASSERT_TRUE(export_package(item, out));

  EXPECT_EQ(manifest_text(read_package(out)), R"({
  "formatVersion": 1,
  "title": "Plain",
  "kind": "image",
  "width": 640,
  "height": 480,
  "tags": [],
  "variants": []
})");
}

TEST_F(PackageWriter, ExportReplacesAnExistingFileWithModeFromUmask) {
  const std::string out = folder / "again.lfp";
  write_file(out, "an older package");
  // New files are usually requested with mode 0666, and 0666 & ~027 is 0640, the mode checked
  // below. A package that went through a private temporary file must not keep that file's tighter
  // mode.
  const mode_t previous = ::umask(027);
  // The outcome is reduced to a bool and asserted only after the umask is restored. The umask
  // belongs to the whole process, so a failing ASSERT that returned earlier would change the mode
  // of files made by later tests.
  const bool exported = export_package(WallpaperItem{.title = "New"}, out).has_value();
  ::umask(previous);
  ASSERT_TRUE(exported);

  EXPECT_THAT(manifest_text(read_package(out)), ::testing::HasSubstr(R"("title": "New")"));
  struct stat info {};
  ASSERT_EQ(::stat(out.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Nothing but the package may remain, so a temporary file beside it would fail here.
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"again.lfp"});
}

struct FailureCase {
  // Becomes part of the generated test name, so it must be unique and limited to letters, digits
  // and underscores.
  std::string name;
  std::string out;    // relative to the temporary folder
  std::string media;  // relative; empty for an item without media
  std::string error;  // {folder} stands for the temporary folder
};

class PackageWriterFailure : public PackageWriter,
                             public ::testing::WithParamInterface<FailureCase> {};

// Every case gets the same set of obstacles, and its parameters select the one it runs into. That
// keeps the before and after listings comparable for all of them.
TEST_P(PackageWriterFailure, ReportsTheCauseAndLeavesNoFile) {
  const FailureCase& c = GetParam();
  write_file(folder / "plain", "a regular file");
  fs::create_directory(folder / "existing-folder");
  write_file(folder / "existing-folder/inside", "kept");
  {
    // Sparse: one byte past the largest entry without ZIP64, and no disk space used.
    const int fd = ::open((folder / "huge.mp4").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // 4294967296 is 2^32, the first size that does not fit a 32-bit size field.
    ASSERT_EQ(::ftruncate(fd, 4294967296), 0);
    ::close(fd);
  }
  // Taken once all the setup files exist, so any difference afterwards comes from the export.
  const std::set<std::string> before = names_in(folder.path());
  WallpaperItem item{.kind = WallpaperKind::Video};
  if (!c.media.empty()) item.path = folder / c.media;

  const auto result = export_package(item, folder / c.out);

  ASSERT_FALSE(result);
  std::string expected = c.error;
  if (const auto at = expected.find("{folder}"); at != std::string::npos) {
    // 8 is the length of "{folder}". Messages without the placeholder are compared as they stand.
    expected.replace(at, 8, folder.path().string());
  }
  EXPECT_EQ(result.error(), expected);
  EXPECT_EQ(names_in(folder.path()), before);
  EXPECT_EQ(read_file(folder / "existing-folder/inside"), "kept");
}

// The first two cases fail while preparing the parent folder and report the bare system message;
// the next two fail on the package file itself and carry a prefix. The long name has 300 + 4 = 304
// bytes, above the usual Linux limit of 255 for one name. The last case fails on an entry, so the
// message names that entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageWriterFailure,
    ::testing::Values(FailureCase{"ParentIsAFile", "plain/out.lfp", "", "Not a directory"},
                      FailureCase{"AncestorIsAFile", "plain/sub/out.lfp", "", "Not a directory"},
                      FailureCase{"DestinationIsAFolder", "existing-folder", "",
                                  "无法创建壁纸包文件: Is a directory"},
                      FailureCase{"NameTooLong", std::string(300, 'n') + ".lfp", "",
                                  "无法创建壁纸包文件: File name too long"},
                      FailureCase{"EntryPastZipLimit", "big.lfp", "huge.mp4",
                                  "打包文件失败 (media/huge.mp4): File too large"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PackageWriter, FailedExportKeepsAnExistingPackage) {
  const std::string out = folder / "kept.lfp";
  write_file(out, "the previous package");
  // This kernel control file is normally write-only: it passes as a regular file, yet opening it
  // for reading is refused. The failure therefore comes when the source is opened, not when it is
  // looked up.
  const WallpaperItem item{.path = "/proc/sys/vm/drop_caches", .kind = WallpaperKind::Video};
  // errno is read only if access failed, since it means nothing after a success. The test is
  // skipped where the file is readable or absent, because the expected message would not occur
  // there.
  if (::access(item.path.c_str(), R_OK) == 0 || errno != EACCES) {
    GTEST_SKIP() << "needs a regular file that cannot be read";
  }

  const auto result = export_package(item, out);

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "打开源文件失败 (/proc/sys/vm/drop_caches): Permission denied");
  // An export that fails must leave the destination's old content whole, so the writer cannot
  // truncate it up front.
  EXPECT_EQ(read_file(out), "the previous package");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"kept.lfp"});
}

// Makes every write past `bytes` fail with EFBIG for the life of the guard.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process. Ignoring it lets the write return EFBIG instead, and
    // this has to happen before the limit is lowered.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit changes. An unprivileged process may raise that again up to the hard
    // limit, but could not restore a lowered hard limit.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the constructor in reverse: the limit goes back before the signal handler, so the low
  // limit is never in force with the default, fatal action.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST_F(PackageWriter, WriteFailuresNameTheEntryBeingWritten) {
  struct Case {
    WallpaperItem item;
    std::string error;
  };
  // Random content keeps 1 MiB far above the 64 KiB limit even after deflate. In the first case
  // the media entry overflows and is named. In the second the item has no media, so the huge title
  // makes the manifest overflow, and the message has no entry prefix.
  const std::vector<Case> cases = {
      {{.path = file("noise.bin", random_bytes(1 << 20, 2)), .kind = WallpaperKind::Video},
       "打包文件失败 (media/noise.bin): Write error: File too large"},
      {{.title = random_bytes(1 << 20, 3), .kind = WallpaperKind::Scene}, "File too large"},
  };
  // Must follow the case table, whose initializer creates noise.bin.
  const std::set<std::string> before = names_in(folder.path());
  for (const Case& c : cases) {
    const std::string out = folder / "limited.lfp";
    // Declared outside the inner block so that the limit is lifted before the checks run;
    // otherwise it would also apply to files the test program writes itself, such as a redirected
    // log.
    PackageStatus result;
    {
      const FileSizeLimit limit(64 * 1024);
      result = export_package(c.item, out);
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(names_in(folder.path()), before);
  }
}

// Every field of a central directory record and of its local header but the compressed size
// and the offset, which follow from the compressed data.
struct DirectoryRecord {
  std::uint16_t made_by = 0;
  std::uint16_t needed = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t crc = 0;
  std::uint32_t size = 0;
  std::uint16_t disk = 0;
  std::uint16_t internal = 0;
  std::uint32_t external = 0;
  std::string name;
  std::string extra;
  std::string comment;
  // The 30 fixed bytes followed by the entry's name as the local header spells it, so a name that
  // differs from the one in the directory shows up as well.
  std::string local_header;  // without its compressed size
  std::string local_extra;

  // Compares every member, so a field added to the struct is covered automatically. It must not be
  // one that depends on the compressed data.
  bool operator==(const DirectoryRecord&) const = default;
};

// The records in archive order; checks that each entry's data fills the room between its local
// header and the next one, with the compressed size both headers declare.
std::vector<DirectoryRecord> directory_records(const std::string& bytes) {
  // Relies on there being no archive comment, so that the end record is exactly the last 22 bytes.
  const std::size_t end = bytes.size() - 22;
  const std::uint16_t count = u16_at(bytes, end + 10);
  const std::size_t directory = u32_at(bytes, end + 16);
  std::size_t at = directory;
  std::vector<DirectoryRecord> records;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t name_length = u16_at(bytes, at + 28);
    const std::size_t extra_length = u16_at(bytes, at + 30);
    const std::size_t comment_length = u16_at(bytes, at + 32);
    // Offset 42 of a directory record holds the position of the entry's local header.
    const std::size_t local = u32_at(bytes, at + 42);
    const std::size_t local_name = u16_at(bytes, local + 26);
    const std::size_t local_extra = u16_at(bytes, local + 28);
    std::string header = bytes.substr(local, 30);
    // Blanks the compressed size at bytes 18 to 21, the one part of the fixed header that may
    // differ between the two deflate modes.
    header.replace(18, 4, 4, '\0');
    records.push_back(
        {.made_by = u16_at(bytes, at + 4),
         .needed = u16_at(bytes, at + 6),
         .flags = u16_at(bytes, at + 8),
         .method = u16_at(bytes, at + 10),
         .time = u16_at(bytes, at + 12),
         .date = u16_at(bytes, at + 14),
         .crc = u32_at(bytes, at + 16),
         .size = u32_at(bytes, at + 24),
         .disk = u16_at(bytes, at + 34),
         .internal = u16_at(bytes, at + 36),
         .external = u32_at(bytes, at + 38),
         .name = bytes.substr(at + 46, name_length),
         .extra = bytes.substr(at + 46 + name_length, extra_length),
         .comment = bytes.substr(at + 46 + name_length + extra_length, comment_length),
         .local_header = header + bytes.substr(local + 30, local_name),
         .local_extra = bytes.substr(local + 30 + local_name, local_extra)});
    const std::uint32_t compressed = u32_at(bytes, at + 20);
    EXPECT_EQ(u32_at(bytes, local + 18), compressed) << records.back().name;
    at += 46 + name_length + extra_length + comment_length;
    // By now at has moved on, so this reads the following record's local header position. The last
    // entry has no successor and must end where the directory starts.
    const std::size_t next = i + 1 < count ? u32_at(bytes, at + 42) : directory;
    // Equality leaves no room for padding or a trailing data descriptor. For example, a header at
    // 0 with an 11-byte name, no extra field and 15 compressed bytes requires the next header at
    // 30 + 11 + 15 = 56.
    EXPECT_EQ(local + 30 + local_name + local_extra + compressed, next) << records.back().name;
  }
  return records;
}

// Computed with zlib, independently of the value the archive declares. The length is cast to a
// 32-bit uInt, so inputs must stay below 4 GiB.
std::uint32_t crc_of(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Words drawn at random from a small vocabulary: compressible, but not trivially.
std::string text_bytes(std::size_t size, unsigned seed) {
  // The modulus in the loop below is the number of words here; change both together.
  static constexpr const char* kWords[] = {"wave ", "shore ", "light ", "dusk ", "foam ",
                                           "tide ", "gull ",  "salt ",  "wind ", "sand "};
  std::mt19937 engine(seed);
  std::string text;
  while (text.size() < size)
    text += kWords[engine() % 10];
  // The loop can overshoot by part of a word, so the text is cut to the exact size and may end in
  // the middle of one.
  text.resize(size);
  return text;
}

// Entries of several deflate pieces, compressible and not, beside small and empty ones.
class LargePackage : public PackageWriter {
 protected:
  // The sizes are whole mebibytes plus an odd remainder, 3,158,073 and 2,097,929 bytes, so the
  // data does not end on a round boundary.
  const std::string media = text_bytes(3 * 1024 * 1024 + 12'345, 4);
  const std::string noise = random_bytes(2 * 1024 * 1024 + 777, 5);
  const std::string preview = "small preview";
  // Must stay below media, noise and preview: members are initialized in declaration order, and
  // this initializer writes their contents to disk. The folder comes from the base class and is
  // ready before any of them.
  const WallpaperItem item{
      .title = "Large",
      .path = file("large.mp4", media),
      .kind = WallpaperKind::Video,
      .thumbnail = file("thumb.png", preview),
      .variants = {{.label = "720P", .path = file("noise.mp4", noise)},
                   {.label = "480P", .path = file("empty.mp4", "")}},
  };
};

TEST_F(LargePackage, RoundTripsThroughTheReaderAndLibzip) {
  const fs::path out = folder / "large.lfp";
  ASSERT_TRUE(export_package(item, out, DeflateMode::Parallel));

  const auto entries = read_package(out);
  // The media file, the preview, two variants and the manifest.
  ASSERT_EQ(entries.size(), 5u);
  for (const Entry& entry : entries) {
    // Compares the declared checksum with one computed over the decompressed data, which matters
    // most when the data was compressed in several pieces.
    EXPECT_EQ(entry.crc, crc_of(entry.data)) << entry.name;
    EXPECT_EQ(entry.size, entry.data.size()) << entry.name;
  }
  EXPECT_EQ(find_entry(entries, "media/large.mp4")->data, media);
  EXPECT_EQ(find_entry(entries, "variants/0_noise.mp4")->data, noise);

  // Reads the package a second time through the project's own importer, into folders that do not
  // exist yet, and compares the extracted files with the original bytes.
  const auto imported = import_package(out, folder / "lib/packages", folder / "lib/thumbs");
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_EQ(read_file(imported->path), media);
  ASSERT_TRUE(imported->thumbnail);
  EXPECT_EQ(read_file(*imported->thumbnail), preview);
  ASSERT_EQ(imported->variants.size(), 2u);
  EXPECT_EQ(read_file(imported->variants[0].path), noise);
  EXPECT_EQ(read_file(imported->variants[1].path), "");
}

// Needs the unzip program to be installed. It gives an opinion on the archive that shares no code
// with the writer or with libzip.
TEST_F(LargePackage, UnzipTestsItClean) {
  const fs::path out = folder / "large.lfp";
  ASSERT_TRUE(export_package(item, out, DeflateMode::Parallel));

  const auto tested = run_process({.program = "unzip", .args = {"-t", out.string()}});
  ASSERT_TRUE(tested) << tested.error();
  EXPECT_TRUE(tested->succeeded()) << tested->out << tested->err;
  EXPECT_THAT(tested->out, ::testing::HasSubstr("No errors detected in compressed data"));
  // Warnings are printed here, so an archive that unzip accepts with complaints still fails.
  EXPECT_EQ(tested->err, "");
}

// The two modes may cut the deflate stream differently, so comparing whole files would be too
// strict. directory_records leaves out just the compressed sizes and offsets, and everything else
// must match, extra fields and local headers included.
TEST_F(LargePackage, ParallelAndSerialWritersDifferOnlyInCompressedData) {
  const fs::path parallel = folder / "parallel.lfp";
  const fs::path serial = folder / "serial.lfp";
  ASSERT_TRUE(export_package(item, parallel, DeflateMode::Parallel));
  ASSERT_TRUE(export_package(item, serial, DeflateMode::Serial));

  const auto parallel_records = directory_records(read_file(parallel));
  const auto serial_records = directory_records(read_file(serial));
  ASSERT_EQ(parallel_records.size(), 5u);
  EXPECT_EQ(parallel_records, serial_records);
  EXPECT_EQ(read_package(parallel).size(), read_package(serial).size());
}

TEST_F(PackageWriter, ExportsALibraryItemById) {
  // Two items share the id "b" to pin that the first match wins.
  const std::vector<WallpaperItem> library = {{.id = "a", .title = "First"},
                                              {.id = "b", .title = "Second"},
                                              {.id = "b", .title = "Shadowed"}};
  const std::string out = folder / "b.lfp";

  ASSERT_TRUE(export_library_item(library, "b", out));
  EXPECT_THAT(manifest_text(read_package(out)), ::testing::HasSubstr(R"("title": "Second")"));

  // Ids are case-sensitive, so "B" matches nothing. The failure must not create a file either.
  const auto missing = export_library_item(library, "B", folder / "none.lfp");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "找不到该壁纸条目");
  EXPECT_FALSE(fs::exists(folder / "none.lfp"));
}

}  // namespace
}  // namespace lf
