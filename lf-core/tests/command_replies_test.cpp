/*
 * Pins the JSON text of the records that commands return and the reading of a feedback form. The
 * writing tests compare compact text, whole or in part, so member order, empty values, escapes and
 * digits all matter, even where two texts would be equal as JSON. The reading tests turn each
 * outcome, a parsed form or an error, into one line of text so that both kinds fit in a single
 * table.
 */
#include "model/command_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_test_support.h"

namespace lf {
namespace {

using test::compact;

// A failure is reported at the line inside this helper, so the printed texts have to show which
// record was meant.
template <class T>
void expect_written(const T& value, const std::string& expected) {
  EXPECT_EQ(compact(value), expected);
}

// Empty strings, zeros, false flags and empty lists are written out, not dropped, so a reader
// finds the same members in an empty record as in a full one.
TEST(CommandReplies, EmptyRecordsWriteEveryMemberInOrder) {
  expect_written(NowPlaying{},
                 R"({"title":"","artist":"","album":"","playing":false,"sourceApp":""})");
  expect_written(RunningApp{}, R"({"exe":"","title":""})");
  expect_written(std::vector<RunningApp>{}, "[]");
  expect_written(PublicAccountProfile{},
                 R"({"loggedIn":false,"sub":"","name":"","email":"","role":""})");
  expect_written(LibraryHealthReport{.checked = 3},
                 R"({"checked":3,"missing":[],"duplicates":[],"duplicateBytes":0})");
  expect_written(VerifiedUpdate{},
                 R"({"filePath":"","fileName":"","sizeBytes":0,"sha256":"","verified":false,)"
                 R"("signatureVerified":false})");
}

TEST(CommandReplies, FilledRecordsAndNestedLists) {
  LibraryHealthReport health;
  health.checked = 4;
  health.missing = {{.id = "a", .title = "海 \"浪\"\\", .path = "/m/a\n.mp4"}};
  health.duplicates = {{.size = 10, .keepId = "b", .ids = {"b", "c"}}};
  health.duplicateBytes = 10;
  expect_written(health,
                 R"({"checked":4,"missing":[{"id":"a","title":"海 \"浪\"\\","path":"/m/a\n.mp4"}],)"
                 R"("duplicates":[{"size":10,"keepId":"b","ids":["b","c"]}],"duplicateBytes":10})");

  const LanPushSession lan{.shareUrl = "http://192.168.1.5:8080/share/tok",
                           .fileUrl = "http://192.168.1.5:8080/file/tok",
                           .lanIp = "192.168.1.5",
                           .port = 65535,
                           .token = "tok",
                           .fileName = "a.mp4",
                           .fileSize = 5'000'000'000ull,
                           .title = "t\x01"};
  expect_written(lan, R"({"shareUrl":"http://192.168.1.5:8080/share/tok",)"
                      R"("fileUrl":"http://192.168.1.5:8080/file/tok","lanIp":"192.168.1.5",)"
                      R"("port":65535,"token":"tok","fileName":"a.mp4","fileSize":5000000000,)"
                      R"("title":"t\u0001"})");
}

TEST(CommandReplies, SizesAboveDoublePrecisionAreWrittenExactly) {
  // Doubles hold every integer only up to 2^53 = 9007199254740992, so a writer that went through a
  // double would print a last digit of 2 here, not 3.
  const std::uint64_t above = (1ull << 53) + 1;  // 9007199254740993, not a double
  const std::uint64_t largest = UINT64_MAX;
  EXPECT_EQ(compact(DuplicateGroup{.size = above}),
            R"({"size":9007199254740993,"keepId":"","ids":[]})");
  LanPushSession lan;
  lan.fileSize = largest;
  // The fragment runs from the key to the comma after the number, so extra digits, a decimal part
  // or an exponent would all fail the search.
  EXPECT_NE(compact(lan).find(R"("fileSize":18446744073709551615,)"), std::string::npos);
  VerifiedUpdate update;
  update.sizeBytes = above;
  EXPECT_NE(compact(update).find(R"("sizeBytes":9007199254740993,)"), std::string::npos);
  UpdateCheckResult check;
  check.assetSize = largest;
  EXPECT_NE(compact(check).find(R"("assetSize":18446744073709551615,)"), std::string::npos);
  LibraryHealthReport health;
  health.checked = above;
  health.duplicateBytes = largest;
  EXPECT_EQ(compact(health), R"({"checked":9007199254740993,"missing":[],"duplicates":[],)"
                             R"("duplicateBytes":18446744073709551615})");
}

