// The minimap: walls of the global map, marks chosen by mode, host and
// option, drawn into the back buffer of the headless display.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/DisplayFixture.h"
#include "gamedata/MapWriter.h"
#include "world/LMap.h"
#include "world/Map.h"

namespace {

// Build takes no map argument and works from the global Map, so a changed spec reaches the minimap
// only after LoadMap and then Build.
class MinimapTest : public testsupport::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(Map.Init(), 1);
    lmap_ = std::make_unique<TLMap>();
  }
  void LoadMap(const gamedata::MapSpec& desc) { ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(desc)), 1); }
  // The walls are one array of 200 pixels a row: pixel (5, 50) is element 50 * 200 + 5 = 10005.
  std::uint16_t Terrain(int x, int y) const { return lmap_->Terrain()[y * 200 + x]; }
  std::unique_ptr<TLMap> lmap_;
};

TEST_F(MinimapTest, OnlyAPlainWallIsDrawnAndTheLastCellOfAPixelDecides) {
  gamedata::MapSpec desc;
  desc.Resize(100, 200);
  for (int c = 0; c < 100; ++c) desc.At(c, 10).flags = 0x80;
  desc.At(4, 20).flags = 0xC0;  // a wall that can also be jumped
  desc.At(5, 20).flags = 0x40;
  desc.At(6, 20).flags = 0x80 | 0x0F;  // the low bits do not count
  LoadMap(desc);
  ASSERT_EQ(lmap_->Build(), 1);
  // 100 columns fill every second minimap column.
  for (int x = 0; x < 200; ++x) EXPECT_EQ(Terrain(x, 10), x % 2 == 0 ? TLMap::kWallColour : 0) << x;
  // On 100 columns, column 4 lands on pixel 8, column 5 on 10 and column 6 on 12. 0xC0 has the
  // wall bit but also 0x40, so it stays blank, while 0x8F still counts as a plain wall.
  EXPECT_EQ(Terrain(8, 20), 0);
  EXPECT_EQ(Terrain(10, 20), 0);
  EXPECT_EQ(Terrain(12, 20), TLMap::kWallColour);

  // 400 columns pack two cells into a pixel: the one farther right wins.
  desc.Resize(400, 200);
  // Columns 10 and 11 both give pixel 5 (11 * 200 / 400, rounded down), and the empty cell 11 is
  // written last. Column 21 is the last of its pair, so its wall stays.
  desc.At(10, 50).flags = 0x80;  // then cell 11 clears pixel 5
  desc.At(21, 50).flags = 0x80;  // pixel 10
  LoadMap(desc);
  ASSERT_EQ(lmap_->Build(), 1);
  EXPECT_EQ(Terrain(5, 50), 0);
  EXPECT_EQ(Terrain(10, 50), TLMap::kWallColour);
  // This pixel was wall in the first map, so Build must overwrite empty pixels too and not just
  // add walls.
  EXPECT_EQ(Terrain(10, 10), 0);  // the earlier map is gone
}

struct MarkCase {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool allPlayers;
  int mode;
  bool host;
  int expected;
};

// Needs neither map nor display, because SelectLMapMarks works from the source passed to it.
class MinimapMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MinimapMarks, FollowTheOptionTheModeAndTheHost) {
  const MarkCase& c = GetParam();
  LMapMarkSource source;
  source.allPlayers = c.allPlayers;
  source.mode = c.mode;
  source.host = c.host;
  // The same values as player 0, so the first mark has column 5 whether one character or all
  // players are marked.
  source.followed = {true, 5, 6, 2};
  source.players[0] = {true, 5, 6, 2};
  source.players[3] = {true, 7, 8, 1};
  source.players[7] = {true, 9, 10, 2};
  LMapMark marks[8];
  ASSERT_EQ(SelectLMapMarks(source, marks), c.expected);
  // Marks are packed without gaps: players 0, 3 and 7 become marks 0, 1 and 2. Of these only
  // player 3, whose last value is 1, is white.
  if (c.expected == 3) {
    EXPECT_EQ(marks[1].column, 7);
    EXPECT_TRUE(marks[1].white);
    EXPECT_FALSE(marks[2].white);
  } else {
    EXPECT_EQ(marks[0].column, 5);
    EXPECT_FALSE(marks[0].white);
  }
}

