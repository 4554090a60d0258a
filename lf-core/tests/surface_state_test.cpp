/*
 * Pins the JSON text of a surface state: the order of its members, the null for a missing item,
 * and the refusal of text that is not UTF-8. The tests start from one sample state and compare the
 * writer's output with literal text, with the item's own serializer or with the state read back.
 */
#include "engine/surface_state.h"

#include <gtest/gtest.h>

#include "json/codec.h"

namespace lf {
namespace {

// Leaves item unset; a test that needs one adds it.
SurfaceState sample_state() {
  SurfaceState state;
  state.monitorId = "DISPLAY-2";
  state.fit = FitMode::Contain;
  state.layout = LayoutMode::Span;
  state.paused = true;
  state.fpsCap = 42;
  state.muted = true;
  state.volume = 0.65f;
  state.mouseParallax = true;
  state.audioReactive = false;
  state.spanBounds = surface_rect(-1920, 0, 3840, 1080);
  state.monitorRect = surface_rect(0, 0, 1920, 1080);
  return state;
}

TEST(SurfaceState, WritesAMissingItemAsNullInFieldOrder) {
  std::string out;
  ASSERT_TRUE(write_surface_state_json(sample_state(), out));
  EXPECT_EQ(out, R"({"monitorId":"DISPLAY-2","item":null,"fit":"contain","layout":"span",)"
                 R"("paused":true,"fpsCap":42,"muted":true,"volume":0.65,"mouseParallax":true,)"
                 R"("audioReactive":false,"spanBounds":[-1920,0,3840,1080],)"
                 R"("monitorRect":[0,0,1920,1080]})");

  auto value = json::to_value(sample_state());
  ASSERT_TRUE(value);
  ASSERT_TRUE(value->contains("item")) << "the value writer keeps the null too";
  EXPECT_TRUE((*value)["item"].is_null());
}

TEST(SurfaceState, WritesThePresentItemInItsCompactForm) {
  SurfaceState state = sample_state();
  WallpaperItem item;
  item.id = "w1";
  item.title = "海";
  state.item = item;
  std::string item_text;
  // The expected text comes from the item's own serializer, so this test checks where the item is
  // placed and not which members it has.
  ASSERT_TRUE(WallpaperItem::serialize(item, item_text));

  std::string out;
  ASSERT_TRUE(write_surface_state_json(state, out));
  // Ending the search at "fit" proves that the item stands directly before it with nothing added.
  EXPECT_NE(out.find(R"("item":)" + item_text + R"(,"fit")"), std::string::npos) << out;

  auto back = json::from_text<SurfaceState>(out);
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ(*back, state);
}

TEST(SurfaceState, AnItemPathThatIsNotUtf8FailsTheWrite) {
  SurfaceState state = sample_state();
  state.item = WallpaperItem{};
  // The byte 0xFF occurs nowhere in valid UTF-8.
  state.item->path = "/media/\xff.mp4";
  // Filled beforehand to show that a failed write leaves the caller's text alone.
  std::string out = "kept";
  EXPECT_FALSE(write_surface_state_json(state, out));
  EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace lf
