/*
 * Checks how the next wallpaper is chosen from a library, in order or at random. Stepping wraps
 * round the library order, a LibraryCursor walks it once and keeps its position between calls, and
 * the random pick indexes the items left after the current id is taken out. The only source of
 * chance is a seed mixed by splitmix64, so the expected picks can be worked out by hand. An empty
 * optional means no current item on the way in and nothing to choose on the way out.
 */
#include "engine/library_steps.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

// Keeps the order and the repeats, so the ids a, b, a give three separate items, two of them with
// the same id.
std::vector<WallpaperItem> library_of(const std::vector<std::string>& ids) {
  std::vector<WallpaperItem> items;
  for (const std::string& id : ids) {
    WallpaperItem item;
    item.id = id;
    item.title = "title " + id;
    items.push_back(item);
  }
  return items;
}

// Collects what a fresh cursor yields until it returns an empty optional. The loop ends only
// because the calls move the cursor on.
std::vector<std::string> drain_other_ids(const std::vector<WallpaperItem>& library,
                                         std::optional<std::string_view> current) {
  std::vector<std::string> ids;
  LibraryCursor cursor(library);
  while (auto id = next_other_id(cursor, current))
    ids.push_back(*id);
  return ids;
}

// SplitMix64 worked by hand, every step modulo 2^64:
//   v = 0:  z = 0 + 0x9e3779b97f4a7c15 = 0x9e3779b97f4a7c15
//           (z ^ z >> 30) * 0xbf58476d1ce4e5b9 = 0x6f68261b57e7a770
//           (z ^ z >> 27) * 0x94d049bb133111eb = 0xe220a838bf5c9dde
//           z ^ z >> 31 = 0xe220a8397b1dcdaf = 16294208416658607535
//           (the first output of the SplitMix64 generator seeded with 0)
//           mod 2 = 1, mod 3 = 1, mod 4 = 3
//   v = 1:  z = 0x9e3779b97f4a7c16 -> 0xad70fc62ae96589b -> 0x910a2dedab16071a
//           -> 0x910a2dec89025cc1 = 10451216379200822465; mod 3 = 2, mod 4 = 1
//   v = 7:  z = 0x9e3779b97f4a7c1c -> 0x2982a8f15bf3baf1 -> 0x63cbe1e49ea5ce1e
//           -> 0x63cbe1e459320dd7 = 7191089600892374487; mod 3 = 0
//   v = 42: z = 0x9e3779b97f4a7c3f -> 0xfdd202badc3be98a -> 0xbdd7322754450adb
//           -> 0xbdd732262feb6e95 = 13679457532755275413; mod 3 = 1
//   v = 2^64 - 1: the addition wraps, z = 0x9e3779b97f4a7c14 -> 0x2ec06d8874cc8d29
//           -> 0xe4d97176d2d7cecd -> 0xe4d971771b652c20 = 16490336266968443936;
//           mod 2 = 0, mod 3 = 2
constexpr std::uint64_t kMaxSeed = std::numeric_limits<std::uint64_t>::max();
// Checked at compile time, so the functions must stay constexpr and a wrong constant stops the
// build.
static_assert(splitmix64(0) == 0xe220a8397b1dcdafULL);
static_assert(splitmix64(1) == 0x910a2dec89025cc1ULL);
static_assert(splitmix64(7) == 0x63cbe1e459320dd7ULL);
static_assert(splitmix64(42) == 0xbdd732262feb6e95ULL);
static_assert(splitmix64(kMaxSeed) == 0xe4d971771b652c20ULL);
// Seed 0 plus the increment is the increment itself, so mixing that directly must give the same
// value. This pins the split of work: splitmix64 adds, splitmix64_mix does the rest.
static_assert(splitmix64_mix(0x9e3779b97f4a7c15ULL) == splitmix64(0));

TEST(FindWallpaper, GivesTheFirstItemWithExactlyThatId) {
  const auto library = library_of({"a", "b", "a"});
  // The result points into the library passed in, not at a copy, so addresses are compared and the
  // library must outlive the pointer.
  EXPECT_EQ(find_wallpaper(library, "a"), &library[0]);
  EXPECT_EQ(find_wallpaper(library, "b"), &library[1]);
  EXPECT_EQ(find_wallpaper(library, "A"), nullptr);
  EXPECT_EQ(find_wallpaper(library, ""), nullptr);
  EXPECT_EQ(find_wallpaper({}, "a"), nullptr);
}

struct NextCase {
  std::vector<std::string> library;
  std::optional<std::string> current;
  std::optional<std::string> expected;
};