// The option gives three marks even without the host. With it off, mode 2 on the host does the
// same, while a client in mode 2 and a host in mode 1 get just the followed character.
INSTANTIATE_TEST_SUITE_P(Cases, MinimapMarks,
                         ::testing::Values(MarkCase{"DeathMatch", false, 0, true, 1},
                                           MarkCase{"AllPlayersOption", true, 0, false, 3},
                                           MarkCase{"ChaseHost", false, 2, true, 3},
                                           MarkCase{"ChaseClient", false, 2, false, 1},
                                           MarkCase{"TeamBattleHost", false, 1, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MinimapMarkSource, WithoutACharacterNothingIsMarked) {
  LMapMarkSource source;
  GetLMapMarkSource(source);
  LMapMark marks[8];
  EXPECT_EQ(SelectLMapMarks(source, marks), 0);
  source.allPlayers = true;
  EXPECT_EQ(SelectLMapMarks(source, marks), 0);
}

TEST_F(MinimapTest, DrawsWallsAndMarkOutlinesOneRightOfAndBelowTheViewCorner) {
  gamedata::MapSpec desc;
  desc.Resize(200, 200);
  desc.At(30, 40).flags = 0x80;
  LoadMap(desc);
  ASSERT_EQ(lmap_->Build(), 1);
  // Has to come before Lock, which makes the back buffer available to Draw.
  EXPECT_EQ(lmap_->Draw(nullptr, 0), 0);  // no back buffer
  EXPECT_EQ(TLMap().Draw(nullptr, 0), 0);  // no walls
  Lock();
  const std::vector<std::uint16_t> before = Screen();
  const LMapMark marks[] = {{100, 50, false}, {120, 60, true}};
  ASSERT_EQ(lmap_->Draw(marks, 2), 1);
  // With 200 columns a cell is one pixel wide, so cell (30, 40) shows at (31, 41) after the shift
  // by one.
  EXPECT_EQ(Px(31, 41), TLMap::kWallColour);
  // A 3x3 outline around the mark's pixel (101, 51), its middle left alone.
  const std::uint16_t red = DDRGB16(255, 0, 0), white = DDRGB16(255, 255, 255);
  EXPECT_EQ(red, 0xF800);
  for (int k = 0; k <= 2; ++k) {
    EXPECT_EQ(Px(100 + k, 50), red);
    EXPECT_EQ(Px(100 + k, 52), red);
    EXPECT_EQ(Px(100, 50 + k), red);
    EXPECT_EQ(Px(102, 50 + k), red);
    EXPECT_EQ(Px(120 + k, 62), white);
  }
  EXPECT_EQ(Px(101, 51), before[51 * 640 + 101]);
  // Nothing else changed, and the marks are gone after one drawing.
  int changed = 0;
  const std::vector<std::uint16_t> after = Screen();
  for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  // One wall pixel and two outlines of 3 * 3 - 1 = 8 pixels each.
  EXPECT_EQ(changed, 1 + 8 + 8);
  // Puts the old picture back, so that a mark seen after the next drawing could only come from the
  // minimap's own memory.
  SetScreen(before);
  ASSERT_EQ(lmap_->Draw(nullptr, 0), 1);
  EXPECT_EQ(Px(100, 50), before[50 * 640 + 100]);
}

TEST_F(MinimapTest, MarksOutsideTheMinimapAreDroppedAndColoursFollowTheFormat) {
  Open(kDDModeFullScreen, 640, 480, "555");
  gamedata::MapSpec desc;
  desc.Resize(200, 200);
  LoadMap(desc);
  ASSERT_EQ(lmap_->Build(), 1);
  Lock();
  const std::vector<std::uint16_t> before = Screen();
  // y * 200 + x at 40000 is past the end; negative cells give negative
  // pixels; the last pixel inside is drawn.
  const LMapMark marks[] = {{0, 200, false}, {-1, 3, false}, {3, -1, true}, {199, 199, true}};
  // Dropped marks do not make the drawing fail: it still answers 1.
  ASSERT_EQ(lmap_->Draw(marks, 4), 1);
  EXPECT_EQ(DDRGB16(255, 255, 255), 0x7FFF);
  EXPECT_EQ(Px(199, 199), 0x7FFF);
  int changed = 0;
  const std::vector<std::uint16_t> after = Screen();
  for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  // The one mark left is centred on (200, 200), and its outline from 199 to 201 fits on the screen
  // whole.
  EXPECT_EQ(changed, 8);
}

TEST_F(MinimapTest, NothingIsWrittenOutsideASmallDisplay) {
  Open(kDDModeFullScreen, 96, 64, "565");
  gamedata::MapSpec desc;
  desc.Resize(100, 200);
  // With a wall in every cell, a pixel written beyond the clip rectangle shows up at once.
  for (auto& cell : desc.cells) cell.flags = 0x80;
  LoadMap(desc);
  ASSERT_EQ(lmap_->Build(), 1);
  Lock();
  // The right and bottom edges are exclusive: (49, 29) is drawn, column 50 and row 30 are not.
  DDSetClipRect(WvRect{0, 0, 50, 30});
  const LMapMark marks[] = {{99, 199, false}, {40, 50, true}};
  ASSERT_EQ(lmap_->Draw(marks, 2), 1);
  EXPECT_EQ(Px(1, 1), TLMap::kWallColour);
  EXPECT_EQ(Px(49, 29), TLMap::kWallColour);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 96; ++x) {
      if (x >= 50 || y >= 30) {
        EXPECT_EQ(Px(x, y), 0) << x << "," << y;
      }
    }
  }
}

}  // namespace
