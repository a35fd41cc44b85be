// The player's clicks during a jump: run mode is on (as after seating), so
// a click commands a run, which the jump takes at its next step, and a click
// on the figure's own cell a stand. Neither may leave the figure locked in
// the air, nor take the bits of the wall, door or character the jump looked
// at on its way.
#include <gtest/gtest.h>

#include <string>

#include "world/NpcFixture.h"

namespace {

using npctest::NpcTest;

class PlayerJumpTest : public NpcTest {
 protected:
  void SetUp() override {
    NpcTest::SetUp();
    saved_ = NpcActionCallTable();
    // The player's decisions are the test's: no AI.
    NpcActionCallTable().ai = [](int) {};
    WriteSprite("stand.mpc", npctest::Sprite(4, 8));
    WriteSprite("walk.mpc", npctest::Sprite(8, 8));
    WriteSprite("run.mpc", npctest::Sprite(8, 8));
    WriteSprite("jump.mpc", npctest::Sprite(8, 8));
    WriteRes("hero.ini", {{"Stand", {"stand.mpc", "", ""}},
                          {"Walk", {"walk.mpc", "", ""}},
                          {"Run", {"run.mpc", "", ""}},
                          {"Walk1", {"jump.mpc", "", ""}}});
    WriteRes("t.ini", {{"Stand", {"stand.mpc", "", ""}}});
  }
  void TearDown() override {
    NpcActionCallTable() = saved_;
    Player.runMode = 0;
    NpcTest::TearDown();
  }
  void Tick(TNpc& npc, int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock_.AdvanceMs(1);
      npc.Update();
    }
  }
  static void Click(int column, int row) {
    int x, y;
    Map.CellToScreen(column, row, x, y);
    WvMsg m{0, WvMsgCode::LButtonDown, x + 32, y + 16, 0};
    Player.OnInput(m);
  }
  NpcActionCalls saved_{};
};

TEST_F(PlayerJumpTest, ClicksDuringAJumpNeitherLockTheFigureNorClearWhatLiesBeside) {
  enum Beside { kWall, kDoor, kCharacter };
  for (const Beside beside : {kWall, kDoor, kCharacter}) {
    for (const bool run : {true, false}) {
      SCOPED_TRACE(std::string(beside == kWall ? "wall" : beside == kDoor ? "door" : "character") +
                   (run ? ", a run" : ", a stand"));
      gamedata::MapSpec desc = EmptyMapSpec(40, 120);
      int aheadC = 10, aheadR = 40;
      Map.StepDir(aheadC, aheadR, 6, 1);  // east, the jump's first cell
      if (beside == kWall) desc.At(aheadC, aheadR).flags = MapFlag::Wall;
      if (beside == kDoor) desc.At(aheadC, aheadR).flags = MapFlag::Obstacle;
      LoadMap(desc);
      Map.SetView(384, 480);
      if (beside == kCharacter) Place(5, aheadC, aheadR);
      const auto before = static_cast<std::uint8_t>(Map.GetFlags(aheadC, aheadR));
      const int beforeNpc = Map.GetNpc(aheadC, aheadR);

      TNpc& me = LoadRecord(100, gamedata::IniText().Section("INIT").Key("NpcIni", "hero.ini").Key("Kind", 2).Text());
      me.LoadDataRes();
      me.SetPos(10, 40);
      Player.slot = 100;
      Player.followed = 100;
      Player.runMode = 1;
      Player.Fight = 1;
      Player.spectator = 0;
      me.Thew = me.ThewMax = 100;

      // The jump art toward a cell four east, with the dodge.
      Player.Jump(14, 40, 1);
      me.m_ProcessAI = 1;
      Tick(me, 3);
      ASSERT_EQ(me.m_Doing, NpcAction::Jump);
      ASSERT_EQ(me.m_Jumped, 1);
      if (run) Click(10, 46);
      else Click(10, 40);
      ASSERT_EQ(me.command, NpcAction::Run);
      Tick(me, 12);
      EXPECT_NE(me.m_Doing, NpcAction::Jump);
      EXPECT_EQ(me.m_Jumped, 0);
      EXPECT_EQ(me.m_Dodge, 0);
      EXPECT_GT(me.MoveSpeed, 0);
      EXPECT_EQ(static_cast<std::uint8_t>(Map.GetFlags(aheadC, aheadR)), before);
      EXPECT_EQ(Map.GetNpc(aheadC, aheadR), beforeNpc);

      // The figure is free: a walk is taken at its next decision point (the
      // stand's next frame, 50 updates at most) and moves it.
      Player.runMode = 0;
      Tick(me, 100);
      const int row = me.MapY;
      Click(10, 52);
      for (int i = 0; i < 60 && me.m_Doing != NpcAction::Walk; ++i) Tick(me);
      EXPECT_EQ(me.m_Doing, NpcAction::Walk);
      Tick(me, 40);
      EXPECT_GT(me.MapY, row);
      npctest::EmptyTable();
    }
  }
}

}  // namespace
