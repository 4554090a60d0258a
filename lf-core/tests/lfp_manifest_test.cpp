/*
 * Checks the manifest's JSON in both directions. A manifest with its optional parts filled in must
 * read back equal after writing, and a table of hand-written texts shows which keys are required,
 * which may be absent or null, and that unknown ones are skipped.
 */
#include "library/lfp_manifest.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

TEST(LfpManifest, WrittenManifestReadsBackEqual) {
  LfpManifest manifest;
  manifest.title = "标题 \"quoted\"";
  manifest.kind = WallpaperKind::Scene;
  manifest.width = 3840;
  manifest.height = 2160;
  // The largest unsigned 64-bit value, which would not survive a detour through a double.
  manifest.durationMs = 18446744073709551615ull;
  manifest.fps = 60.0f;
  manifest.tags = {"a", "b"};
  manifest.entryFile = "media/x.mp4";
  manifest.variants.push_back(LfpManifestVariant{
      .label = "4K", .width = 1, .height = 2, .file = "variants/0_x.mp4", .codec = std::nullopt});
  manifest.shader = ShaderConfig{};
  manifest.scene = SceneConfig{};

  const auto text = write_manifest_json(manifest);
  ASSERT_TRUE(text);
  const auto back = LfpManifest::from_json_text(*text);
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ(*back, manifest);
}

TEST(LfpManifest, ReadingFollowsTheRequiredAndDefaultedKeys) {
  struct Case {
    std::string text;
    std::string error;  // empty: reads
  };
  // The shared start of an object, without its brace. Each row appends the rest, so a failing row
  // differs from a good one in a single point.
  const std::string head = R"("formatVersion": 0, "title": "t", "kind": "image", "width": 1, )";
  const std::vector<Case> cases = {
      {"{" + head + R"("height": 2})", ""},
      {"{" + head +
           R"("height": 2, "variants": [{"label": "l", "width": 1, "height": 1, "file": "f"}]})",
       ""},
      {"{" + head + R"("height": 2, "unknown": [1, {"x": null}]})", ""},
      {R"({"formatVersion": 1, "kind": "video", "width": 1, "height": 2})",
       "missing field `title`"},
      {R"({"formatVersion": 1, "title": "t", "kind": "image", "width": 1})",
       "missing field `height`"},
      {"{" + head + R"("height": 2, "variants": [{"label": "l", "width": 1, "height": 1}]})",
       "missing field `file`"},
      {"{" + head + R"("height": 2, "fps": null, "scene": null, "shader": null})", ""},
      {"{" + head + R"("height": 2, "tags": null})", "invalid type"},
  };
  // Errors are matched by a part of their text, so position details may surround it. The streamed
  // text is evaluated only when a check fails, so error() is not called on a manifest that was
  // read.
  for (const Case& c : cases) {
    const auto manifest = LfpManifest::from_json_text(c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(manifest) << c.text << "\n" << manifest.error().to_string();
    } else {
      ASSERT_FALSE(manifest) << c.text;
      EXPECT_NE(manifest.error().message.find(c.error), std::string::npos)
          << manifest.error().to_string();
    }
  }
}

}  // namespace
}  // namespace lf
