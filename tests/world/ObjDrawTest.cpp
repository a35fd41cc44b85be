// Drawing and lighting objects, through a recording sprite library: what is
// drawn in which state and visibility, where, in which order on the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "world/MapDraw.h"
#include "world/ObjFixture.h"

namespace objtest {
namespace {

// Draws objects through the fixture's recording steps and compares the recorded calls as text:
// which picture, at which screen position, with which frame and brightness. Visibility comes from
// g_answers, so a test sets it directly instead of arranging a view that produces it. The alpha
// level is shared state outside the objects, so it is saved before a test and put back after it.
class ObjDrawing : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    WriteRes("res", 2);
    alpha_ = DDGetAlphaLevel();
  }
  void TearDown() override {
    DDSetAlphaLevel(alpha_);
    ObjTest::TearDown();
  }

  // The calls of one draw, with handle and position left out.
  std::vector<std::string> Drawn(TObj& o, bool outline = false) {
    g_calls.clear();
    if (outline) o.DrawOutline();
    else o.Draw();
    std::vector<std::string> out;
    for (const std::string& c : g_calls) {
      // Cuts out everything from the handle up to the frame: "sprite h3 @320,64 f1 b17" becomes
      // "sprite f1 b17".
      const std::size_t h = c.find(" h");
      const std::size_t f = c.find(" f");
      out.push_back(c.substr(0, h) + c.substr(f));
    }
    return out;
  }

  int alpha_ = 32;
};

TEST_F(ObjDrawing, WhatIsDrawnByStateVisibilityAndAlpha) {
  struct Case {
    int state, alpha, cellState, pixelState;
    std::vector<std::string> drawn, outline;
  };
  const std::vector<std::string> plain = {"shadow f1", "sprite f1 b17"};
  const std::vector<std::string> none;
  // Cell state 1 is enough by itself, 2 also needs pixel state 1, and 0 and 3 draw nothing even
  // with pixel state 1.
  const Case cases[] = {
      {0, 0, 1, 0, plain, {"outline f1"}},
      {0, 0, 0, 1, none, none},
      {0, 0, 2, 0, none, none},
      {0, 0, 2, 1, plain, {"outline f1"}},
      {0, 0, 3, 1, none, none},
      {0, 1, 1, 0, {"shadow f1", "pixelalpha f1"}, {"outline f1"}},
      {ObjState::Taken, 0, 1, 0, plain, none},  // a corpse lying there
      // Fading: the sprite only, at the alpha level with the fade level as
      // its brightness, whatever the visibility says.
      {ObjState::FadingOut, 0, 0, 0, {"fade f1 b9 alpha12"}, none},
      {ObjState::FadingIn, 1, 1, 0, {"fade f1 b9 alpha12"}, none},
  };
  LoadRecords({At(2, 5, 5)});
  TObj& o = Obj[1];
  o.res.frame = 1;
  // Gives the sprite its b17; a fading sprite takes its brightness from fadeLevel instead and
  // shows b9 on this same cell.
  Map.SetLight(5, 5, 17);
  DDSetAlphaLevel(12);
  for (const Case& c : cases) {
    o.state = c.state;
    o.Alpha = c.alpha;
    o.fadeLevel = 9;
    g_answers.cellState = c.cellState;
    g_answers.pixelState = c.pixelState;
    EXPECT_EQ(Drawn(o), c.drawn) << "state " << c.state << " cell " << c.cellState << " pixel " << c.pixelState;
    EXPECT_EQ(Drawn(o, true), c.outline) << "state " << c.state << " cell " << c.cellState;
  }
}

TEST_F(ObjDrawing, AnObjectIsDrawnAtItsCellsScreenPosition) {
  gamedata::MapSpec desc;
  desc.Resize(kColumns, kRows);
  WriteMap(desc);
  // WriteMap sets the view back to (0, 0), so the view under test has to be set after it.
  Map.SetViewRect(WvRect{10, 20, 650, 500});
  Map.SetView(64, 32);
  LoadRecords({At(0, 6, 9), At(0, 6, 10)});
  const int h = static_cast<int>(Obj[1].res.image.handle);
  g_calls.clear();
  Obj[1].Draw();
  Obj[2].Draw();
  // Odd row 9: (64 * 6, 16 * 8); even row 10: (64 * 6 - 32, 16 * 9).
  EXPECT_EQ(g_calls[1], Draw("sprite", h, 64 * 6 - 64 + 10, 16 * 8 - 32 + 20, 0) + " b0");
  // A draw records the shadow before the sprite, so the two sprites are calls 1 and 3. Here x is
  // 384 - 32 - 64 + 10 = 298 and y is 144 - 32 + 20 = 132.
  EXPECT_EQ(g_calls[3], Draw("sprite", h, 64 * 6 - 32 - 64 + 10, 16 * 9 - 32 + 20, 0) + " b0");
}

TEST_F(ObjDrawing, TheMapDrawsObjectsInPaintersOrder) {
  // The records are out of drawing order on purpose: by row, then by column within row 10, the
  // slots come out as 4, 2, 3, 1.
  LoadRecords({At(0, 5, 12, "c"), At(0, 3, 10, "a"), At(0, 7, 11, "b"), At(0, 1, 10, "a0")});
  const MapDrawSteps saved = MapDrawStepTable();
  MapDrawStepTable() = MapDefaultDrawSteps();
  Map.ResetLights(20);
  g_calls.clear();
  Map.Draw();
  MapDrawStepTable() = saved;
  std::vector<std::string> order;
  for (const std::string& c : g_calls) {
    // Shadows are left out, and cutting at the '@' drops the handle, so what remains is position,
    // frame and brightness.
    if (c.rfind("sprite", 0) == 0) order.push_back(c.substr(c.find('@')));
  }
  std::vector<std::string> expected;
  for (int slot : {4, 2, 3, 1}) {
    int x, y;
    Map.CellToScreen(Obj[slot].MapX, Obj[slot].MapY, x, y);
    expected.push_back("@" + std::to_string(x) + "," + std::to_string(y) + " f0 b20");
  }
  EXPECT_EQ(order, expected);
}

TEST_F(ObjDrawing, LightSpreadsFromTheCellAndOnlyFromTakenSlots) {
  ObjRecord brazier = At(0, 8, 20, "brazier");
  brazier.Lum = 12;
  LoadRecords({brazier});
  Map.ResetLights(5);
  ObjSet.Light();
  EXPECT_EQ(Map.GetLight(8, 20), 12);
  int c = 8, r = 20;
  Map.Neighbour(c, r, 1);
  EXPECT_GT(Map.GetLight(c, r), 5);
  // Wipes the first lighting, so a freed slot that still gave light would show as more than 5.
  Map.ResetLights(5);
  ObjSet.Delete("brazier");
  ObjSet.Light();
  EXPECT_EQ(Map.GetLight(8, 20), 5);
}

}  // namespace
}  // namespace objtest
