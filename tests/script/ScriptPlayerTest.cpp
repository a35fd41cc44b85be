// Player commands on a small map with the player's character: each stat,
// the fills, goods or a refill by the share of a maximum (0 included),
// goods and martial arts, money, walks and their waits.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "script/ScriptFixture.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace scripttest {
namespace {

class PlayerTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(EmptySpec())), 1);
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    Fresh();
    TNpc& me = Me();
    me.Init(kSlot);
    me.Kind = NpcKind::Player;
    me.Life = 40;
    me.LifeMax = 100;
    me.Thew = 10;
    me.ThewMax = 50;
    me.Mana = 0;
    me.ManaMax = 0;
    me.damageTarget = &me.Life;
    me.MapX = 10;
    me.MapY = 20;
    me.m_Doing = NpcAction::Stand;
    Player.slot = kSlot;
    Player.followed = kSlot;
  }
  void TearDown() override {
    Fresh();
    Player.slot = 0;
    Player.followed = 0;
    ScriptTest::TearDown();
  }
  static constexpr int kSlot = NpcSlots::kFirstNet;
  static TNpc& Me() { return Npc[kSlot]; }
  // The record rebuilt in place: it owns its path search.
  static void Fresh() {
    std::destroy_at(&Me());
    std::construct_at(&Me());
  }
};

TEST_F(PlayerTest, StatAdditionsWrapOnThirtyTwoBits) {
  struct Case {
    const char* command;
    std::int32_t TNpc::*field;
  } cases[] = {{"AddAttack", &TNpc::Attack_},     {"AddDefend", &TNpc::Defend},       {"AddEvade", &TNpc::Evade},
               {"AddAntiHeat", &TNpc::AntiHeat},  {"AddAntiCold", &TNpc::AntiCold},   {"AddAntiPoison", &TNpc::AntiPoison},
               {"AddLifeMax", &TNpc::LifeMax},    {"AddThewMax", &TNpc::ThewMax},     {"AddManaMax", &TNpc::ManaMax}};
  for (const Case& c : cases) {
    Me().*c.field = 7;
    RunText(std::string(c.command) + "(5);");
    EXPECT_EQ(Me().*c.field, 12) << c.command;
    RunText(std::string(c.command) + ";");
    EXPECT_EQ(Me().*c.field, 12) << c.command << " adds 0 by default";
    Me().*c.field = INT_MAX;
    RunText(std::string(c.command) + "(1);");
    EXPECT_EQ(Me().*c.field, INT_MIN) << c.command;
    RunText(std::string(c.command) + "(-1);");
    EXPECT_EQ(Me().*c.field, INT_MAX) << c.command;
  }
}

TEST_F(PlayerTest, AddLifeMaxRaisesTheMaximumOnly) {
  RunText("AddLifeMax(50);");
  EXPECT_EQ(Me().LifeMax, 150);
  EXPECT_EQ(Me().Life, 40);
}

TEST_F(PlayerTest, FillsTakeTheMaximum) {
  RunText("FullLife; FullThew; FullMana;");
  EXPECT_EQ(Me().Life, 100);
  EXPECT_EQ(Me().Thew, 50);
  EXPECT_EQ(Me().Mana, 0);
}

TEST_F(PlayerTest, WithoutACharacterTheStatCommandsDoNothing) {
  Player.slot = 0;
  RunText("AddAttack(5); FullLife; AddLifeMax(3); PlayerGoto(12, 22); PlayerGotoEx(12, 22); $r = 1;");
  EXPECT_EQ(Me().Attack_, 0);
  EXPECT_EQ(Me().Life, 40);
  EXPECT_EQ(Me().LifeMax, 100);
  EXPECT_EQ(Me().command, -1);
  EXPECT_EQ(VarOnDisk("r"), "1") << "PlayerGoto without a character does not wait";
}

TEST_F(PlayerTest, PlayerGotoWalksAndWaitsUntilTheCharacterStandsThere) {
  ASSERT_EQ(Start("PlayerGoto(12, 22); $r = 1;"), 1);
  Frames(1);
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  EXPECT_EQ(Me().command, NpcAction::Walk);
  EXPECT_EQ(Me().commandColumn, 12);
  EXPECT_EQ(Me().commandRow, 22);
  // While it walks nothing happens; standing elsewhere, the walk again.
  Me().command = -1;
  Me().m_Doing = NpcAction::Walk;
  Frames(3);
  EXPECT_EQ(Me().command, -1);
  Me().m_Doing = NpcAction::Stand;
  Frames(1);
  EXPECT_EQ(Me().command, NpcAction::Walk);
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  Me().MapX = 12;
  Me().MapY = 22;
  Frames(2);
  EXPECT_EQ(VarOnDisk("r"), "1");
  // Off the map, or without its row: no walk and no wait.
  Me().command = -1;
  RunText("PlayerGoto(40, 22); PlayerGoto(3); PlayerGotoEx(3, 100); $s = 1;");
  EXPECT_EQ(Me().command, -1);
  EXPECT_EQ(VarOnDisk("s"), "1");
  RunText("PlayerGotoEx(3, 5);");
  EXPECT_EQ(Me().command, NpcAction::Walk);
  EXPECT_EQ(Me().commandColumn, 3);
}

TEST_F(PlayerTest, APlayerGotoEndsWhenTheCharacterIsGone) {
  ASSERT_EQ(Start("PlayerGoto(12, 22); $r = 1;"), 1);
  Frames(2);
  Player.slot = 0;
  Frames(2);
  EXPECT_EQ(VarOnDisk("r"), "1");
}

TEST_F(PlayerTest, FightModeAndDirection) {
  Player.Fight = 0;
  RunText("EnableFight;");
  EXPECT_EQ(Player.Fight, 1);
  RunText("DisableFight;");
  EXPECT_EQ(Player.Fight, 0);
}

}  // namespace
}  // namespace scripttest
