#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "support/TestSupport.h"
#include "world/MapFixture.h"

namespace {

class MapLight : public ::testing::Test {
 protected:
  void SetUp() override {
    map_ = std::make_unique<TMap>();
    ASSERT_EQ(map_->Init(), 1);
    gamedata::MapSpec desc = EmptyMapSpec(40, 100);
    desc.tiles[1] = {"anim.mpc", 1, 0};
    desc.tiles[2] = {"still.mpc", 0, 0};
    desc.At(12, 30).groundTile = 1;
    desc.At(12, 30).topTile = 1;
    desc.At(13, 30).groundTile = 2;
    desc.At(39, 99).groundTile = 1;  // outside the view
    ASSERT_EQ(map_->LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
    map_->SetViewRect(WvRect{0, 0, 640, 480});
    map_->SetView(320, 320);
  }
  int At(int c, int r, int d, int steps) {
    map_->StepDir(c, r, d, steps);
    return map_->GetLight(c, r);
  }
  std::unique_ptr<TMap> map_;
};

TEST_F(MapLight, ASourceSpreadsAsADiamond) {
  const int c = 15, r = 30;
  map_->ResetLights(20);
  int before[4];
  for (int d : {1, 3, 5, 7}) before[d / 2] = At(c, r, d, 5);
  const int farBefore = map_->GetLight(c + 8, r);
  map_->AddLight(c, r, 24);
  EXPECT_EQ(map_->GetLight(c, r), 24);
  for (int d : {1, 3, 5, 7}) {
    EXPECT_EQ(At(c, r, d, 1), 24) << d;
    EXPECT_EQ(At(c, r, d, 2), 23) << d;
    EXPECT_EQ(At(c, r, d, 3), 22) << d;
    EXPECT_EQ(At(c, r, d, 4), 21) << d;
    EXPECT_EQ(At(c, r, d, 5), before[d / 2]) << d;  // the ray ends at the ambient level
  }
  // The arms beside the second ray cell of direction 1 (arms 7 and 3).
  int ac = c, ar = r;
  map_->StepDir(ac, ar, 1, 2);
  EXPECT_EQ(At(ac, ar, 7, 1), 23);
  EXPECT_EQ(At(ac, ar, 7, 2), 22);
  EXPECT_EQ(At(ac, ar, 3, 1), 23);
  EXPECT_EQ(map_->GetLight(c + 8, r), farBefore);
}

TEST_F(MapLight, WeakSourcesAndDarkening) {
  map_->ResetLights(20);
  map_->AddLight(15, 30, 20);
  map_->AddLight(16, 30, 5);
  EXPECT_EQ(map_->GetLight(15, 30), 20);
  EXPECT_EQ(map_->GetLight(16, 30), 20);
  map_->AddLight(17, 30, 99);  // clamped to 31
  EXPECT_EQ(map_->GetLight(17, 30), 31);
  struct Case {
    int fade, light;
  };
  for (const Case& k : {Case{31, 20}, Case{32, 20}, Case{-1, 20}, Case{25, 14}, Case{0, 0}}) {
    map_->ResetLights(20);
    map_->Darken(k.fade);
    EXPECT_EQ(map_->GetLight(15, 30), k.light) << k.fade;
  }
}

// The ambient level comes from data files: it is kept on the palette scale,
// so a source's rays end within 31 steps whatever the file said.
TEST_F(MapLight, TheAmbientLevelIsClampedToThePaletteScale) {
  struct Case {
    int level, ambient;
  };
  for (const Case& k : {Case{-5, 0}, Case{-10000, 0}, Case{INT_MIN, 0}, Case{0, 0}, Case{17, 17}, Case{31, 31},
                        Case{32, 31}, Case{INT_MAX, 31}}) {
    SCOPED_TRACE(k.level);
    map_->ResetLights(k.level);
    EXPECT_EQ(map_->AmbientLight(), k.ambient);
    EXPECT_EQ(map_->GetLight(15, 30), k.ambient);
    map_->AddLight(15, 30, 31);
    EXPECT_EQ(map_->GetLight(15, 30), 31);
    // The ray loses one level a step down to the ambient level.
    EXPECT_EQ(At(15, 30, 1, 5), std::max(27, k.ambient));
  }
}

TEST_F(MapLight, AnimatedTilesAdvanceOnTheirOwnClockInsideTheView) {
  testsupport::ScopedManualClock clock;
  map_->Tile(1).frames = 3;
  map_->Tile(1).interval = 100;
  map_->Tile(2).frames = 3;
  clock->SetTick(1000);
  map_->TickTiles();  // 1000 ms since tick 0: advances
  map_->Update();
  EXPECT_EQ(map_->GetCell(12, 30)->groundFrame, 1);
  EXPECT_EQ(map_->GetCell(12, 30)->topFrame, 1);
  for (int ms = 0; ms < 99; ms += 33) {
    clock->AdvanceMs(33);
    map_->TickTiles();
    map_->Update();
  }
  EXPECT_EQ(map_->GetCell(12, 30)->groundFrame, 1);  // 99 ms: not yet
  clock->AdvanceMs(1);
  map_->TickTiles();
  map_->Update();
  EXPECT_EQ(map_->GetCell(12, 30)->groundFrame, 2);
  clock->AdvanceMs(100);
  map_->TickTiles();
  map_->Update();
  EXPECT_EQ(map_->GetCell(12, 30)->groundFrame, 0);  // wraps at the frame count
  EXPECT_EQ(map_->GetCell(13, 30)->groundFrame, 0);  // not animated
  EXPECT_EQ(map_->GetCell(39, 99)->groundFrame, 0);  // outside the visible range
}

TEST_F(MapLight, ShakeRunsThirtyStepsAndRestoresTheOrigin) {
  const int y0 = map_->OriginY();
  MapShakeStep = 0;
  map_->Shake(1);
  const int expected[30] = {-6, 6, -6, 6, -6, 6, -6, 6, -6, 6, -6, 6, -6, 6, -6,
                            6,  -6, 6, -6, 6, -6, 6, -6, 6, 5, 0, -3, 0, 1, 0};
  for (int i = 0; i < 29; ++i) {
    map_->Update();
    EXPECT_EQ(map_->OriginY(), y0 + expected[i]) << i;
  }
  map_->Update();
  EXPECT_EQ(map_->OriginY(), y0);
  EXPECT_EQ(map_->Shaking(), 0);
  EXPECT_EQ(MapShakeStep, 0);
  // Stopped early, the origin stays where the shake left it and the next
  // shake continues from the step it reached.
  map_->Shake(1);
  map_->Update();
  map_->Update();
  map_->Shake(0);
  EXPECT_EQ(map_->OriginY(), y0 + 6);
  map_->Shake(1);
  map_->Update();
  EXPECT_EQ(map_->OriginY(), y0 + 6 - 6);
  EXPECT_EQ(MapShakeStep, 3);
  MapShakeStep = 0;
}

}  // namespace
