#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "world/MapFixture.h"

namespace {

class Geometry : public ::testing::Test {
 protected:
  void Load(int columns, int rows, void (*edit)(gamedata::MapSpec&) = nullptr) {
    map_ = std::make_unique<TMap>();
    ASSERT_EQ(map_->Init(), 1);
    gamedata::MapSpec desc = EmptyMapSpec(columns, rows);
    if (edit) edit(desc);
    ASSERT_EQ(map_->LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
    map_->SetViewRect(WvRect{0, 0, 640, 480});
  }
  std::unique_ptr<TMap> map_;
};

TEST_F(Geometry, ExamplesOfTheGrid) {
  Load(50, 100);
  int c, r, x, y;
  map_->WorldToCell(128, 32, c, r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 2);
  map_->WorldToCell(160, 48, c, r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 3);
  map_->CellToWorld(2, 3, x, y);
  EXPECT_EQ(x, 128);
  EXPECT_EQ(y, 32);
  map_->CellToWorld(2, 2, x, y);
  EXPECT_EQ(x, 96);
  EXPECT_EQ(y, 16);
  map_->CellToWorld(0, 0, x, y);  // truncation toward zero: (0 - 1) * 32 / 2
  EXPECT_EQ(x, -32);
  EXPECT_EQ(y, -16);
}

TEST_F(Geometry, EveryCellRoundTripsThroughItsBoxCentre) {
  Load(50, 100);
  for (int r = 0; r < 100; ++r) {
    for (int c = 0; c < 50; ++c) {
      int x, y, c2, r2;
      map_->CellToWorld(c, r, x, y);
      map_->WorldToCell(x + 32, y + 16, c2, r2);
      ASSERT_EQ(c2, c) << c << "," << r;
      ASSERT_EQ(r2, r) << c << "," << r;
    }
  }
}

TEST_F(Geometry, ScreenConversionsUseTheViewOriginAndRectangle) {
  Load(50, 100);
  map_->SetViewRect(WvRect{10, 20, 650, 500});
  map_->SetView(320, 160);
  int sx, sy, x, y, c, r;
  map_->CellToScreen(10, 21, sx, sy);
  map_->CellToWorld(10, 21, x, y);
  EXPECT_EQ(sx, x - 320 + 10);
  EXPECT_EQ(sy, y - 160 + 20);
  map_->ScreenToCell(sx + 32, sy + 16, c, r);
  EXPECT_EQ(c, 10);
  EXPECT_EQ(r, 21);
  EXPECT_TRUE(map_->InView(10, 20));
  EXPECT_FALSE(map_->InView(650, 100));
  EXPECT_FALSE(map_->InView(100, 19));
}

// GetDir splits at |dy / dx| of 0.207 and 1.207 (the tangents of 11.7 and
// 50.4 degrees, in thousandths): from an even row, 41 half columns across
// give 207 at 17 rows and 1207 at 99 rows, 58 give 206 at 24 and 1206 at 140.
TEST_F(Geometry, DirectionThresholdsLieAt207And1207Thousandths) {
  Load(50, 100);
  struct Case {
    int dc, dr, dir;
  };
  const Case cases[] = {
      {20, 17, 7},  {29, 24, 6},  {20, 99, 0},  {29, 140, 7},    // 207, 206, 1207, 1206 down the screen
      {20, -17, 5}, {29, -24, 6}, {20, -99, 4}, {29, -140, 5},   // and up
      {-21, 17, 1}, {-29, 24, 2}, {-21, 99, 0}, {-29, 140, 1},   // to the left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_->GetDir(100, 200, 100 + c.dc, 200 + c.dr), c.dir) << c.dc << ", " << c.dr;
  }
}

TEST_F(Geometry, NeighboursDirectionsAndDistancesOnBothRowParities) {
  Load(50, 100);
  for (int row : {10, 11}) {
    for (int d = 0; d < 8; ++d) {
      int c = 20, r = row;
      map_->Neighbour(c, r, d);
      EXPECT_EQ(map_->GetDir(20, row, c, r), d) << "row " << row << " dir " << d;
      EXPECT_EQ(map_->GetDistance(20, row, c, r), 1) << "row " << row << " dir " << d;
      int back = (d + 4) & 7, c2 = c, r2 = r;
      map_->Neighbour(c2, r2, back);
      EXPECT_EQ(c2, 20);
      EXPECT_EQ(r2, row);
    }
  }
  int c = 20, r = 10;
  map_->Neighbour(c, r, 8);  // no such direction: unchanged
  EXPECT_EQ(c, 20);
  map_->StepDir(c, r, 0, 3);
  EXPECT_EQ(r, 16);
  map_->StepDir(c, r, 0, 0);
  EXPECT_EQ(r, 16);
  EXPECT_EQ(map_->GetDir(5, 10, 5, 12), 0);
  EXPECT_EQ(map_->GetDir(5, 12, 5, 10), 4);
  EXPECT_EQ(map_->GetDistance(5, 10, 5, 12), 1);
  EXPECT_EQ(map_->GetDistance(5, 10, 6, 10), 1);
  EXPECT_EQ(map_->GetDistance(5, 10, 5, 10), 0);
  EXPECT_EQ(map_->GetDistance(5, 10, 9, 10), 5);  // four columns over: sqrt(32)
}

// The distance from a cell to the straight way between two others, as
// GetDistance counts: to the way's nearest point, its ends included.
TEST_F(Geometry, DistanceToAWay) {
  struct Case {
    int column, row;
    int way[4];
    int distance;
  };
  const Case cases[] = {
      {12, 30, {12, 20, 12, 40}, 0},  // on it, midway
      {12, 20, {12, 20, 12, 40}, 0},  // its first cell
      {12, 40, {12, 20, 12, 40}, 0},  // its last
      {14, 30, {12, 20, 12, 40}, 2},  // beside it
      {15, 30, {12, 20, 12, 40}, 4},
      {12, 44, {12, 20, 12, 40}, 2},  // past its end
      {12, 46, {12, 20, 12, 40}, 4},
      {12, 16, {12, 20, 12, 40}, 2},  // before its start
      {13, 23, {12, 20, 12, 20}, 3},  // a way of one cell: the distance to it
      {12, 30, {12, 40, 12, 20}, 0},  // either way round
      {0x7FFFFFFF, 0, {0, 0, 1, 1}, 0x7FFFFFFF},
  };
  Load(50, 100);
  for (const Case& c : cases) {
    EXPECT_EQ(map_->GetDistanceToWay(c.column, c.row, c.way[0], c.way[1], c.way[2], c.way[3]), c.distance)
        << c.column << " " << c.row;
  }
  EXPECT_EQ(map_->GetDistanceToWay(13, 23, 12, 20, 12, 20), map_->GetDistance(13, 23, 12, 20));
}

TEST_F(Geometry, WalkingAndJumping) {
  Load(50, 100, [](gamedata::MapSpec& s) {
    s.At(10, 22).flags = 0x40;  // obstacle straight below (10, 20)
    s.At(9, 21).flags = 0x80;   // wall down-left of (10, 20) on an even row
    s.At(10, 19).flags = 0x80;  // wall up-left of (10, 20)... (even row: column - 1) is (9, 19)
  });
  // Direction 0 from (10, 20): the target holds an obstacle.
  EXPECT_EQ(map_->CanWalk(10, 20, 0), 0);
  EXPECT_EQ(map_->CanJump(10, 20, 0), 1);
  // Direction 1 (down-left) onto a wall; odd directions ignore the sides.
  EXPECT_EQ(map_->CanWalk(10, 20, 1), 0);
  EXPECT_EQ(map_->CanJump(10, 20, 1), 2);
  EXPECT_EQ(map_->CanWalk(10, 20, 7), 1);
  EXPECT_EQ(map_->CanJump(10, 20, 7), 0);
  // Direction 2 (left): the target (9, 20) is free, but side 1 (9, 21) is a wall.
  EXPECT_EQ(map_->CanWalk(10, 20, 2), 0);
  EXPECT_EQ(map_->CanJump(10, 20, 2), 2);
  // Direction 6 (right): free, sides (10, 21) and (10, 19).
  EXPECT_EQ(map_->CanWalk(10, 20, 6), 0);  // side 5 of an even row is (10, 19): a wall
  EXPECT_EQ(map_->CanWalk(30, 40, 6), 1);
  // The map's edge reads as a wall.
  EXPECT_EQ(map_->CanWalk(0, 40, 2), 0);
  EXPECT_EQ(map_->CanJump(0, 40, 2), 2);
}

TEST_F(Geometry, WallBetweenSamplesTheLineAndIncludesTheTarget) {
  Load(50, 100, [](gamedata::MapSpec& s) {
    s.At(15, 20).flags = 0x80;
    s.At(30, 60).flags = 0x40;  // obstacles do not block sight
  });
  EXPECT_EQ(map_->WallBetween(10, 20, 10, 20), 0);
  EXPECT_EQ(map_->WallBetween(10, 20, 20, 20), 1);  // through (15, 20)
  EXPECT_EQ(map_->WallBetween(10, 20, 15, 20), 1);  // the target itself
  EXPECT_EQ(map_->WallBetween(10, 22, 20, 22), 0);
  EXPECT_EQ(map_->WallBetween(30, 50, 30, 70), 0);
  EXPECT_EQ(map_->WallBetween(15, 10, 15, 30), 1);  // vertical, through (15, 20)
  EXPECT_EQ(map_->WallBetween(10, 20, 11, 21), 0);  // too short for a sample
}

TEST_F(Geometry, ViewClampsAndSnapsAndTallMapsLoseTheirBottomStrip) {
  struct Case {
    int rows;
    int maxY;
  };
  for (const Case& c : {Case{199, 99 * 32 - 480}, Case{200, 99 * 32 - 480 - 160}}) {
    Load(40, c.rows);
    map_->SetView(100000, 100000);
    EXPECT_EQ(map_->OriginX(), (39 * 64 - 640) / 32 * 32) << c.rows;
    EXPECT_EQ(map_->OriginY(), c.maxY / 16 * 16) << c.rows;
    map_->SetView(-5, -5);
    EXPECT_EQ(map_->OriginX(), 0);
    EXPECT_EQ(map_->OriginY(), 0);
    map_->SetView(77, 41);
    EXPECT_EQ(map_->OriginX(), 64);
    EXPECT_EQ(map_->OriginY(), 32);
  }
}

TEST_F(Geometry, ScrollingNeverOvershoots) {
  Load(40, 100);
  int maxX = 39 * 64 - 640;
  map_->SetView(0, 0);
  map_->ScrollView(2, 1);  // would go to x = -2
  EXPECT_EQ(map_->OriginX(), 0);
  map_->ScrollView(6, 3);
  EXPECT_EQ(map_->OriginX(), 6);
  map_->ScrollView(0, 5);
  EXPECT_EQ(map_->OriginY(), 5);
  map_->SetView(maxX, 0);
  const int x = map_->OriginX();
  ASSERT_EQ(x, maxX);  // 1856 is a multiple of 32
  map_->ScrollView(6, 1);  // one step over the edge: no move at all
  EXPECT_EQ(map_->OriginX(), maxX);
  map_->ScrollView(7, 1);  // diagonal: over in x, so y stays too
  EXPECT_EQ(map_->OriginY(), 0);
  map_->ScrollView(9, 1);
  EXPECT_EQ(map_->OriginX(), maxX);
}

TEST_F(Geometry, TheViewFollowsACharacterMovingAwayFromTheCentre) {
  Load(40, 100);
  map_->SetView(320, 320);
  int cx, cy;
  map_->WorldToCell(320 + 320, 320 + 240, cx, cy);
  struct Case {
    int dc, dr, direction, follows;
  };
  const Case cases[] = {
      {0, 0, 0, 1},  {0, -2, 0, 0}, {0, 2, 4, 0},  {0, -2, 4, 1}, {1, 0, 6, 1}, {-1, 0, 6, 0},
      {-1, 0, 2, 1}, {1, 0, 2, 0},  {1, -2, 1, 0}, {-1, -2, 1, 1}, {1, 2, 5, 1}, {0, 0, 8, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_->ShouldScroll(cx + c.dc, cy + c.dr, c.direction), c.follows)
        << c.dc << "," << c.dr << " dir " << c.direction;
  }
}

TEST_F(Geometry, VisibleRangeCoversTheViewWithRowsBelow) {
  Load(40, 100);
  map_->SetView(0, 0);
  int c0, r0, c1, r1;
  map_->GetVisibleRange(c0, r0, c1, r1);
  int wc, wr;
  map_->WorldToCell(-32, -16, wc, wr);
  EXPECT_EQ(c0, wc - 1);
  EXPECT_EQ(c1, 640 / 64 + wc + 2);
  EXPECT_EQ(r0, wr);
  EXPECT_EQ(r1, 2 * 480 / 32 + wr + 12);
}

TEST_F(Geometry, VolumeAndPanFollowTheDistanceFromTheViewCentre) {
  Load(40, 100);
  map_->SetView(0, 0);
  int c, r;
  map_->WorldToCell(320, 240, c, r);
  int px, py;
  map_->CellToWorld(c, r, px, py);
  EXPECT_EQ(map_->GetVolume(c, r), -((std::abs(px - 320) / 2 + std::abs(py - 240)) / 2));
  EXPECT_EQ(map_->GetPan(c, r), (px - 320) * 5);
  EXPECT_LT(map_->GetVolume(c + 5, r + 10), map_->GetVolume(c, r));
  EXPECT_LT(map_->GetPan(c - 3, r), 0);
}

// Cells come from files and peers: far off the map every query still gives
// an answer, computed on 32 bits that wrap (the sanitizer build stops at an
// overflow), and a distance is never negative.
TEST_F(Geometry, CellsFarOffTheMapAreAnsweredWithoutOverflow) {
  Load(50, 100);
  constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
  const int cells[][2] = {{10, 10}, {kMax, kMax}, {kMin, kMin}, {kMax, kMin}, {2147483000, -2147483000},
                          {-100000, 7}, {kMin, 1}};
  for (const auto& a : cells) {
    SCOPED_TRACE(std::to_string(a[0]) + "," + std::to_string(a[1]));
    int x, y, c, r;
    map_->CellToWorld(a[0], a[1], x, y);
    map_->WorldToCell(x, y, c, r);
    map_->WorldToCell(a[0], a[1], c, r);
    map_->CellToScreen(a[0], a[1], x, y);
    map_->ScreenToCell(a[0], a[1], c, r);
    (void)map_->GetVolume(a[0], a[1]);
    (void)map_->GetPan(a[0], a[1]);
    for (const auto& b : cells) {
      const int d = map_->GetDistance(a[0], a[1], b[0], b[1]);
      EXPECT_GE(d, 0);
      EXPECT_EQ(d, map_->GetDistance(b[0], b[1], a[0], a[1]));
      const int dir = map_->GetDir(a[0], a[1], b[0], b[1]);
      EXPECT_TRUE(dir >= 0 && dir <= 7) << dir;
      const int wall = map_->WallBetween(a[0], a[1], b[0], b[1]);
      EXPECT_TRUE(wall == 0 || wall == 1) << wall;
    }
  }
  // From a cell of the map, the line to a far cell leaves the map, where
  // every cell is a wall.
  EXPECT_EQ(map_->WallBetween(10, 10, 2147483000, -2147483000), 1);
  EXPECT_EQ(map_->WallBetween(10, 10, -100000, 7), 1);
  // The wrapped axes of the far corners lie farther apart than an int holds.
  EXPECT_EQ(map_->GetDistance(0, 0, kMin, 0), kMax);
}

}  // namespace
