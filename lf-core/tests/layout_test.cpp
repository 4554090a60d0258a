/*
 * Feeds small JSON inputs to the readers of assignments, playlists, folders and profiles and
 * compares the records they give, written out again, or the errors. The first test is a table of
 * edge cases; the second calls the named readers and checks that reading from text and from a
 * parsed value gives equal records.
 */
#include "model/layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json_test_support.h"
#include "model/config.h"

namespace lf {
namespace {

using test::expect_both;
using test::readers_of;

// The compact text of a profile with nothing set. activePlaylistId is missing because it is
// optional and left out when it is none.
constexpr std::string_view kDefaultProfile =
    R"({"id":"","name":"","layout":"clone","assignments":[],"audio":false,"volume":0.5,)"
    R"("hideDesktopIcons":false,"taskbarStyle":"system","taskbarColor":"#1e293b",)"
    R"("taskbarOpacity":0.65,"createdAt":""})";

TEST(Layout, EdgeCases) {
  const auto assignments = readers_of<std::vector<Assignment>>;
  // A record may also come as an array in member order, and members beyond its end take their
  // defaults: ["DISPLAY-2"] sets only the monitor. Enum names must match in case, and an object
  // with the name as key is accepted only if its value is null.
  const auto assignment = readers_of<Assignment>;
  // The interval must be a non-negative integer: 60.5 fails, and so does 900.0 although it is
  // whole. Zero is accepted and not raised to a minimum. An array of six elements fails since a
  // playlist has five members.
  const auto playlist = readers_of<Playlist>;
  // A null color counts as none and is left out when written, whereas an empty string is a value
  // and stays.
  const auto folder = readers_of<WallpaperFolder>;
  // The style blurDark is read as acrylic and written back under that name. A volume of 7 is kept
  // as it is, so the reader does no range check.
  const auto profile = readers_of<WallpaperProfile>;
  expect_both({
      {"one empty assignment", assignments, "[{}]",
       R"(ok [{"monitorId":"*","wallpaperId":"","fit":"cover"}])"},
      {"assignment of the second display", assignment, R"(["DISPLAY-2"])",
       R"(ok {"monitorId":"DISPLAY-2","wallpaperId":"","fit":"cover"})"},
      {"fit Cover", assignment, R"({"fit":"Cover"})",
       "error unknown variant `Cover`, expected one of `cover`, `contain`, `stretch`, `center`"},
      {"fit null", assignment, R"({"fit":null})", "error invalid type: null"},
      {"fit object with 1", assignment, R"({"fit":{"cover":1}})", "error invalid type"},
      {"fit object with null", assignment, R"({"fit":{"stretch":null}})", R"("fit":"stretch"})"},
      {"playlist with only an id", playlist, R"({"id":"p"})",
       R"(ok {"id":"p","name":"","wallpaperIds":[],"intervalSecs":900,"shuffle":false})"},
      {"interval with fraction", playlist, R"({"intervalSecs":60.5})", "error invalid type"},
      {"interval whole float", playlist, R"({"intervalSecs":900.0})", "error invalid type"},
      {"negative interval", playlist, R"({"intervalSecs":-1})", "error invalid value"},
      {"null interval", playlist, R"({"intervalSecs":null})", "error invalid type: null"},
      {"zero interval", playlist, R"({"intervalSecs":0})", R"("intervalSecs":0,)"},
      {"repeated ids are kept", playlist, R"({"wallpaperIds":["a","a"]})",
       R"("wallpaperIds":["a","a"],)"},
      {"playlist of six elements", playlist, R"(["p","n",[],1,true,1])", "error"},
      {"folder without color", folder, R"({"id":"f"})",
       R"(ok {"id":"f","name":"","wallpaperIds":[]})"},
      {"folder with null color", folder, R"({"color":null})",
       R"(ok {"id":"","name":"","wallpaperIds":[]})"},
      {"folder with empty color", folder, R"({"color":""})",
       R"(ok {"id":"","name":"","color":"","wallpaperIds":[]})"},
      {"profile blurDark", profile, R"({"taskbarStyle":"blurDark"})",
       R"("taskbarStyle":"acrylic",)"},
      {"profile volume above one", profile, R"({"volume":7})", R"("volume":7.0,)"},
      {"profile layout", profile, R"({"layout":"perMonitor"})", R"("layout":"perMonitor",)"},
      {"profile layout lower case", profile, R"({"layout":"permonitor"})",
       "error unknown variant `permonitor`, expected one of `clone`, `perMonitor`, `span`"},
      {"profile active playlist", profile, R"({"activePlaylistId":"pl"})",
       R"("taskbarOpacity":0.65,"activePlaylistId":"pl","createdAt":"")"},
      {"profile assignments", profile, R"({"assignments":[["DISPLAY-1","w","center"]]})",
       R"("assignments":[{"monitorId":"DISPLAY-1","wallpaperId":"w","fit":"center"}],)"},
      {"assignment of another type", assignments, "[1]", "expected struct Assignment"},
      {"playlist of another type", readers_of<std::vector<Playlist>>, "[1]",
       "expected struct Playlist"},
      {"folder of another type", folder, "1", "expected struct WallpaperFolder"},
      {"profile of another type", profile, "1", "expected struct WallpaperProfile"},
  });
  // An empty object and a default-constructed profile must give the same text, which keeps the
  // reader's defaults and the struct's defaults from drifting apart.
  EXPECT_EQ(test::read_text<WallpaperProfile>("{}").text, kDefaultProfile);
  EXPECT_EQ(test::compact(WallpaperProfile{}), kDefaultProfile);
}

TEST(Layout, ArgumentAndListReaders) {
  EXPECT_EQ(*layout_mode_from_value(nlohmann::json("span")), LayoutMode::Span);
  EXPECT_EQ(*fit_mode_from_value(nlohmann::json::parse(R"({"contain":null})")), FitMode::Contain);
  EXPECT_FALSE(layout_mode_from_value(nlohmann::json("Span")));
  // The second playlist uses the array form, so its 10 and true must land in intervalSecs and
  // shuffle by position alone.
  const std::string_view playlists = R"([{"id":"a"},["b","B",["x"],10,true]])";
  auto from_text = playlists_from_json_text(playlists);
  auto from_value = playlists_from_value(nlohmann::json::parse(playlists));
  ASSERT_TRUE(from_text && from_value);
  EXPECT_EQ(*from_text, *from_value);
  EXPECT_EQ((*from_text)[1].intervalSecs, 10u);
  EXPECT_TRUE((*from_text)[1].shuffle);
  const std::string_view profiles = R"([{"id":"p","assignments":[{}]}])";
  auto profile_text = profiles_from_json_text(profiles);
  auto profile_value = profiles_from_value(nlohmann::json::parse(profiles));
  ASSERT_TRUE(profile_text && profile_value);
  EXPECT_EQ(*profile_text, *profile_value);
  const std::string_view folders = R"([{"id":"f","color":"#fff","wallpaperIds":["a"]}])";
  auto folder_text = folders_from_json_text(folders);
  auto folder_value = folders_from_value(nlohmann::json::parse(folders));
  ASSERT_TRUE(folder_text && folder_value);
  EXPECT_EQ(*folder_text, *folder_value);
  EXPECT_EQ((*folder_text)[0].color, "#fff");
  auto list = assignments_from_value(nlohmann::json::parse(R"([["DISPLAY-3"]])"));
  ASSERT_TRUE(list);
  EXPECT_EQ((*list)[0].monitorId, "DISPLAY-3");
  // A null list is an error and is not taken as an empty one, whether it comes as a value or as
  // text.
  EXPECT_FALSE(assignments_from_value(nlohmann::json(nullptr)));
  EXPECT_FALSE(folders_from_json_text("null"));
}

}  // namespace
}  // namespace lf
