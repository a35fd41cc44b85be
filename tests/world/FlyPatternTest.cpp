// Geometry of the flight directions and the launch patterns: which objects
// a launch places, on which cells, along which directions and with which
// delays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "world/FlyFixture.h"

namespace {

using Cell = std::pair<int, int>;

// Flight direction i of 32: (-2 x 1024 sin(2 pi i / 32), 1024 cos(2 pi i /
// 32)), each rounded; the x part is doubled for the 2:1 view.
FlyVector FormulaDirection(int i) {
  // Index 0 points down the screen, where y grows, and 8 points left.
  const double a = 2.0 * std::numbers::pi * i / 32.0;
  // The rounding comes before the doubling and the order matters: for index 5, 1024 x sin is
  // 851.42, which gives -1702, while doubling first would give -1703.
  return FlyVector{static_cast<std::int32_t>(-2 * std::lround(1024.0 * std::sin(a))),
                   static_cast<std::int32_t>(std::lround(1024.0 * std::cos(a)))};
}

// Tests of what a launch leaves in the slots, mostly read straight after it with no update in
// between, so delays, vectors and cells are still the starting ones. After a reset, slots are
// filled from 0 upward, so lists in slot order are also in launch order. Kind, Indexes, Delays,
// Cells and Row turn those slots into values a test can compare whole.
class FlyPatterns : public flytest::FlyTest {
 protected:
  // An art of ten levels whose delays are the sequence numbers.
  static gamedata::ArtSpec Kind(int moveKind) {
    gamedata::ArtSpec art = flytest::Art(moveKind, 10);
    // A delay is the sequence number times WaitFrame; at 1 the two are equal, which Row relies on.
    for (auto& l : art.levels) l.WaitFrame = 1;
    return art;
  }
  // The direction index of each active object's vector, in slot order; -1
  // for a vector that is none of the 32.
  static std::vector<int> Indexes() {
    std::vector<int> out;
    for (int slot : ActiveSlots()) {
      int found = -1;
      for (int i = 0; i < 32; ++i) {
        // The 32 vectors all differ, so at most one index can match.
        if (FormulaDirection(i).x == Fly[slot].vectorX && FormulaDirection(i).y == Fly[slot].vectorY) found = i;
      }
      out.push_back(found);
    }
    return out;
  }
  static std::vector<int> Delays() {
    std::vector<int> out;
    for (int slot : ActiveSlots()) out.push_back(Fly[slot].delay);
    return out;
  }
  static std::vector<Cell> Cells() {
    std::vector<Cell> out;
    for (int slot : ActiveSlots()) out.emplace_back(Fly[slot].column, Fly[slot].row);
    return out;
  }
  // The cells of the objects with delay (sequence) `sequence`.
  static std::vector<Cell> Row(int sequence) {
    std::vector<Cell> out;
    for (int slot : ActiveSlots()) {
      // Works only before the first update, since waiting objects count their delay down.
      if (Fly[slot].delay == sequence) out.emplace_back(Fly[slot].column, Fly[slot].row);
    }
    return out;
  }
  static bool Marked(int c, int r) { return (Map.GetFlags(c, r) & MapFlag::Fly) != 0; }
  // A launch plays its sound once however many objects it places, so this counts launches since
  // g_calls was last cleared.
  int Plays() const { return static_cast<int>(flytest::Calls("play").size()); }
};

// --- geometry ----------------------------------------------------------------

TEST(FlyGeometry, TheDirectionTableAtTheFourAxesAndItsWrap) {
  struct Case {
    int index, x, y;
  };
  // Indexes outside 0 to 31 wrap round in both directions: -1 is index 31 and gives (400, 1004),
  // while 32 and -32 give index 0.
  const Case cases[] = {{0, 0, 1024}, {8, -2048, 0}, {16, 0, -1024}, {24, 2048, 0},
                        {4, -1448, 724}, {-1, 400, 1004}, {32, 0, 1024}, {-32, 0, 1024}};
  for (const Case& c : cases) {
    EXPECT_EQ(FlyDirection(c.index).x, c.x) << c.index;
    EXPECT_EQ(FlyDirection(c.index).y, c.y) << c.index;
  }
}

TEST(FlyGeometry, EveryDirectionFollowsTheSineAndCosineOfItsAngle) {
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(FlyDirection(i).x, FormulaDirection(i).x) << i;
    EXPECT_EQ(FlyDirection(i).y, FormulaDirection(i).y) << i;
  }
}

