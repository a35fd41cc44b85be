// The missile marks of map cells, drawing per cell in slot order, the
// screen point and frame number of a drawn object, and its light.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/FlyFixture.h"

namespace {

class FlyMarks : public flytest::FlyTest {
 protected:
  static bool Marked(int c, int r) { return (Map.GetFlags(c, r) & MapFlag::Fly) != 0; }
  // `count` area objects on one cell.
  void Areas(int count, int column, int row) {
    // Width 0 makes each launch place a single object, so `count` launches give `count` objects in
    // successive slots, all on the aimed cell.
    gamedata::ArtSpec art = flytest::Art(9);
    art.levels[0].LineWidth = 0;
    WriteArt("area.ini", art);
    Aim(kCaster, column, row);
    for (int i = 0; i < count; ++i) FlySet.Launch(kCaster, "area.ini", 1, 0);
  }
};

// The mark belongs to the cell and not to one object, so with two there it must outlast the first
// Stop.
TEST_F(FlyMarks, LeavingACellClearsItsMarkOnlyForTheLastObject) {
  Areas(2, 14, 40);
  ASSERT_TRUE(Marked(14, 40));
  FlySet.LeaveCell(14, 40);
  EXPECT_TRUE(Marked(14, 40));
  Fly[0].Stop();
  EXPECT_FALSE(Fly[0].active);
  EXPECT_TRUE(Marked(14, 40));
  Fly[1].Stop();
  EXPECT_FALSE(Marked(14, 40));
  Fly[1].Stop();  // a stopped object stops nothing
  // One object: leaving clears.
  Areas(1, 14, 40);
  // The object is still active at this point: LeaveCell clears the mark when no more than one
  // object stands on the cell.
  FlySet.LeaveCell(14, 40);
  EXPECT_FALSE(Marked(14, 40));
}

TEST_F(FlyMarks, DrawCellDrawsUpToSixteenInSlotOrderAndClearsAStaleMark) {
  Areas(20, 14, 40);
  // Each object's frame is set to its slot number, so the frame in a recorded draw tells which
  // slot was drawn.
  for (int i = 0; i < 20; ++i) Fly[i].frame = i;
  int list[16];
  // The list has 16 places, so the search must stop there although 20 objects match.
  EXPECT_EQ(FlySet.FindInCell(14, 40, list), 16);
  flytest::g_calls.clear();
  FlySet.DrawCell(14, 40);
  const std::vector<std::string> draws = flytest::Calls("anchored");
  ASSERT_EQ(draws.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    int h, x, y, frame;
    ASSERT_EQ(std::sscanf(draws[static_cast<std::size_t>(i)].c_str(), "anchored %d %d %d %d", &h, &x, &y, &frame), 4);
    EXPECT_EQ(frame, i);
  }
  EXPECT_TRUE(Marked(14, 40));

  // A mark with no object behind it: drawing finds nothing to draw and removes it.
  Map.MarkFly(3, 3);
  flytest::g_calls.clear();
  FlySet.DrawCell(3, 3);
  EXPECT_TRUE(flytest::g_calls.empty());
  EXPECT_FALSE(Marked(3, 3));
}

TEST_F(FlyMarks, TheScreenPointAndFrameNumberOfADrawnObject) {
  dir_.Write("\\mpc\\effect\\fly.mpc", flytest::EffectSprite(16, 3));
  Map.SetViewRect(WvRect{10, 20, 650, 500});
  Map.SetView(64, 32);
  Aim(kCaster, 10, 27);
  Launch(flytest::Art(2));
  TFly& f = Fly[0];
  ASSERT_EQ(f.imageDirection, 6);
  Step();
  Step(60);
  ASSERT_EQ(f.frame, 1);
  flytest::g_calls.clear();
  FlySet.DrawCell(f.column, f.row);
  // The sprite's corner lies 32 left and 16 above the object's point. Subtracting the map origin
  // and adding the view rectangle's corner, 10 and 20, gives the screen point.
  const int sx = f.x - 32 - Map.OriginX() + 10, sy = f.y - 16 - Map.OriginY() + 20;
  // Frames are stored direction by direction: direction 6 with 3 frames each, at frame 1, is 6 * 3
  // + 1 = 19.
  EXPECT_EQ(flytest::g_calls,
            std::vector<std::string>{"anchored" + flytest::Join({FlyList.Record(0)->images[0].handle, sx, sy, 6 * 3 + 1})});

  // With AlphaBlend the anchor moves the point for the per-pixel alpha draw.
  ForgetKinds();
  // The old missile must go too, or it would keep slot 0 and might be drawn as well.
  FlySet.StopAll();
  gamedata::ArtSpec art = flytest::Art(9);
  art.AlphaBlend = 1;
  Aim(kCaster, 14, 40);
  Launch(art);
  flytest::g_calls.clear();
  FlySet.DrawCell(14, 40);
  std::int32_t cx, cy;
  FlyCellCentre(14, 40, cx, cy);
  const long long h = FlyList.Record(0)->images[0].handle;
  const int ax = cx - 32 - Map.OriginX() + 10, ay = cy - 16 - Map.OriginY() + 20;
  // The recorded anchor call moves the point by 5 and -7, and the alpha draw must use the moved
  // one.
  EXPECT_EQ(flytest::g_calls, (std::vector<std::string>{"anchor" + flytest::Join({h, ax, ay}),
                                                         "alpha" + flytest::Join({h, ax + 5, ay - 7, 0})}));
}

TEST_F(FlyMarks, EveryActiveObjectLightsItsCellWithItsLum) {
  gamedata::ArtSpec art = flytest::Art(9);
  art.FlyingLum = 29;
  art.levels[0].LineWidth = 1;
  Aim(kCaster, 6, 10);
  Launch(art);
  // Width 1 places three objects, where width 0 placed one.
  ASSERT_EQ(ActiveSlots().size(), 3u);
  Map.ResetLights(0);
  FlySet.Light();
  EXPECT_EQ(Map.GetLight(6, 10), 29);
  EXPECT_EQ(Map.GetLight(Fly[1].column, Fly[1].row), 29);
  EXPECT_GT(Map.GetLight(6, 12), 20);  // the light spreads round
  Fly[2].lum = 40;  // clamped to the palette
  // Light adds to what is there, so the map is set back to 0 before each reading. A lum of 40 then
  // comes out as 31, the highest level.
  Map.ResetLights(0);
  FlySet.Light();
  EXPECT_EQ(Map.GetLight(Fly[2].column, Fly[2].row), 31);
  // A stopped object gives no light.
  FlySet.StopAll();
  Map.ResetLights(0);
  FlySet.Light();
  EXPECT_EQ(Map.GetLight(6, 10), 0);
}

TEST_F(FlyMarks, StopAllFreesEverySlotAndMark) {
  Areas(3, 14, 40);
  Aim(kCaster, 20, 50);
  Launch(flytest::Art(4));
  for (int i = 0; i < 3; ++i) Step();
  // Three area objects and 32 from the launch of kind 4, all still active after three steps.
  ASSERT_EQ(ActiveSlots().size(), 35u);
  FlySet.StopAll();
  EXPECT_TRUE(ActiveSlots().empty());
  // Every cell is scanned because the missiles have moved away from where they were launched.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) ASSERT_FALSE(Marked(c, r)) << c << "," << r;
  }
}

}  // namespace
