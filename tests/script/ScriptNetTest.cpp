// The one command that tells the network, and the return to the title.
#include <string>
#include <vector>

#include "net/NetPlayerSet.h"
#include "script/ScriptFixture.h"
#include "shell/Screen.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace scripttest {
namespace {

std::vector<int> g_entered;

class NetTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(EmptySpec())), 1);
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    savedSteps_ = ScreenStepTable();
    g_entered.clear();
    ScreenSteps& steps = ScreenStepTable();
    steps.enter[ScreenId::Title] = [] { g_entered.push_back(ScreenId::Title); };
    steps.refreshTimer = [](bool) {};
    TNpc& me = Npc[NpcSlots::kFirstNet];
    me.Init(NpcSlots::kFirstNet);
    me.Kind = NpcKind::Player;
    me.MapX = 10;
    me.MapY = 20;
    Player.slot = NpcSlots::kFirstNet;
  }
  void TearDown() override {
    ScreenStepTable() = savedSteps_;
    Npc[NpcSlots::kFirstNet].FreeDataRes();
    Npc[NpcSlots::kFirstNet].index = 0;
    Player.slot = 0;
    ScriptTest::TearDown();
  }
  ScreenSteps savedSteps_{};
};

TEST_F(NetTest, SetPlayerPosSendsTheCellsOfTheStatement) {
  // The cell is taken: the search may place the character elsewhere, but the
  // message names the statement's cell.
  RunText("SetPlayerPos(12, 30);");
  EXPECT_EQ(NetCalls(), (std::vector<NetCall>{{"SendTransfer", {12, 30}}}));
  NetCalls().clear();
  RunText("SetPlayerPos(5);");
  EXPECT_TRUE(NetCalls().empty()) << "nothing sent for a missing row";
  // A cell off the map: the search places the character on the map, and
  // the message names the statement's cell.
  RunText("SetPlayerPos(-1, 3);");
  EXPECT_EQ(NetCalls(), (std::vector<NetCall>{{"SendTransfer", {-1, 3}}}));
  const TNpc& me = Npc[NpcSlots::kFirstNet];
  EXPECT_TRUE(Map.InMap(me.MapX, me.MapY));
  EXPECT_EQ(Map.GetNpc(me.MapX, me.MapY), NpcSlots::kFirstNet);
}

TEST_F(NetTest, WalksAndStatsSendNothing) {
  RunText(
      "PlayerGotoEx(11, 21); AddLife(10); AddLifeMax(5); AddMoney(3); AddExp(1); SetPlayerDir(2); "
      "EnableFight; DisableFight; SetPlayerScn; FullLife;");
  EXPECT_TRUE(NetCalls().empty());
}

TEST_F(NetTest, ReturnToTitleLeavesTheSessionAndEndsTheScript) {
  NetPlayerSet.SetJoined(true);
  ASSERT_TRUE(NetPlayerSet.IsJoined());
  // A dialogue left open (by the chat, a panel) closes with the session.
  Talk.ShowText("open");
  ASSERT_EQ(Start("ReturnToTitle; $after = 1;"), 1);
  Frames(1);
  EXPECT_EQ(Script.State, ScriptState::Idle);
  EXPECT_EQ(Talk.Closed, 1);
  EXPECT_FALSE(NetPlayerSet.IsJoined());
  EXPECT_EQ(ScreenState, ScreenId::Title);
  EXPECT_EQ(g_entered, std::vector<int>{ScreenId::Title});
  Frames(2);
  EXPECT_EQ(VarOnDisk("after"), "") << "nothing after the return runs";
}

}  // namespace
}  // namespace scripttest
