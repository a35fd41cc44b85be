/*
 * Checks the player's own drawing on a headless 640 by 480 display. The back buffer stays locked
 * for the whole test, so results can be read as pixels through Px and Lit, or as the outline
 * colour and alpha level that a draw leaves set. Those two settings are global, and TearDown puts
 * them back for the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"
#include "world/PlayerFixture.h"

namespace {

class PlayerDrawTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // DDInit is given the form window and the lock needs an initialised display, so this order is
    // fixed; TearDown unlocks before it releases.
    plat::CreateMainWindow("test", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1);
    DDSetClipRect(WvRect{0, 0, 640, 480});
    ASSERT_EQ(DDLockBackBuf(), 1);
    DDClear(0);
  }
  void TearDown() override {
    DDUnlockBackBuf();
    DDRelease();
    plat::headless::ResetDisplay();
    DDSetAlphaLevel(16);
    DDSetOutlineColor(0xFFFF);
    PlayerTest::TearDown();
  }
  // The pitch is in bytes and a pixel takes two, hence the halving.
  static std::uint16_t Px(int x, int y) { return DDGetBackBufPtr()[static_cast<std::size_t>(y) * (DDGetPitch() / 2) + x]; }
  // Counts the pixels that are not 0, the value DDClear left; x1 and y1 lie just outside the area.
  static int Lit(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += Px(x, y) != 0;
    }
    return n;
  }
};

TEST_F(PlayerDrawTest, TheSpectatorsEyeShowsWhileTheViewFollowsAnotherCharacter) {
  WriteIcon("\\mpc\\ui\\Common\\InspectEye.mpc");
  PlaceMe(100, 10, 20);
  SetDataDir("\\mpc\\ui\\Common");
  Player.spectatorImage = ImgLib.Load("InspectEye.mpc");
  ASSERT_NE(Player.spectatorImage, 0);
  Map.SetViewRect(WvRect{0, 0, 640, 440});
  Player.DrawSpectator();
  EXPECT_EQ(Lit(0, 0, 640, 480), 0) << "the view follows the player's own character";
  // 0 differs from the player's slot 100, and that difference is what brings up the eye.
  Player.followed = 0;
  Player.DrawSpectator();
  // The 4 x 4 icon at (right - 100, top + 25).
  EXPECT_EQ(Lit(540, 25, 544, 29), 16);
  EXPECT_EQ(Lit(0, 0, 640, 480), 16);
  DDClear(0);
  ImgLib.Free(Player.spectatorImage);
  Player.spectatorImage = 0;
  Player.DrawSpectator();
  EXPECT_EQ(Lit(0, 0, 640, 480), 0) << "no picture, no eye";
}

TEST_F(PlayerDrawTest, TheHoverOutlineIsYellowForObjectsAndWhiteOrRedForCharacters) {
  // An object wins over a character hovered with it, as the first row shows. white is the slot the
  // fixture reports as team 1, so 0 leaves character 5 on team 0.
  struct Case {
    const char* what;
    int object, npc, mode, white;
    int r, g, b;
  };
  const Case cases[] = {
      {"an object", 3, 5, 0, 0, 200, 200, 0},
      {"a character in death match", 0, 5, 0, 0, 255, 255, 255},
      {"team 0 in a team game", 0, 5, 1, 0, 255, 0, 0},
      {"team 1 in a team game", 0, 5, 1, 5, 255, 255, 255},
      {"team 0 in a chase", 0, 5, 2, 0, 255, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    PlaceMe(100, 10, 20);
    Place(5, 14, 30);
    Obj[3].index = 3;
    Player.hoveredObj = c.object;
    Player.hoveredNpc = c.npc;
    Rec().gameMode = c.mode;
    Rec().whiteSlot = c.white;
    // A colour no row expects, so the value read afterwards must come from DrawHover.
    DDSetOutlineColor(1);
    Player.DrawHover();
    EXPECT_EQ(DDGetOutlineColor(), DDRGB16(c.r, c.g, c.b)) << c.what;
    TearDown();
  }
  SetUp();
  Player.hoveredNpc = 5;
  DDSetOutlineColor(1);
  Player.DrawHover();
  EXPECT_EQ(DDGetOutlineColor(), 1) << "without a character nothing is outlined";
  PlaceMe(100, 10, 20);
  Player.hoveredNpc = 0;
  Player.DrawHover();
  EXPECT_EQ(DDGetOutlineColor(), 1) << "nothing hovered";
}

TEST_F(PlayerDrawTest, ThePlayerShowsThroughAtAlphaTenOnlyWithTheOption) {
  PlaceMe(100, 10, 20);
  DDSetAlphaLevel(16);
  Option.PlayerTrans = 0;
  Player.DrawTrans();
  EXPECT_EQ(DDGetAlphaLevel(), 16);
  Option.PlayerTrans = 1;
  Player.DrawTrans();
  EXPECT_EQ(DDGetAlphaLevel(), 10);
}

}  // namespace
