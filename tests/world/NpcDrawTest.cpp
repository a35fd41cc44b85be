// Drawing characters into the headless back buffer: shadow, raised figure
// and name label; the visibility states; directions; the afterimage trail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "media/Font16.h"
#include "world/NpcFixture.h"
#include "world/Option.h"

namespace {

using npctest::NpcTest;
using npctest::Shadow;
using npctest::Sprite;

int g_cellState = 1;
int g_pixelState = 0;
const char* g_name = nullptr;
int g_team = 0;
int g_mode = 0;

class NpcDrawTest : public NpcTest {
 protected:
  void SetUp() override {
    NpcTest::SetUp();
    g_cellState = 1;
    g_pixelState = 0;
    g_name = nullptr;
    g_team = 0;
    g_mode = 0;
    NpcDrawQueries& q = NpcDrawQueryTable();
    q.cellState = [](int, int) { return g_cellState; };
    q.pixelState = [](int, int) { return g_pixelState; };
    q.playerName = [](int) { return g_name; };
    q.team = [](int) { return g_team; };
    q.gameMode = [] { return g_mode; };
    Option.ShadowTrans = 0;  // solid black shadows
    // A 16 x 12 figure of colour 1 over a 16 x 12 shadow, in 8 directions.
    WriteSprite("fig.mpc", Sprite(2, 8, 50, 1, 16, 12));
    WriteShadow("fig.shd", Shadow(16, 16, 12));
    WriteRes("fig.ini", {{"Stand", {"fig.mpc", "fig.shd", ""}}});
  }
  void TearDown() override {
    DDSetAlphaLevel(16);
    NpcTest::TearDown();
  }

  TNpc& Figure(int slot, int column, int row) {
    TNpc& npc = LoadRecord(slot, gamedata::IniText().Section("INIT").Key("NpcIni", "fig.ini").Text());
    npc.LoadDataRes();
    npc.SetPos(column, row);
    return npc;
  }

  // The back buffer filled with a grey the black shadow shows against.
  void Grey() { DDClear(DDRGB16(96, 96, 96)); }
  std::uint16_t GreyPx() const { return DDRGB16(96, 96, 96); }

  // The screen box of a 16 x 12 picture anchored on the cell at (x, y).
  static WvRect Box(int x, int y) { return WvRect{x + 24, y + 20, x + 40, y + 32}; }
};

TEST_F(NpcDrawTest, ShadowThenTheRaisedFigure) {
  TNpc& npc = Figure(1, 5, 10);
  npc.m_OfsSY = -4;
  int x, y;
  Map.CellToScreen(5, 10, x, y);
  Grey();
  npc.Draw();
  const WvRect box = Box(x, y);
  // The figure, 4 pixels up, covers the shadow but for its lowest 4 rows.
  EXPECT_EQ(Px(box.left, box.top - 4), Colour(1));
  EXPECT_EQ(Px(box.left, box.bottom - 5), Colour(1));
  EXPECT_EQ(Px(box.left, box.bottom - 4), 0);
  EXPECT_EQ(Px(box.right - 1, box.bottom - 1), 0);
  EXPECT_EQ(Px(box.left, box.bottom), GreyPx());
  EXPECT_EQ(npc.m_isShow, 1);
}

TEST_F(NpcDrawTest, TheCellsVisibilityDecides) {
  TNpc& npc = Figure(1, 5, 10);
  int x, y;
  Map.CellToScreen(5, 10, x, y);
  struct Case {
    int cell, pixel;
    bool drawn;
  };
  const Case cases[] = {{0, 1, false}, {1, 0, true}, {2, 0, false}, {2, 3, true}, {3, 1, false}, {254, 1, false}};
  for (const Case& c : cases) {
    g_cellState = c.cell;
    g_pixelState = c.pixel;
    const WvRect drawn = Drawn([&] { npc.Draw(); });
    EXPECT_EQ(drawn.right > drawn.left, c.drawn) << "cell " << c.cell << " pixel " << c.pixel;
    const WvRect outlined = Drawn([&] { npc.DrawOutline(); });
    EXPECT_EQ(outlined.right > outlined.left, c.drawn) << "outline, cell " << c.cell;
  }
}

TEST_F(NpcDrawTest, ADirectionBeyondTheSpritesCountDrawsDirectionZero) {
  gamedata::MpcSpec desc;
  desc.width = 8;
  desc.height = 6;
  desc.directions = 2;
  desc.interval = 50;
  desc.palette = spritetest::kColours;
  desc.frames = {spritetest::Block(8, 6, 1), spritetest::Block(8, 6, 2)};
  WriteSprite("two.mpc", gamedata::EncodeMpc(desc));
  WriteRes("two.ini", {{"Stand", {"two.mpc", "", ""}}});
  TNpc& npc = LoadRecord(1, gamedata::IniText().Section("INIT").Key("NpcIni", "two.ini").Text());
  npc.LoadDataRes();
  npc.SetPos(5, 10);
  int x, y;
  Map.CellToScreen(5, 10, x, y);
  for (const auto& [dir, colour] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{5, 1}}) {
    npc.Dir = dir;
    DDClear(0);
    npc.Draw();
    EXPECT_EQ(Px(x + 28, y + 26), Colour(colour)) << "direction " << dir;
  }
  // SetDir refuses what the sprite lacks.
  npc.SetDir(1);
  EXPECT_EQ(npc.Dir, 1);
  npc.SetDir(2);
  EXPECT_EQ(npc.Dir, 0);
}