// An unset manifest leaves its key out altogether instead of writing null, while signatureVerified
// is written in both cases.
TEST(CommandReplies, SignedManifestIsLeftOutWhenNone) {
  UpdateCheckResult check{.currentVersion = "1.1.13",
                          .latestVersion = "1.2.0",
                          .hasUpdate = true,
                          .notes = "修复",
                          .publishedAt = "2024-05-01",
                          .releaseUrl = "https://r",
                          .assetUrl = "https://a",
                          .assetName = "x.deb",
                          .assetSize = 12,
                          .assetSha256 = "ab",
                          .channel = "stable"};
  // The closing brace is left off so that the text can be extended for the second half of the
  // test.
  const std::string without =
      R"({"currentVersion":"1.1.13","latestVersion":"1.2.0","hasUpdate":true,"notes":"修复",)"
      R"("publishedAt":"2024-05-01","releaseUrl":"https://r","assetUrl":"https://a",)"
      R"("assetName":"x.deb","assetSize":12,"assetSha256":"ab","channel":"stable",)"
      R"("signatureVerified":false)";
  expect_written(check, without + "}");
  check.signatureVerified = true;
  check.signedManifest = "tok.sig";
  // Cutting five characters removes the final "false"; "true", the manifest and the brace take its
  // place.
  const std::string with =
      without.substr(0, without.size() - 5) + R"(true,"signedManifest":"tok.sig"})";
  expect_written(check, with);
}

TEST(CommandReplies, ImportResultCarriesTheWholeConfig) {
  ImportResult result;
  result.config.wallpapers.push_back(WallpaperItem{.id = "w1"});
  result.added.push_back(WallpaperItem{.id = "w1"});
  result.skipped = 2;
  result.errors = {"导入失败: a"};
  const std::string written = compact(result);
  // The nested config is compared with its own compact form, so this test checks where it sits and
  // not each of its defaults.
  EXPECT_EQ(written, "{\"config\":" + compact(result.config) + ",\"added\":[" +
                         compact(result.added[0]) +
                         "],\"skipped\":2,\"errors\":[\"导入失败: a\"]}");

  ImportResult all_known;
  all_known.skipped = 3;
  EXPECT_EQ(compact(all_known),
            "{\"config\":" + compact(Config{}) + ",\"added\":[],\"skipped\":3,\"errors\":[]}");
}

// Gives "ok" with the category, rating, contact, diagnostics flag and summary, or "error" with the
// message. An empty contact leaves two spaces in a row, as in "5  nodiag".
std::string read_outcome(const nlohmann::json& value) {
  auto input = FeedbackSubmitInput::from_value(value);
  if (!input) return "error " + input.error().to_string();
  return "ok " + input->category + " " + std::to_string(input->rating) + " " + input->contact +
         " " + (input->includeDiagnostics ? "diag" : "nodiag") + " " +
         (input->diagnosticsSummary ? input->diagnosticsSummary->dump() : "none");
}

TEST(FeedbackSubmitInput, ReadsObjectsAndSevenElementArrays) {
  const nlohmann::json form = nlohmann::json::parse(
      R"({"category":"feature","rating":5,"title":"t","content":"c","contact":"",)"
      R"("includeDiagnostics":false})");
  // Both helpers change a copy, so one case cannot affect the next.
  auto with = [&](const char* key, nlohmann::json value) {
    nlohmann::json changed = form;
    changed[key] = std::move(value);
    return changed;
  };
  auto without = [&](const char* key) {
    nlohmann::json changed = form;
    changed.erase(key);
    return changed;
  };
  // A null summary reads as none and an unknown key is ignored. A rating must be a whole number
  // from 0 to 255: 300 and -1 are invalid values, 4.5 is an invalid type. The array form takes
  // exactly seven elements in field order; null fills the last place, but leaving it out makes the
  // length wrong.
  const std::vector<std::pair<nlohmann::json, std::string>> cases = {
      {form, "ok feature 5  nodiag none"},
      {with("diagnosticsSummary", {{"monitors", 2}}), R"(ok feature 5  nodiag {"monitors":2})"},
      {with("diagnosticsSummary", nullptr), "ok feature 5  nodiag none"},
      {with("foo", 1), "ok feature 5  nodiag none"},
      {with("rating", 300), "error invalid value: integer `300`, expected u8"},
      {with("rating", -1), "error invalid value: integer `-1`, expected u8"},
      {with("rating", 4.5), "error invalid type: floating point `4.5`, expected u8"},
      {without("contact"), "error missing field `contact`"},
      {nlohmann::json::parse(R"(["bug",3,"t","c","me",true,null])"), "ok bug 3 me diag none"},
      {nlohmann::json::parse(R"(["bug",3,"t","c","me",true,[1]])"), "ok bug 3 me diag [1]"},
      {nlohmann::json::parse(R"(["bug",3,"t","c","me",true])"),
       "error invalid length 6, expected struct FeedbackSubmitInput with 7 elements"},
      {nlohmann::json::parse(R"(["bug",3,"t","c","me",true,null,1])"),
       "error invalid length 8, expected fewer elements in array"},
      {"text", "error invalid type: string \"text\", expected struct FeedbackSubmitInput"},
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(read_outcome(value), expected) << value.dump();
}

// The number returned is the field's position from zero, the same order as in the array form; an
// unknown key has none.
TEST(FeedbackSubmitInput, MatchesTheSevenKeys) {
  EXPECT_EQ(FeedbackSubmitInput::match_field("category"), 0u);
  EXPECT_EQ(FeedbackSubmitInput::match_field("includeDiagnostics"), 5u);
  EXPECT_EQ(FeedbackSubmitInput::match_field("diagnosticsSummary"), 6u);
  EXPECT_EQ(FeedbackSubmitInput::match_field("foo"), std::nullopt);
}

}  // namespace
}  // namespace lf