TEST(NextWallpaperId, StepsAndWrapsAndStartsOverForAnUnknownId) {
  // With a, b, a and current a, the answer b shows that the step starts from the first match; from
  // the last it would wrap to a. Only an empty library gives no id.
  const std::vector<NextCase> cases = {
      {{"a", "b", "c"}, "a", "b"},          {{"a", "b", "c"}, "b", "c"},
      {{"a", "b", "c"}, "c", "a"},          {{"a", "b", "c"}, "z", "a"},
      {{"a", "b", "c"}, std::nullopt, "a"}, {{"a"}, "a", "a"},
      {{"a", "b", "a"}, "a", "b"},          {{}, "a", std::nullopt},
      {{}, std::nullopt, std::nullopt},
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(c.current.value_or("(none)"));
    const auto library = library_of(c.library);
    EXPECT_EQ(next_wallpaper_id(library, c.current), c.expected);
  }
}

TEST(LibraryCursor, NextOtherIdSkipsTheCurrentIdAndEnds) {
  const auto library = library_of({"a", "b", "a", "c"});
  // Both items with id a are skipped. Without a current id, as in the next check, repeats are not
  // merged.
  EXPECT_EQ(drain_other_ids(library, "a"), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(drain_other_ids(library, std::nullopt), (std::vector<std::string>{"a", "b", "a", "c"}));
  EXPECT_TRUE(drain_other_ids(library_of({"a", "a"}), "a").empty());
}

TEST(LibraryCursor, NextCandidateIdSkipsTheAssignedAndTheChosenIds) {
  const auto library = library_of({"a", "b", "c", "d"});
  const Assignment assignment{"DISPLAY-1", "b", FitMode::Cover};
  const std::vector<std::string> chosen = {"c"};
  // One cursor serves all four calls, so the answers continue from each other: b is skipped as
  // assigned and c as chosen.
  LibraryCursor cursor(library);
  EXPECT_EQ(next_candidate_id(cursor, assignment, chosen), "a");
  EXPECT_EQ(next_candidate_id(cursor, assignment, chosen), "d");
  EXPECT_EQ(next_candidate_id(cursor, assignment, chosen), std::nullopt);
  // A further call at the end must stay empty and not start the library again.
  EXPECT_EQ(next_candidate_id(cursor, assignment, chosen), std::nullopt);
}

struct PickCase {
  std::string label;
  std::vector<std::string> library;
  std::optional<std::string> current;
  std::uint64_t seed;
  std::optional<std::string> expected;
};

TEST(PickRandomOtherId, PicksByTheMixedSeedAmongTheOtherItems) {
  // The index is splitmix64(seed) modulo the number of candidates, counted in library order. If
  // taking out the current id leaves no candidate, an item is still returned, so a library of one
  // keeps its only wallpaper.
  const std::vector<PickCase> cases = {
      {"empty library", {}, std::nullopt, 0, std::nullopt},
      {"one item, even the current one", {"a"}, "a", 0, "a"},
      {"one other item whatever the seed", {"a", "b"}, "a", 42, "b"},
      {"every item is the current one", {"a", "a"}, "a", 0, "a"},
      // Candidates b, c, d.
      {"seed 0: index 1 of 3", {"a", "b", "c", "d"}, "a", 0, "c"},
      {"seed 1: index 2 of 3", {"a", "b", "c", "d"}, "a", 1, "d"},
      {"seed 7: index 0 of 3", {"a", "b", "c", "d"}, "a", 7, "b"},
      {"seed 2^64-1 wraps: index 2 of 3", {"a", "b", "c", "d"}, "a", kMaxSeed, "d"},
      // No current id: all four are candidates.
      {"no current id, seed 0: index 3 of 4", {"a", "b", "c", "d"}, std::nullopt, 0, "d"},
      {"no current id, seed 1: index 1 of 4", {"a", "b", "c", "d"}, std::nullopt, 1, "b"},
      {"two candidates, seed 0: index 1", {"a", "b"}, std::nullopt, 0, "b"},
      {"two candidates, seed 2^64-1: index 0", {"a", "b"}, std::nullopt, kMaxSeed, "a"},
      // Repeated ids stay candidates: b, b, c.
      {"repeats kept, seed 42: index 1 of 3", {"a", "b", "b", "c"}, "a", 42, "b"},
      {"repeats kept, seed 1: index 2 of 3", {"a", "b", "b", "c"}, "a", 1, "c"},
      {"unknown current id: all are candidates", {"a", "b", "c"}, "z", 7, "a"},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto library = library_of(c.library);
    // Seed 42 with a, b, b, c shows that repeats count: its mixed value is 1 modulo 3, which gives
    // b. Merging the two b's would leave two candidates and, as the value is odd, give c.
    EXPECT_EQ(pick_random_other_id(library, c.current, c.seed), c.expected);
  }
}

}  // namespace
}  // namespace lf