class NpcLabelTest : public NpcDrawTest {
 protected:
  void SetUp() override {
    NpcDrawTest::SetUp();
    // Every glyph a full 8 x 16 block, so a label is a bar of its length.
    dir_.Write("\\font\\ASC16.FNT", std::string(4096, '\xFF'));
    Font16.Load();
  }
};

TEST_F(NpcLabelTest, NetworkPlayersCarryTheirNameCentredAbove) {
  struct Case {
    const char* name;
    int mode, team;
    int left;  // relative to the cell's screen x
    std::uint16_t colour;
  };
  const std::uint16_t red = DDRGB16(255, 0, 0);
  const Case cases[] = {
      {"abc", 0, 1, 20, red},              // (8 * 3 - 64) / 2 = -20
      {"abcdefghijkl", 0, 0, -16, red},    // (96 - 64) / 2 = 16
      {"abc", 1, 1, 20, 0xFFFF},           // team game, white team
      {"abc", 2, 0, 20, red},              // red team
      {"abcde", 1, 1, 12, 0xFFFF},         // (40 - 64) / 2 = -12
  };
  TNpc& npc = Figure(100, 5, 10);
  int x, y;
  Map.CellToScreen(5, 10, x, y);
  for (const Case& c : cases) {
    g_name = c.name;
    g_mode = c.mode;
    g_team = c.team;
    DDClear(0);
    npc.Draw();
    const int len = static_cast<int>(std::strlen(c.name));
    EXPECT_EQ(Px(x + c.left, y - 100), c.colour) << c.name << " mode " << c.mode;
    EXPECT_EQ(Px(x + c.left + 8 * len - 1, y - 85), c.colour) << c.name;
    EXPECT_EQ(Px(x + c.left - 1, y - 100), 0) << c.name;
    EXPECT_EQ(Px(x + c.left + 8 * len, y - 100), 0) << c.name;
  }
  // Map characters have no label; an empty name draws nothing.
  g_name = "abc";
  TNpc& other = Figure(7, 9, 10);
  int ox, oy;
  Map.CellToScreen(9, 10, ox, oy);
  DDClear(0);
  other.Draw();
  EXPECT_EQ(Px(ox + 20, oy - 100), 0);
  g_name = nullptr;
  const WvRect drawn = Drawn([&] { npc.Draw(); });
  EXPECT_GE(drawn.top, y);
}

// The trail: the nine older positions at alpha levels 1 (oldest) .. 9, in
// world pixels; recording stops 12 calls after the character stands.
TEST_F(NpcDrawTest, TheTrailFadesFromOldestToNewestAndStaysInPlace) {
  WriteSprite("white.mpc", Sprite(1, 1, 50, 3, 4, 4));
  WriteRes("white.ini", {{"Walk", {"white.mpc", "", ""}}, {"Stand", {"white.mpc", "", ""}}});
  TNpc& npc = LoadRecord(1, gamedata::IniText().Section("INIT").Key("NpcIni", "white.ini").Text());
  npc.LoadDataRes();
  npc.SetPos(2, 20);
  npc.res.SetAction(NpcAction::Walk);
  npc.res.m_ShowTrack = 1;
  // Ten calls, the figure 8 pixels further right each time.
  for (int i = 0; i < 10; ++i) {
    npc.m_OfsX = 8 * i;
    DDClear(0);
    npc.DrawTrail();
  }
  int x, y;
  Map.CellToScreen(2, 20, x, y);
  // A 4 x 4 picture lands at (x + 30, y + 28); entry i at 8 i to the right.
  std::vector<int> green;
  for (int i = 0; i < 10; ++i) green.push_back((Px(x + 30 + 8 * i, y + 28) >> 5) & 0x3F);
  EXPECT_EQ(green[9], 0);  // this frame's own entry is not part of the trail
  for (int i = 1; i < 9; ++i) EXPECT_GT(green[i], green[i - 1]) << i;
  EXPECT_GT(green[0], 0);

  // Scrolling the view moves the trail with the map.
  Map.SetView(64, 32);
  npc.m_OfsX = 80;
  DDClear(0);
  npc.DrawTrail();
  EXPECT_EQ((Px(x + 30 + 8 * 9 - 64, y + 28 - 32) >> 5) & 0x3F, green[8]);  // the newest older one now
  Map.SetView(0, 0);

  // Standing: recorded for 11 more calls, then the ring stays as it is.
  npc.res.SetAction(NpcAction::Stand);
  for (int i = 0; i < 11; ++i) {
    npc.m_OfsX = 200;
    npc.DrawTrail();
  }
  const int index = npc.res.trailIndex;
  for (int i = 0; i < 5; ++i) {
    npc.m_OfsX = 300;
    DDClear(0);
    npc.DrawTrail();
  }
  EXPECT_EQ(npc.res.trailIndex, index);
  EXPECT_EQ(npc.res.standingCount, 16);
}

TEST_F(NpcDrawTest, AlphaAndTrailNeedTheCharacterShown) {
  TNpc& npc = Figure(1, 5, 10);
  npc.m_isShow = 0;
  EXPECT_EQ(Drawn([&] { npc.DrawAlpha(); }).right, 0);
  npc.m_isShow = 1;
  DDSetAlphaLevel(32);
  const WvRect drawn = Drawn([&] { npc.DrawAlpha(); });
  int x, y;
  Map.CellToScreen(5, 10, x, y);
  EXPECT_EQ(drawn, Box(x, y));
}

}  // namespace