TEST(FlyGeometry, TheSixteenDirectionIndexAtEveryBoundary) {
  // The result counts 0 down, 4 left, 8 up and 12 right. Within a quarter it is chosen by t = |y|
  // x 1000 / |x|. The limits fit the tangents of 78.75, 56.25, 33.75 and 11.25 degrees, halved for
  // the doubled x: 5.0273 / 2 x 1000 = 2513.7, so 2514 counts as vertical and 2513 does not.
  struct Case {
    int x, y, expected;
  };
  // With x = +-1000, t is |y|.
  const Case cases[] = {
      // axes
      {0, 5, 0}, {0, 0, 0}, {0, -5, 8}, {-5, 0, 4}, {5, 0, 12},
      // x < 0, y > 0
      {-1000, 2514, 0}, {-1000, 2513, 1}, {-1000, 749, 1}, {-1000, 748, 2}, {-1000, 335, 2}, {-1000, 334, 3},
      {-1000, 100, 3}, {-1000, 99, 4}, {-1000, 1, 4},
      // x < 0, y < 0
      {-1000, -2514, 8}, {-1000, -2513, 7}, {-1000, -748, 6}, {-1000, -334, 5}, {-1000, -99, 4},
      // x > 0, y < 0
      {1000, -2514, 8}, {1000, -2513, 9}, {1000, -748, 10}, {1000, -334, 11}, {1000, -99, 12},
      // x > 0, y > 0
      {1000, 2514, 0}, {1000, 2513, 15}, {1000, 748, 14}, {1000, 334, 13}, {1000, 99, 12},
      // integer division before the bands: 2513.9 is 2513
      {-1000000, 2513999, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(FlyDirection16(c.x, c.y, 16), c.expected) << c.x << "," << c.y;
  // Fewer than 16 image directions give 0, and more than 16 still give the sixteen-way index: t is
  // 500 here, in the band of 2.
  EXPECT_EQ(FlyDirection16(-1000, 500, 15), 0);
  EXPECT_EQ(FlyDirection16(-1000, 500, 32), 2);
  // t is 1000, between 749 and 2513, hence 9 in the upper right quarter. The multiplication by
  // 1000 must not be done in 32 bits.
  EXPECT_EQ(FlyDirection16(2147483647, -2147483647, 16), 9);
}

TEST_F(FlyPatterns, TheImageDirectionOfARingFollowsTheImagesDirectionCount) {
  struct Case {
    int directions, expected;  // for index 5
  };
  // Sixteen directions halve the ring index, 5 / 2 = 2, and 32 use it as it is. The other counts
  // tried, 1 and 8, fall back to direction 0.
  const Case cases[] = {{1, 0}, {16, 2}, {32, 5}, {8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directions);
    ResetWorld();
    Caster(kCaster, 12, 30, 0);
    dir_.Write("\\mpc\\effect\\fly.mpc", flytest::EffectSprite(c.directions, 2));
    Launch(Kind(4));
    ASSERT_EQ(ActiveSlots().size(), 32u);
    // The ring puts direction index i into slot i, so slot 5 holds index 5.
    EXPECT_EQ(Fly[5].directions, c.directions);
    EXPECT_EQ(Fly[5].imageDirection, c.expected);
    EXPECT_EQ(Fly[5].framesPerDirection, 2);
  }
}

// --- missiles ------------------------------------------------------------------

TEST_F(FlyPatterns, FansGrowWithTheLevelAndCentreOnTheFacing) {
  struct Case {
    int level, dir;
    std::vector<int> indexes;
  };
  // The centre is four times the facing, and the cases fit (level - 1) / 3 + 1 missiles on each
  // side of it with truncating division: level 4 gives 2 a side, level 10 gives 4. Level 0 still
  // gives 1, while -5 gives -1 and therefore no missiles. Facing 7 centres on 28, so its fan wraps
  // from 31 to 0.
  const std::vector<Case> cases = {
      {1, 0, {31, 0, 1}},
      {3, 0, {31, 0, 1}},
      {4, 0, {30, 31, 0, 1, 2}},
      {10, 0, {28, 29, 30, 31, 0, 1, 2, 3, 4}},
      {1, 6, {23, 24, 25}},
      {10, 7, {24, 25, 26, 27, 28, 29, 30, 31, 0}},
      {0, 2, {7, 8, 9}},
      {-5, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ResetWorld();
    Caster(kCaster, 12, 30, c.dir);
    Launch(Kind(7), c.level);
    EXPECT_EQ(Indexes(), c.indexes);
    // All missiles of a fan leave together.
    EXPECT_EQ(Delays(), std::vector<int>(c.indexes.size(), 0));
  }
}

TEST_F(FlyPatterns, TheRandomFanDrawsItsDelaysFromTheTickSeed) {
  clock_->SetTick(4242);
  Launch(Kind(8), 10);
  ASSERT_EQ(Indexes(), (std::vector<int>{28, 29, 30, 31, 0, 1, 2, 3, 4}));
  // The launch seeds the generator with the tick, so the same seed reproduces its draws. They must
  // be made here in slot order, with the same bound of 4.
  LoggedRandomSeed(4242);
  std::vector<int> expected;
  for (int i = 0; i < 9; ++i) expected.push_back(LoggedRandom(4));
  EXPECT_EQ(Delays(), expected);
  for (int d : Delays()) EXPECT_LT(d, 4);
}

TEST_F(FlyPatterns, ARingAndADoubleRingAndTheSlotsThatRunOut) {
  Launch(Kind(4));
  std::vector<int> all(32);
  for (int i = 0; i < 32; ++i) all[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(Indexes(), all);
  // The kind must be forgotten here, because the double ring is written under the same file name.
  ResetWorld();
  Caster(kCaster, 12, 30, 0);
  flytest::g_calls.clear();

  Launch(Kind(5));
  ASSERT_EQ(ActiveSlots().size(), 64u);
  // Index i first with sequence 31 - i, then with i.
  for (int i = 0; i < 32; ++i) {
    // The two missiles of a direction sit in neighbouring slots, one sequence running down and the
    // other up: index 0 waits 31 and 0, index 31 waits 0 and 31.
    EXPECT_EQ(Fly[2 * i].delay, 31 - i);
    EXPECT_EQ(Fly[2 * i + 1].delay, i);
    EXPECT_EQ(Fly[2 * i].vectorX, FormulaDirection(i).x);
    EXPECT_EQ(Fly[2 * i + 1].vectorY, FormulaDirection(i).y);
  }
  FlySet.Launch(kCaster, "a.ini", 1, 0);
  FlySet.Launch(kCaster, "a.ini", 1, 0);
  EXPECT_EQ(ActiveSlots().size(), 192u);
  // Three launches of 64 hold 192 of the 200 slots, so the fourth places 8 objects and drops the
  // rest without disturbing those already flying.
  FlySet.Launch(kCaster, "a.ini", 1, 0);
  EXPECT_EQ(ActiveSlots().size(), 200u);
  // The fourth got index 0 twice, 1 twice, 2 twice and 3 twice.
  for (int s = 192; s < 200; ++s) EXPECT_EQ(Fly[s].vectorX, FormulaDirection((s - 192) / 2).x);
  // The launch that was cut short still plays its sound.
  EXPECT_EQ(Plays(), 4);
}

TEST_F(FlyPatterns, TheSweepStartsAtTheFacingAndGoesRound) {
  Caster(kCaster, 12, 30, 3);
  Launch(Kind(6));
  std::vector<int> indexes, delays;
  for (int k = 0; k < 32; ++k) {
    // Facing 3 is index 12; the sequence grows along the sweep and wraps after 31.
    indexes.push_back((12 + k) % 32);
    delays.push_back(k);
  }
  EXPECT_EQ(Indexes(), indexes);
  EXPECT_EQ(Delays(), delays);
}

TEST_F(FlyPatterns, MissilesTowardTheDestination) {
  Aim(kCaster, 16, 30);
  Npc[kCaster].Attack_ = 77;
  Launch(Kind(2), 2, 1);
  ASSERT_EQ(ActiveSlots(), std::vector<int>{0});
  // An aimed vector has length 1024 without the doubled x: straight right is 1024 here, but 2048
  // in the direction table.
  EXPECT_EQ(Fly[0].vectorX, 1024);
  EXPECT_EQ(Fly[0].vectorY, 0);
  EXPECT_EQ(Fly[0].power, 77);  // the caster's Attack with the power flag
  EXPECT_EQ(Fly[0].imageDirection, 0);  // a one-direction image
  // The count starts at 32 / Speed, 32 / 4 = 8, which makes the first update begin 32 units out
  // from the start.
  EXPECT_EQ(Fly[0].stepCount, 8);
  EXPECT_EQ(Fly[0].life, 40);  // 10 rounds of 4 frames
  EXPECT_EQ(Fly[0].lum, 16);
  EXPECT_EQ(Fly[0].phase, 0);
  // Registered in the caster's cell, not yet marked there.
  EXPECT_EQ(Cells(), (std::vector<Cell>{{12, 30}}));
  // The mark is first set when an update moves the missile, unlike walls and fixed effects, which
  // are marked at launch.
  EXPECT_FALSE(Marked(12, 30));

  // Kind 3: LineWidth missiles one after another, power from the art.
  ResetWorld();
  Caster(kCaster, 12, 30, 0);
  Aim(kCaster, 12, 40);
  // Level 5 has power 50, and the flag passed here does not replace it with Attack_ as it does for
  // kind 2.
  Launch(Kind(3), 5, 1);
  EXPECT_EQ(Delays(), (std::vector<int>{0, 1, 2}));
  for (int s : ActiveSlots()) {
    EXPECT_EQ(Fly[s].power, 50);
    EXPECT_EQ(Fly[s].vectorX, 0);
    EXPECT_EQ(Fly[s].vectorY, 1024);
  }
}

TEST_F(FlyPatterns, SixteenDirectionImagesOfAMissileFaceItsVector) {
  dir_.Write("\\mpc\\effect\\fly.mpc", flytest::EffectSprite(16, 1));
  Aim(kCaster, 10, 27);  // up and to the left
  Launch(Kind(2));
  ASSERT_EQ(ActiveSlots().size(), 1u);
  // This follows the function under test; the limits below check independently that the image lies
  // strictly between left, 4, and up, 8.
  EXPECT_EQ(Fly[0].imageDirection, FlyDirection16(Fly[0].vectorX, Fly[0].vectorY, 16));
  EXPECT_LT(Fly[0].vectorX, 0);
  EXPECT_LT(Fly[0].vectorY, 0);
  EXPECT_GT(Fly[0].imageDirection, 4);
  EXPECT_LT(Fly[0].imageDirection, 8);
}

TEST_F(FlyPatterns, NothingButTheSoundForKindTwelveSixteenAndAMissileAtItsOwnCell) {
  for (int moveKind : {2, 3, 12, 16, 0, -1}) {
    // Kinds 2 and 3 have no direction to fly in when the destination is the caster's own cell; the
    // other numbers place no objects at all.
    SCOPED_TRACE(moveKind);
    ResetWorld();
    Caster(kCaster, 12, 30, 0);  // aimed at its own cell
    flytest::g_calls.clear();
    Launch(Kind(moveKind));
    EXPECT_TRUE(ActiveSlots().empty());
    EXPECT_EQ(Plays(), 1);
  }
  // The sound of the launch is panned and attenuated by the caster's cell.
  EXPECT_EQ(testsupport::Last(flytest::g_calls),
            "play" + flytest::Join({FlyList.Get("a.ini", 1)->sounds[0].handle, 0, Map.GetPan(12, 30),
                                    Map.GetVolume(12, 30)}));
}

// --- walls and areas -----------------------------------------------------------

TEST_F(FlyPatterns, AWallArmStopsAtTheFirstWall) {
  // Facing down: the wall runs left and right across the destination.
  desc_.At(15, 40).flags = MapFlag::Wall;
  desc_.At(9, 40).flags = MapFlag::Wall | MapFlag::Obstacle;  // not exactly wall
  LoadMap();
  Caster(kCaster, 12, 30, 0);
  Aim(kCaster, 12, 40);
  gamedata::ArtSpec art = Kind(9);
  for (auto& l : art.levels) l.LineWidth = 5;
  Launch(art);
  // The order is the centre, then the left arm out to its full 5 cells, then the right arm, which
  // ends before the wall at column 15. The cell with two flags at column 9 is covered like an open
  // one.
  EXPECT_EQ(Cells(), (std::vector<Cell>{{12, 40}, {11, 40}, {10, 40}, {9, 40}, {8, 40}, {7, 40}, {13, 40}, {14, 40}}));
  for (const Cell& c : Cells()) EXPECT_TRUE(Marked(c.first, c.second));
  EXPECT_EQ(Delays(), std::vector<int>(8, 0));

  // A centre on a wall gets nothing; its arms still go out.
  ResetWorld();
  Caster(kCaster, 12, 30, 0);
  Aim(kCaster, 15, 40);
  Launch(art);
  // Both arms start beside the centre and reach their 5 cells, although the centre itself is left
  // out.
  EXPECT_EQ(Cells(), (std::vector<Cell>{{14, 40}, {13, 40}, {12, 40}, {11, 40}, {10, 40}, {16, 40}, {17, 40},
                                        {18, 40}, {19, 40}, {20, 40}}));
}

TEST_F(FlyPatterns, AFlyingWallStandsAcrossTheCasterAndFliesForward) {
  Caster(kCaster, 12, 30, 1);  // down-left: the wall runs up-left and down-right
  gamedata::ArtSpec art = Kind(10);
  for (auto& l : art.levels) l.LineWidth = 1;
  Launch(art);
  // Rows are staggered, so a diagonal step changes the row by one and the column by one or none.
  // From the even row 30, up-left lowers the column to 11 and down-right keeps 12.
  EXPECT_EQ(Cells(), (std::vector<Cell>{{12, 30}, {11, 29}, {12, 31}}));
  // Facing 1 is direction index 4, and the three pieces fly parallel to each other.
  EXPECT_EQ(Indexes(), (std::vector<int>{4, 4, 4}));
  for (const Cell& c : Cells()) EXPECT_TRUE(Marked(c.first, c.second));
}

TEST_F(FlyPatterns, ACrossArmGoesOnPastWalls) {
  desc_.At(11, 31).flags = MapFlag::Wall;  // the first step down-left
  LoadMap();
  Caster(kCaster, 12, 30, 0);
  gamedata::ArtSpec art = Kind(11);
  art.Region = 1;
  Launch(art, 4);  // 2n + 1 = 5 steps per arm
  const std::vector<Cell> downLeft = {{11, 32}, {10, 33}, {10, 34}, {9, 35}};
  const std::vector<Cell> cells = Cells();
  // The arms are placed one after another, down-left first. The wall takes one of its five steps
  // and the remaining four follow in order.
  EXPECT_EQ(std::vector<Cell>(cells.begin(), cells.begin() + 4), downLeft);
  // The cell after step k + 1 has sequence k: the wall took sequence 0.
  EXPECT_EQ(Row(0), (std::vector<Cell>{{11, 29}, {12, 29}, {12, 31}}));
  EXPECT_EQ(Row(1), (std::vector<Cell>{{11, 32}, {11, 28}, {13, 28}, {13, 32}}));
  // Four arms of 5 steps are 20 cells less the one on the wall. Ending the arm there, as a wall
  // arm does, would leave 15.
  EXPECT_EQ(ActiveSlots().size(), 19u);
}

TEST_F(FlyPatterns, TheSquareIsSevenBySevenRoundTheCaster) {
  gamedata::ArtSpec art = Kind(11);
  art.Region = 0;
  Launch(art);
  const std::vector<Cell> cells = Cells();
  EXPECT_EQ(cells.size(), 49u);
  // A set of the same size proves that no cell is covered twice.
  EXPECT_EQ(std::set<Cell>(cells.begin(), cells.end()).size(), 49u);
  EXPECT_NE(std::find(cells.begin(), cells.end(), Cell{12, 30}), cells.end());
  // The four corners of the diamond.
  for (const Cell& corner : {Cell{9, 30}, Cell{12, 24}, Cell{15, 30}, Cell{12, 36}}) {
    EXPECT_NE(std::find(cells.begin(), cells.end(), corner), cells.end()) << corner.first << "," << corner.second;
  }
  // Placement starts at the left corner. The corners lie 3 columns or 6 rows from the caster,
  // since two rows make one step straight down.
  EXPECT_EQ(cells.front(), (Cell{9, 30}));
  EXPECT_EQ(Delays(), std::vector<int>(49, 0));
}

TEST_F(FlyPatterns, TheConeWidensByTwoCellsARow) {
  gamedata::ArtSpec art = Kind(11);
  art.Region = 3;
  // Facing down.
  Launch(art, 1);
  EXPECT_EQ(Row(0), (std::vector<Cell>{{12, 32}}));
  // Row k has 2k + 1 cells, so the three rows of level 1 make 1 + 3 + 5 = 9. The order within a
  // row is checked too, as it decides which cells get the last free slots.
  EXPECT_EQ(Row(1), (std::vector<Cell>{{13, 34}, {12, 34}, {11, 34}}));
  EXPECT_EQ(Row(2), (std::vector<Cell>{{10, 36}, {11, 36}, {12, 36}, {13, 36}, {14, 36}}));
  EXPECT_EQ(ActiveSlots().size(), 9u);
  // Facing down-left.
  ResetWorld();
  Caster(kCaster, 12, 30, 1);
  Launch(art, 1);
  EXPECT_EQ(Row(0), (std::vector<Cell>{{11, 31}}));
  // A row lies at right angles to the facing, here from down-right to up-left through (11, 32).
  EXPECT_EQ(Row(1), (std::vector<Cell>{{11, 33}, {11, 32}, {10, 31}}));
  EXPECT_EQ(Row(2).size(), 5u);
}

TEST_F(FlyPatterns, TheWedgeHasSevenRowsOfFive) {
  gamedata::ArtSpec art = Kind(11);
  art.Region = 2;
  Launch(art);  // facing down: rows zigzag left to right
  EXPECT_EQ(Row(0), (std::vector<Cell>{{11, 32}, {11, 31}, {12, 32}, {12, 31}, {13, 32}}));
  EXPECT_EQ(ActiveSlots().size(), 35u);
  ResetWorld();
  Caster(kCaster, 12, 30, 2);  // facing left: rows run up the screen
  Launch(art);
  // Sequence 0 takes odd rows and sequence 1 even rows of the same column. Odd rows are shifted
  // half a cell to the right, so sequence 1 lies half a cell farther left, away from the caster.
  EXPECT_EQ(Row(0), (std::vector<Cell>{{11, 33}, {11, 31}, {11, 29}, {11, 27}, {11, 25}}));
  EXPECT_EQ(Row(1), (std::vector<Cell>{{11, 34}, {11, 32}, {11, 30}, {11, 28}, {11, 26}}));
  EXPECT_EQ(ActiveSlots().size(), 35u);
  ResetWorld();
  Caster(kCaster, 12, 30, 3);  // diagonal
  Launch(art);
  EXPECT_EQ(ActiveSlots().size(), 35u);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(Row(r).size(), 5u);
}

TEST_F(FlyPatterns, AreasSkipWallsAndOffMapCells) {
  desc_.At(12, 30).flags = MapFlag::Wall;
  LoadMap();
  // Around (1, 2) the square would reach column -2 and row -4, so the map's edge cuts part of it
  // off.
  Caster(kCaster, 1, 2, 0);
  gamedata::ArtSpec art = Kind(11);
  art.Region = 0;
  Launch(art);
  const std::vector<Cell> cells = Cells();
  for (const Cell& c : cells) EXPECT_TRUE(Map.InMap(c.first, c.second));
  EXPECT_LT(cells.size(), 49u);
}

TEST_F(FlyPatterns, HugeLevelsAndWidthsEndWithTheMapOrTheSlots) {
  gamedata::ArtSpec art = Kind(11);
  for (int region : {1, 3}) {
    SCOPED_TRACE(region);
    art.Region = region;
    ResetWorld();
    Caster(kCaster, 12, 30, 1);
    Launch(art, 2000000000);
    if (region == 3) {
      // The widening cone uses up all the slots, whereas the four cross arms are one cell wide and
      // end at the edge of the map first.
      EXPECT_EQ(ActiveSlots().size(), 200u);
    } else {
      EXPECT_GT(ActiveSlots().size(), 40u);  // every arm out to the map's edge
    }
    ForgetKinds();
  }
  gamedata::ArtSpec line = Kind(3);
  for (auto& l : line.levels) l.LineWidth = 2000000000;
  ResetWorld();
  Caster(kCaster, 12, 30, 1);
  Launch(line);  // at its own cell: nothing, and at once
  EXPECT_TRUE(ActiveSlots().empty());
  Aim(kCaster, 12, 40);
  // Uses the kind already loaded by the launch above; only the destination has changed. The two
  // billion missiles asked for must stop at the last free slot.
  FlySet.Launch(kCaster, "a.ini", 1, 0);
  EXPECT_EQ(ActiveSlots().size(), 200u);
}

// --- effects ----------------------------------------------------------------------

TEST_F(FlyPatterns, FixedAtTheDestination) {
  Aim(kCaster, 14, 44);
  Launch(Kind(1));
  EXPECT_EQ(Cells(), (std::vector<Cell>{{14, 44}}));
  // A fixed effect is marked at once because it stands on its cell from the start.
  EXPECT_TRUE(Marked(14, 44));
  std::int32_t x, y;
  FlyCellCentre(14, 44, x, y);
  EXPECT_EQ(Fly[0].x, x);
  EXPECT_EQ(Fly[0].startY, y);
}

TEST_F(FlyPatterns, TheEffectOnTheCasterByItsSpecialKind) {
  struct Case {
    int specialKind;
    bool local, shieldUp;
    std::vector<std::string> calls;
    std::size_t objects;
    int shieldAfter;
  };
  // Life and thew grow by the level's power, 10 at level 1. A shield that is already up stops the
  // object as well as the effect.
  const std::vector<Case> cases = {
      {1, true, false, {"addlife 10"}, 1, 0},
      {2, true, false, {"addthew 10"}, 1, 0},
      {3, true, false, {}, 1, 1},
      {3, true, true, {}, 0, 1},   // already up: nothing at all
      {3, false, false, {}, 1, 0},  // another machine's caster sets nothing
      {1, false, false, {}, 1, 0},
      {0, true, false, {}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.specialKind * 10 + c.local);
    ResetWorld();
    Caster(kCaster, 12, 30, 0);
    // The caster counts as this machine's player only when Player.slot names it; 100 stands for
    // somebody else's character.
    Player.slot = c.local ? kCaster : 100;
    Npc[kCaster].manaShield = c.shieldUp;
    gamedata::ArtSpec art = Kind(13);
    art.SpecialKind = c.specialKind;
    flytest::g_calls.clear();
    Launch(art);
    std::vector<std::string> calls;
    for (const std::string& s : flytest::g_calls) {
      // The launch sound is left out so that only the calls that change the player are compared.
      if (s.rfind("play", 0) != 0) calls.push_back(s);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(ActiveSlots().size(), c.objects);
    EXPECT_EQ(Npc[kCaster].manaShield, c.shieldAfter);
    if (c.objects) {
      EXPECT_TRUE(Marked(12, 30));
    }
  }
}

TEST_F(FlyPatterns, TheEffectOnTheTargetNeedsALocalCasterAndAnotherSide) {
  Caster(9, 14, 34, 0);
  Npc[9].Relation = 1;
  Caster(10, 15, 34, 0);  // same side as the caster
  struct Case {
    int player, hovered;
    std::size_t objects;
  };
  // In turn: an opponent, a character of the same side, nobody under the cursor, a caster that is
  // not the local player, and a slot number that no character here was given.
  const Case cases[] = {{kCaster, 9, 1}, {kCaster, 10, 0}, {kCaster, 0, 0}, {100, 9, 0}, {kCaster, 500, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hovered);
    // Only the objects are stopped: the characters must stay, and the kind is the same in each
    // case.
    FlySet.StopAll();
    Player.slot = c.player;
    Player.hoveredNpc = c.hovered;
    Launch(Kind(14));
    EXPECT_EQ(ActiveSlots().size(), c.objects);
    if (c.objects) {
      EXPECT_EQ(Fly[ActiveSlots()[0]].targetNpc, c.hovered);
    }
  }
}

TEST_F(FlyPatterns, PlayerActionsGoToTheLocalPlayerWithTheCursorCell) {
  Player.slot = kCaster;
  int sx, sy;
  Map.CellToScreen(16, 40, sx, sy);
  // Half of a 64 x 32 cell is added to aim at its centre. The conversion back is asserted first,
  // so that a wrong cell below cannot come from the cursor position.
  MouseCursor.SetPos(sx + 32, sy + 16);
  int cc, cr;
  Map.ScreenToCell(sx + 32, sy + 16, cc, cr);
  ASSERT_EQ(cc, 16);
  ASSERT_EQ(cr, 40);
  struct Case {
    int specialKind;
    std::vector<std::string> calls;
  };
  // Kinds 5 and 6 receive the cursor's cell, and a summon carries the level 3 itself, not the
  // level's power of 30.
  const std::vector<Case> cases = {
      {1, {"teleport"}}, {4, {"fast"}}, {5, {"jump 16 40 1"}}, {6, {"summon 3 16 40"}}, {3, {}}, {7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.specialKind);
    gamedata::ArtSpec art = Kind(15);
    art.SpecialKind = c.specialKind;
    flytest::g_calls.clear();
    Launch(art, 3);
    // Each case writes another special kind under the same file name, so the loaded one has to go
    // before the next launch.
    ForgetKinds();
    std::vector<std::string> calls;
    for (const std::string& s : flytest::g_calls) {
      if (s.rfind("play", 0) != 0) calls.push_back(s);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(ActiveSlots().empty());
    EXPECT_EQ(Plays(), 1);
  }
  // A summon needs an empty cell.
  Map.PlaceNpc(16, 40, 9);
  gamedata::ArtSpec art = Kind(15);
  art.SpecialKind = 6;
  flytest::g_calls.clear();
  Launch(art, 3);
  EXPECT_TRUE(flytest::Calls("summon").empty());
  // Another machine's character does nothing here.
  ForgetKinds();
  // Special kind 1 teleported above; the only difference now is that the caster is not the local
  // player.
  Player.slot = 100;
  art.SpecialKind = 1;
  flytest::g_calls.clear();
  Launch(art);
  EXPECT_TRUE(flytest::Calls("teleport").empty());
}

TEST_F(FlyPatterns, TheRandomJumpStaysOnTheMapAndStandsThere) {
  Player.slot = kCaster;
  Npc[kCaster].PeopleIdx = 7;
  Npc[kCaster].ObjectIdx = 3;
  gamedata::ArtSpec art = Kind(15);
  art.SpecialKind = 2;
  LoggedRandomSeed(99);
  // Each offset is -20 to 19, the column drawn before the row. Swapping the two draws would change
  // the expected cell.
  const int dc = LoggedRandom(40) - 20, dr = LoggedRandom(40) - 20;
  LoggedRandomSeed(99);
  Launch(art);
  // The jump is limited to the map after the offset is added: a column of 12 + 19 = 31 becomes 23,
  // the last one.
  const int c = std::clamp(12 + dc, 0, kColumns - 1), r = std::clamp(30 + dr, 0, kRows - 1);
  EXPECT_EQ(flytest::Calls("setpos"), std::vector<std::string>{"setpos" + flytest::Join({c, r})});
  // The caster drops its character and object targets and is ordered to stand on the new cell, so
  // it does not go on with what it was doing.
  EXPECT_EQ(Npc[kCaster].PeopleIdx, 0);
  EXPECT_EQ(Npc[kCaster].ObjectIdx, 0);
  EXPECT_EQ(Npc[kCaster].command, NpcAction::Stand);
  EXPECT_EQ(Npc[kCaster].commandColumn, c);
  EXPECT_EQ(Npc[kCaster].commandRow, r);

  // From a corner, every draw lands on the map.
  Caster(kCaster, 0, 0, 0);
  // In a corner, half of the offsets of each axis are negative and have to be clamped. The draws
  // continue from the seed above, so the fifty launches repeat from run to run.
  for (int i = 0; i < 50; ++i) {
    flytest::g_calls.clear();
    FlySet.Launch(kCaster, "a.ini", 1, 0);
    ASSERT_EQ(flytest::Calls("setpos").size(), 1u);
    // Starting at -1 makes a failed parse show up as a cell off the map.
    int jc = -1, jr = -1;
    std::sscanf(flytest::Calls("setpos")[0].c_str(), "setpos %d %d", &jc, &jr);
    EXPECT_TRUE(Map.InMap(jc, jr)) << jc << "," << jr;
  }
}

}  // namespace
