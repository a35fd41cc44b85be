#include <gtest/gtest.h>

#include <cstring>

#include "world/CombatFixture.h"
#include "world/NpcFixture.h"

namespace {

class NpcAITest : public CombatTest {
 protected:
  // The cell n diagonal steps from (column, row) in a direction.
  static void Away(int column, int row, int direction, int n, int& outColumn, int& outRow) {
    outColumn = column;
    outRow = row;
    Map.StepDir(outColumn, outRow, direction, n);
  }
  // The nearest cell at exactly distance d whose direction from (column,
  // row) is the given one.
  static void CellAt(int column, int row, int direction, int d, int& outColumn, int& outRow) {
    for (int radius = 0; radius < 30; ++radius) {
      for (int r = row - radius; r <= row + radius; ++r) {
        for (int c = column - radius; c <= column + radius; ++c) {
          if (!Map.InMap(c, r) || (c == column && r == row)) continue;
          if (Map.GetDistance(column, row, c, r) == d && Map.GetDir(column, row, c, r) == direction) {
            outColumn = c;
            outRow = r;
            return;
          }
        }
      }
    }
    FAIL() << "no cell at " << d << " in direction " << direction;
  }
  // The diagonal neighbour down-right: distance 1.
  static void Next(int column, int row, int& outColumn, int& outRow) { Away(column, row, 7, 1, outColumn, outRow); }
};

TEST_F(NpcAITest, AFighterDropsApproachesOrAttacksItsTargetByDistance) {
  struct Case {
    int distance;
    int command;  // -1 none
    int targetAfter;
  };
  const Case cases[] = {{10, -1, 0}, {9, NpcAction::Walk, 5}, {2, NpcAction::Walk, 5}, {1, NpcAction::Attack, 5}};
  for (const Case& c : cases) {
    SetUp();
    TNpc& a = Place(1, 10, 30, NpcKind::Fighter, 1);
    int column, row;
    Away(10, 30, 7, c.distance, column, row);
    ASSERT_EQ(Map.GetDistance(10, 30, column, row), c.distance);
    Place(5, column, row, NpcKind::Fighter, 0);
    a.StandSpeed = 1000000;  // no patrol leg
    a.PeopleIdx = 5;
    NpcAI.Process(1);
    EXPECT_EQ(a.command, c.command) << c.distance;
    EXPECT_EQ(a.PeopleIdx, c.targetAfter) << c.distance;
    if (c.command >= 0) {
      EXPECT_EQ(a.commandColumn, column);
      EXPECT_EQ(a.commandRow, row);
    }
  }
}

TEST_F(NpcAITest, TheEnemySearchSeesAheadAndNearAndNeverNetworkPlayers) {
  struct Case {
    const char* what;
    int direction;  // of the candidate from the searcher, who faces down (0)
    int distance;
    bool wall;
    int candidateSlot;
    bool found;
  };
  const Case cases[] = {
      {"behind at 3", 4, 3, false, 5, true},
      {"behind at 4", 4, 4, false, 5, false},
      {"behind at 5", 4, 5, false, 5, false},
      {"beside at 3", 2, 3, false, 5, true},
      {"beside at 4", 2, 4, false, 5, false},
      {"ahead at 5", 0, 5, false, 5, true},
      {"ahead at the vision radius", 0, 10, false, 5, true},
      {"ahead past the vision radius", 0, 11, false, 5, false},
      {"ahead beside at 5", 7, 5, false, 5, true},
      {"ahead through a wall", 0, 5, true, 5, false},
      {"a network player ahead", 0, 2, false, 103, false},
  };
  for (const Case& c : cases) {
    SetUp();
    TNpc& a = Place(1, 20, 40, NpcKind::Fighter, 1);
    a.Dir = 0;
    a.StandSpeed = 1000000;
    int column = 0, row = 0;
    CellAt(20, 40, c.direction, c.distance, column, row);
    ASSERT_EQ(Map.GetDistance(20, 40, column, row), c.distance) << c.what;
    Place(c.candidateSlot, column, row, NpcKind::Fighter, 0);
    if (c.wall) {
      // A wall line across the way.
      for (int wc = 0; wc < Map.Columns(); ++wc) Map.SetBarrier(wc, 44, MapFlag::Wall);
      ASSERT_GT(row, 45) << c.what;
    }
    NpcAI.Process(1);
    EXPECT_EQ(a.PeopleIdx, c.found ? c.candidateSlot : 0) << c.what;
    // A target found is acted on at the next decision point.
    EXPECT_EQ(a.command, -1) << c.what;
  }
}

TEST_F(NpcAITest, TheSearchTakesTheFirstQualifyingSlotAndSkipsFriendsAndTheDying) {
  TNpc& a = Place(1, 20, 40, NpcKind::Fighter, 1);
  a.StandSpeed = 1000000;
  Place(2, 21, 40, NpcKind::Fighter, 1);      // same side
  Place(3, 19, 40, NpcKind::Ordinary, 0);     // ordinary: never an enemy
  Place(4, 20, 41, NpcKind::Neutral, 0);      // neutral: never an enemy
  Place(6, 20, 39, NpcKind::Fighter, 0).Death();
  Place(8, 20, 42, NpcKind::Fighter, 0);
  Place(7, 20, 38, NpcKind::Fighter, 0);
  NpcAI.Process(1);
  EXPECT_EQ(a.PeopleIdx, 7);
}

TEST_F(NpcAITest, TargetsOutOfRangeOrFreedAreDropped) {
  const int targets[] = {500, -3, 108, 9};  // 9 is a free slot
  for (int target : targets) {
    SetUp();
    TNpc& a = Place(1, 20, 40, NpcKind::Ordinary, 1);
    a.StandSpeed = 1000000;
    a.PeopleIdx = target;
    NpcAI.Process(1);
    EXPECT_EQ(a.PeopleIdx, 0) << target;
    EXPECT_EQ(a.command, -1) << target;
  }
}

TEST_F(NpcAITest, PatrolLegsByChanceAndTheirPointWrap) {
  TNpc& a = Place(1, 20, 40, NpcKind::Ordinary, 1);
  a.StandSpeed = 0;  // a leg at every decision point
  a.Action = 1;
  a.FixedPos[0][0] = 22;
  a.FixedPos[0][1] = 44;
  a.FixedPos[1][0] = 18;
  a.FixedPos[1][1] = 36;
  NpcAI.Process(1);
  EXPECT_EQ(a.command, NpcAction::Walk);
  EXPECT_EQ(a.commandColumn, 22);
  EXPECT_EQ(a.CurrPos, 1);
  a.command = -1;
  NpcAI.Process(1);
  EXPECT_EQ(a.commandColumn, 18);
  EXPECT_EQ(a.CurrPos, 0);  // the third point's column is 0: back to the first

  a.CurrPos = 40;  // from a damaged record: counts as 0
  a.command = -1;
  NpcAI.Process(1);
  EXPECT_EQ(a.commandColumn, 22);
  EXPECT_EQ(a.CurrPos, 1);

  // Action 0 does not walk, but the point still advances.
  a.Action = 0;
  a.command = -1;
  NpcAI.Process(1);
  EXPECT_EQ(a.command, -1);
  EXPECT_EQ(a.CurrPos, 0);

  // The character whose script runs does not patrol.
  a.Action = 1;
  Script.SetNpc(1);
  NpcAI.Process(1);
  EXPECT_EQ(a.command, -1);
  EXPECT_EQ(a.CurrPos, 0);
}

TEST_F(NpcAITest, DisabledAIDecidesNothing) {
  TNpc& a = Place(1, 20, 40, NpcKind::Fighter, 1);
  Place(2, 21, 40, NpcKind::Fighter, 0);
  a.StandSpeed = 0;
  a.Action = 1;
  a.FixedPos[0][0] = 22;
  a.FixedPos[0][1] = 44;
  NpcAI.enabled = 0;
  NpcAI.Process(1);
  EXPECT_EQ(a.PeopleIdx, 0);
  EXPECT_EQ(a.command, -1);
  EXPECT_EQ(a.CurrPos, 0);
}

TEST_F(NpcAITest, FollowersAndSummonsWorkTowardTheLocalPlayer) {
  TNpc& follower = Place(1, 20, 40, NpcKind::Follower, 0);
  TNpc& summon = Place(2, 30, 60, NpcKind::Summoned, 0);
  summon.Life = 5;
  // Without a local player's character they do nothing toward it.
  NpcAI.Process(1);
  NpcAI.Process(2);
  EXPECT_EQ(follower.command, -1);
  EXPECT_EQ(summon.command, -1);
  EXPECT_EQ(summon.Life, 4);

  PlaceLocalPlayer(100, 20, 44);
  NpcAI.Process(1);
  EXPECT_EQ(follower.command, NpcAction::Walk);
  EXPECT_EQ(follower.commandColumn, 20);
  EXPECT_EQ(follower.commandRow, 44);
  NpcAI.Process(2);
  EXPECT_EQ(summon.command, NpcAction::Walk);
  EXPECT_EQ(summon.Life, 3);

  // A summon loses a life each decision point and dies below 0: from 1 it
  // lives on at 0, from 0 it dies.
  summon.Life = 1;
  NpcAI.Process(2);
  EXPECT_EQ(summon.Life, 0);
  EXPECT_NE(summon.m_Doing, NpcAction::Death);
  NpcAI.Process(2);
  EXPECT_EQ(summon.m_Doing, NpcAction::Death);
}

TEST_F(NpcAITest, ASummonWithoutATargetTurnsToThePlayerNearAndWalksToItFromThree) {
  struct Case {
    int distance;
    int command;
  };
  for (const Case& c : {Case{2, -1}, Case{3, NpcAction::Walk}}) {
    SetUp();
    PlaceLocalPlayer(100, 20, 40);
    int column, row;
    Away(20, 40, 7, c.distance, column, row);
    ASSERT_EQ(Map.GetDistance(20, 40, column, row), c.distance);
    TNpc& summon = Place(2, column, row, NpcKind::Summoned, 0);
    summon.Life = 50;
    NpcAI.Process(2);
    EXPECT_EQ(summon.command, c.command) << c.distance;
    EXPECT_EQ(summon.PeopleIdx, 0) << c.distance;
  }
}

TEST_F(NpcAITest, TheLocalPlayerApproachesAttacksAndSendsTheAttack) {
  TNpc& me = PlaceLocalPlayer(100, 20, 40);
  int column, row;
  Next(20, 40, column, row);
  TNpc& wolf = Place(3, column, row, NpcKind::Fighter, 1);
  ASSERT_EQ(Map.GetDistance(20, 40, column, row), 1);
  me.PeopleIdx = 3;
  NpcAI.Process(100);
  EXPECT_EQ(me.command, NpcAction::Attack);
  EXPECT_EQ(me.commandColumn, wolf.MapX);
  ASSERT_EQ(Calls("SendAttack"), 1);
  EXPECT_EQ(LastNetCall(), (NetCall{"SendAttack", {20, 40, column, row}}));
}

TEST_F(NpcAITest, TalkingToAFriendRunsItsScriptOnce) {
  TNpc& me = PlaceLocalPlayer(100, 20, 40);
  int column, row;
  Next(20, 40, column, row);
  TNpc& villager = Place(3, column, row, NpcKind::Ordinary, 0);
  std::strcpy(villager.ScriptFile, "hello.txt");
  villager.m_Doing = NpcAction::Walk;
  me.PeopleIdx = 3;
  Player.hoveredNpc = 3;
  NpcAI.Process(100);
  EXPECT_EQ(me.PeopleIdx, 0);
  EXPECT_EQ(Player.hoveredNpc, 0);
  EXPECT_EQ(villager.command, NpcAction::Stand);
  EXPECT_EQ(me.command, NpcAction::Stand);
}

// The one spoken to is commanded to stand and turns to the speaker; a
// step under way it walks to its end, and stands at its next decision
// point on the cell it stepped to.
TEST_F(NpcAITest, AFriendSpokenToStandsAtItsNextDecisionPoint) {
  TNpc& me = PlaceLocalPlayer(100, 20, 40);
  int column, row;
  Next(20, 40, column, row);
  dir_.Write("\\mpc\\character\\stand.mpc", npctest::Sprite(4, 8));
  dir_.Write("\\mpc\\character\\walk.mpc", npctest::Sprite(8, 8));
  dir_.Write("\\ini\\npcres\\v.ini", "[Stand]\r\nImage=stand.mpc\r\n[Walk]\r\nImage=walk.mpc\r\n");
  TNpc& villager = Place(3, column, row, NpcKind::Ordinary, 0);
  std::strcpy(villager.NpcIni, "v.ini");
  std::strcpy(villager.ScriptFile, "hello.txt");
  villager.LoadDataRes();
  // It sets off east and is a few pixels into its first step.
  villager.SetCommand(NpcAction::Walk, column + 4, row);
  villager.m_ProcessAI = 1;
  villager.Update();
  villager.Update();
  ASSERT_EQ(villager.m_Doing, NpcAction::Walk);
  ASSERT_NE(villager.m_OfsX, 0);
  const int startColumn = villager.MapX, startRow = villager.MapY;
  const int reservedColumn = villager.m_SucX, reservedRow = villager.m_SucY;
  ASSERT_NE(std::make_pair(reservedColumn, reservedRow), std::make_pair(startColumn, startRow));
  ASSERT_EQ(Map.GetDistance(me.MapX, me.MapY, villager.MapX, villager.MapY), 1);
  me.PeopleIdx = 3;
  NpcAI.Process(100);
  // The player's character stands and faces it.
  EXPECT_EQ(me.command, NpcAction::Stand);
  EXPECT_EQ(me.Dir, Map.GetDir(me.MapX, me.MapY, villager.MapX, villager.MapY));
  // The villager is told to stand and faces the speaker, but its step goes on.
  EXPECT_EQ(villager.command, NpcAction::Stand);
  EXPECT_EQ(villager.Dir, Map.GetDir(villager.MapX, villager.MapY, me.MapX, me.MapY));
  EXPECT_EQ(villager.m_Doing, NpcAction::Walk);
  EXPECT_NE(villager.m_OfsX, 0);
  int updates = 0;
  while (villager.m_Doing == NpcAction::Walk && updates < 200) {
    villager.Update();
    ++updates;
  }
  EXPECT_EQ(villager.m_Doing, NpcAction::Stand);
  EXPECT_EQ(villager.command, -1);
  EXPECT_EQ(villager.m_OfsX, 0);
  EXPECT_EQ(villager.m_OfsY, 0);
  EXPECT_EQ(std::make_pair(villager.MapX, villager.MapY), std::make_pair(reservedColumn, reservedRow))
      << "it stands where its step led, no further";
  EXPECT_EQ(std::make_pair(villager.m_SucX, villager.m_SucY), std::make_pair(villager.MapX, villager.MapY));
  EXPECT_EQ(Map.GetNpc(villager.MapX, villager.MapY), 3);
  EXPECT_EQ(Map.GetFlags(startColumn, startRow), 0) << "the cell it left holds no mark";
}

TEST_F(NpcAITest, TheRadiusOfTheOneSpokenToDecidesWhetherTheSpeakerApproaches) {
  struct Case {
    const char* what;
    bool localPlayer;
    int speakerRadius, listenerRadius;
    int distance;
    int command;  // of the speaker
  };
  const Case cases[] = {
      {"player within the listener's radius", true, 1, 3, 3, NpcAction::Stand},
      {"player beyond the listener's radius", true, 3, 1, 3, NpcAction::Walk},
      {"character within the listener's radius", false, 1, 3, 3, NpcAction::Stand},
      {"character beyond the listener's radius", false, 3, 1, 3, NpcAction::Walk},
  };
  for (const Case& c : cases) {
    SetUp();
    Player.runMode = 0;
    TNpc& a = c.localPlayer ? PlaceLocalPlayer(100, 20, 40) : Place(1, 20, 40, NpcKind::Ordinary, 0);
    a.StandSpeed = 1000000;
    a.DialogRadius = c.speakerRadius;
    // A walking speaker shows the stand it is given within the radius.
    if (!c.localPlayer) a.m_Doing = NpcAction::Walk;
    int column, row;
    Away(20, 40, 7, c.distance, column, row);
    ASSERT_EQ(Map.GetDistance(20, 40, column, row), c.distance);
    TNpc& listener = Place(3, column, row, NpcKind::Ordinary, 0);
    listener.DialogRadius = c.listenerRadius;
    listener.StandSpeed = 1000000;
    a.PeopleIdx = 3;
    NpcAI.Process(a.index);
    EXPECT_EQ(a.command, c.command) << c.what;
    if (c.command == NpcAction::Walk) {
      EXPECT_EQ(a.commandColumn, column) << c.what;
      EXPECT_EQ(a.commandRow, row) << c.what;
      EXPECT_EQ(a.PeopleIdx, 3) << c.what;
    }
  }
}

TEST_F(NpcAITest, TrapsHitAtEveryDecisionPointAndTileScriptsRunOnce) {
  TNpc& me = PlaceLocalPlayer(100, 20, 40);
  Obj[4].index = 4;
  Obj[4].Kind = ObjKind::Trap;
  Obj[4].Type = 1;
  Obj[4].Damage = 7;
  Obj[4].MapX = 20;
  Obj[4].MapY = 40;
  Map.PlaceObject(20, 40, 4);
  NpcAI.Process(100);
  NpcAI.Process(100);
  EXPECT_EQ(me.Life, 86);
  Obj[4].Type = 2;
  NpcAI.Process(100);
  EXPECT_EQ(me.Mana, 93);
  Obj[4].Type = 9;  // unknown type: nothing
  NpcAI.Process(100);
  EXPECT_EQ(me.Mana, 93);
  EXPECT_EQ(me.Life, 86);

  Map.GetCell(20, 40)->trap = 3;
  Map.SetTrapName(3, "cave.txt");
  Script.State = ScriptState::Running;  // a running script holds tile scripts back
  NpcAI.Process(100);
  char name[32];
  Map.GetTrapName(3, name);
  EXPECT_STREQ(name, "cave.txt");
  Script.State = ScriptState::Idle;
  NpcAI.Process(100);
  Map.GetTrapName(3, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(me.command, NpcAction::Stand);
}

TEST_F(NpcAITest, BehavioursKeepAwayFromKillersOrAtAttackRange) {
  // Keep away (type 1): only from a target that has killed.
  TNpc& thief = Place(1, 20, 40, NpcKind::Fighter, 1);
  thief.AI_TYPE = 1;
  thief.StandSpeed = 1000000;
  int column, row;
  Away(20, 40, 7, 3, column, row);
  ASSERT_EQ(Map.GetDistance(20, 40, column, row), 3);
  TNpc& killerNpc = Place(5, column, row, NpcKind::Fighter, 0);
  thief.PeopleIdx = 5;
  NpcAI.Process(1);
  EXPECT_EQ(thief.command, NpcAction::Walk);  // no kill yet: the fighter rules approach
  EXPECT_EQ(thief.commandColumn, column);
  killerNpc.m_SomeDied = 1;
  thief.command = -1;
  NpcAI.Process(1);
  EXPECT_EQ(thief.command, NpcAction::Walk);  // 3 < 10: walks away
  EXPECT_EQ(thief.commandColumn, 20 - 3);
  EXPECT_EQ(thief.commandRow, 40 - 3);

  // Keep at range (type 2): at exactly its range the fighter rules attack.
  SetUp();
  TNpc& archer = Place(1, 20, 40, NpcKind::Fighter, 1);
  archer.AI_TYPE = 2;
  archer.AttackRadius = 1;
  archer.StandSpeed = 1000000;
  Next(20, 40, column, row);
  Place(5, column, row, NpcKind::Fighter, 0);
  archer.PeopleIdx = 5;
  NpcAI.Process(1);
  EXPECT_EQ(archer.command, NpcAction::Attack);
  // An unknown type falls back to the fighter rules.
  archer.AI_TYPE = 3;
  archer.command = -1;
  NpcAI.Process(1);
  EXPECT_EQ(archer.command, NpcAction::Attack);
  EXPECT_EQ(NpcAI.Behaviour(3), nullptr);
  EXPECT_NE(NpcAI.Behaviour(2), nullptr);
  EXPECT_EQ(NpcAI.Behaviour(2), NpcAI.Behaviour(2));
}

}  // namespace
