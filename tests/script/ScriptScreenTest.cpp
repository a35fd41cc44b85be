// Screen and dialogue commands on a small map: fades and light levels, the
// view, MoveScreen's steps, Say and Talk with the dialogue panel.
#include <string>
#include <vector>

#include "engine/DInput.h"
#include "engine/Message.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "script/ScriptFixture.h"
#include "world/Game.h"
#include "world/Map.h"

namespace scripttest {
namespace {

// Drives the commands for light levels, the view and the dialogue, many of which take several
// frames, and counts those frames. Scripts change the globals Game, Map, Talk and MessageQueue,
// which the tests read back between calls to Frames. An open dialogue keeps its script waiting, so
// the tests hand input messages straight to Talk to close it. The light levels and the queue are
// put back on both sides of a test.
class ScreenTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    gamedata::MapSpec mapDesc;
    mapDesc.Resize(40, 80);
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(mapDesc)), 1);
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    // The view starts away from the map's corner, so a scroll shows as a change from 640, 320.
    Map.SetView(640, 320);
    Game.FadeLum = 31;
    Game.MainLum = 31;
    MessageQueue.Clear();
  }
  void TearDown() override {
    Game.FadeLum = 31;
    Game.MainLum = 31;
    MessageQueue.Clear();
    ScriptTest::TearDown();
  }
};

TEST_F(ScreenTest, LightLevelsTakeZeroToThirtyOne) {
  struct Case {
    const char* script;
    int fade, main;
  } cases[] = {
      {"SetFadeLum(12); SetMainLum(7);", 12, 7}, {"SetFadeLum(32); SetMainLum(-1);", 31, 31},
      {"SetFadeLum; SetMainLum();", 0, 0},       {"SetFadeLum(31); SetMainLum(0);", 31, 0},
      {"SetFadeLum(99999999999);", 31, 31},
  };
  for (const Case& c : cases) {
    // A level outside the range is ignored, not held to it: starting from 31, SetMainLum(-1)
    // leaves 31 where holding would give 0. A missing number counts as 0.
    Game.FadeLum = Game.MainLum = 31;
    RunText(c.script);
    EXPECT_EQ(Game.FadeLum, c.fade) << c.script;
    EXPECT_EQ(Game.MainLum, c.main) << c.script;
  }
}

TEST_F(ScreenTest, FadesStepOneLevelAFrameAndNoticeTheirEndAFrameLater) {
  ASSERT_EQ(Start("FadeOut; $out = 1; FadeIn; $in = 1;"), 1);
  std::vector<int> levels;
  // From 31 the fade needs 31 frames, showing 30 down to 0; one more frame finds it finished.
  for (int frame = 0; frame < 32; ++frame) {
    Frames(1);
    levels.push_back(Game.FadeLum);
  }
  EXPECT_EQ(levels.front(), 30);
  EXPECT_EQ(levels.back(), 0);
  EXPECT_EQ(Script.State, ScriptState::Running) << "the 32nd frame noticed the end";
  EXPECT_EQ(VarOnDisk("out"), "");
  Frames(1);  // the next statements, and the fade in's first step
  EXPECT_EQ(VarOnDisk("out"), "1");
  EXPECT_EQ(Game.FadeLum, 1);
  // The fade in already stands at 1, so 30 of these frames bring it to 31 and the last one notices
  // the end.
  Frames(31);
  EXPECT_EQ(Game.FadeLum, 31);
  EXPECT_EQ(Script.State, ScriptState::Running);
  Frames(1);
  EXPECT_EQ(VarOnDisk("in"), "1");
}

TEST_F(ScreenTest, MoveScreenTakesCountPlusOneSteps) {
  struct Case {
    const char* script;
    int direction, steps;
    // A move takes its steps and two frames more: MoveScreen(5, 3) makes 4 steps and ends in 6. A
    // count below 0 acts as 0. Without a count there is no move and no wait, while direction 9
    // moves nothing but still waits through its 3 steps.
    int frames;  // until the script has ended
  } cases[] = {{"MoveScreen(2, 0);", 2, 1, 3}, {"MoveScreen(5, 3);", 5, 4, 6}, {"MoveScreen(2, -5);", 2, 1, 3},
               {"MoveScreen(2);", 2, 0, 1},    {"MoveScreen(9, 2);", 9, 0, 5}};
  for (const Case& c : cases) {
    Map.SetView(640, 320);
    // The expected origin is made by scrolling the same number of single steps, so edges of the
    // map act on both alike.
    for (int i = 0; i < c.steps; ++i) Map.ScrollView(c.direction, 1);
    const int x = Map.OriginX(), y = Map.OriginY();
    // This checks the table itself: a row with steps has to move the view, or the comparison below
    // would pass even if the command did nothing.
    EXPECT_EQ(c.steps == 0, x == 640 && y == 320) << c.script;
    Map.SetView(640, 320);
    ResetInterpreter();
    EXPECT_EQ(RunText(std::string(c.script) + " $done = 1;", 20), c.frames) << c.script;
    EXPECT_EQ(Map.OriginX(), x) << c.script;
    EXPECT_EQ(Map.OriginY(), y) << c.script;
  }
}

TEST_F(ScreenTest, SetMapPosPutsTheViewAtTheCell) {
  int x = 0, y = 0;
  Map.CellToWorld(9, 31, x, y);
  Map.SetView(x, y);
  const int ex = Map.OriginX(), ey = Map.OriginY();
  // The view is moved away first, so only the command can bring it back. The cell lands at the
  // view's origin, not at its middle.
  Map.SetView(0, 0);
  RunText("SetMapPos(9, 31);");
  EXPECT_EQ(Map.OriginX(), ex);
  EXPECT_EQ(Map.OriginY(), ey);
  // Without its row nothing moves.
  RunText("SetMapPos(1);");
  EXPECT_EQ(Map.OriginX(), ex);
}

TEST_F(ScreenTest, SayWaitsUntilAKeyAClickOrAMoveClosesTheDialogue) {
  const WvMsg closers[] = {{0, WvMsgCode::LButtonDown, 300, 400, 0},
                           {0, WvMsgCode::RButtonDown, 1, 1, 0},
                           {0, WvMsgCode::KeyDown, DIKey::Space, 0, 0},
                           {0, WvMsgCode::KeyDown, DIKey::Escape, 0, 0},
                           {0, WvMsgCode::MouseMove, 3, 4, 0}};
  for (const WvMsg& closer : closers) {
    ResetInterpreter();
    ASSERT_EQ(Start("Say(\"\xC4\xE3\xBA\xC3\"); $r = 1;"), 1);
    Frames(5);
    EXPECT_EQ(Script.State, ScriptState::Waiting);
    EXPECT_EQ(Talk.Closed, 0);
    EXPECT_STREQ(Talk.PageText, "\xC4\xE3\xBA\xC3");
    // Releases and rests leave it open.
    for (const std::int32_t code : {WvMsgCode::KeyUp, WvMsgCode::LButtonUp, WvMsgCode::MouseRest}) {
      WvMsg other{0, code, 1, 1, 0};
      Talk.HandleMessage(other);
    }
    EXPECT_EQ(Talk.Closed, 0);
    // HandleMessage can change the message it is given, so it gets a copy, whose code is then
    // compared with the original.
    WvMsg m = closer;
    Talk.HandleMessage(m);
    EXPECT_EQ(m.code, closer.code) << "never consumed";
    EXPECT_EQ(Talk.Closed, 1);
    // Closing the panel does not run the script at once: one frame ends the wait and the next runs
    // the assignment.
    Frames(1);
    EXPECT_EQ(Script.State, ScriptState::Running);
    Frames(1);
    EXPECT_EQ(VarOnDisk("r"), "1");
  }
}

TEST_F(ScreenTest, TalkShowsThePagesOfItsSection) {
  // The map is "t.map": its script folder is "\Script\Map\t".
  dir_.Write("Net/Maps/t/t.map", gamedata::WriteMapFile(EmptySpec()));
  ASSERT_EQ(Map.Load("t.map"), 1);
  dir_.Write("Script/Map/t/Talk.txt", gamedata::IniText()
                                          .Section("elder")
                                          .Key("1", "page one")
                                          .Key("2", "page two")
                                          .Section("none")
                                          .Text());
  // The limit of three frames is used up because the script is still waiting for a click.
  ASSERT_EQ(RunText("Talk(\"elder\"); $r = 1;", 3), 3);
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  EXPECT_STREQ(Talk.PageText, "page one");
  WvMsg click{0, WvMsgCode::LButtonDown, 0, 0, 0};
  Talk.HandleMessage(click);
  EXPECT_STREQ(Talk.PageText, "page two");
  EXPECT_EQ(Talk.Closed, 0);
  Frames(1);
  Talk.HandleMessage(click);
  EXPECT_EQ(Talk.Closed, 1);
  Frames(2);
  EXPECT_EQ(VarOnDisk("r"), "1");
  // A section without pages, or no file, shows nothing and waits for nothing.
  ResetInterpreter();
  // The script ends after 5 frames without a click, before the limit of 9.
  EXPECT_EQ(RunText("Talk(\"none\"); Talk(\"missing\"); $s = 1;", 9), 5);
  EXPECT_EQ(VarOnDisk("s"), "1");
}

TEST_F(ScreenTest, UpdateStatePostsStateChanged) {
  RunText("UpdateState; ShowMessage(\"x\"); ClearMessage;");
  WvMsg m;
  ASSERT_EQ(MessageQueue.Get(m), 1);
  EXPECT_EQ(m.code, WvMsgCode::StateChanged);
  // The empty queue shows that ShowMessage and ClearMessage post nothing of their own.
  EXPECT_EQ(MessageQueue.Get(m), 0);
}

}  // namespace
}  // namespace scripttest
