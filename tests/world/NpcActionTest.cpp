// The action machine: steps across cells with their marks, commands taken
// or dropped, attack and cast releases, jumps and the ways out of them,
// reservations, the stun, view following, and walks along paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/WvDebug.h"
#include "support/TestSupport.h"
#include "world/NpcFixture.h"

namespace {

using npctest::NpcTest;
using npctest::Shadow;
using npctest::Sprite;

struct Launch {
  int caster;
  std::string file;
  int level, flag;
};
std::vector<Launch> g_launches;
std::vector<std::string> g_calls;
std::vector<std::pair<int, int>> g_sounds;  // pan, volume of sounds played once
int g_thew = 0;
int g_followed = 0;

class NpcActionTest : public NpcTest {
 protected:
  void SetUp() override {
    NpcTest::SetUp();
    saved_ = NpcActionCallTable();
    g_launches.clear();
    g_calls.clear();
    g_sounds.clear();
    g_thew = 1000;
    g_followed = 0;
    NpcActionCalls& t = NpcActionCallTable();
    t.ai = [](int) {};
    t.launch = [](int caster, const char* file, int level, int flag) { g_launches.push_back({caster, file, level, flag}); };
    t.castCurrentMagic = [] { g_calls.push_back("cast current"); };
    t.castMagicOf = [](int caster, int entry) {
      g_calls.push_back("cast " + std::to_string(caster) + " " + std::to_string(entry));
    };
    t.useThew = [](std::int32_t n) {
      if (g_thew < n) return 0;
      g_thew -= n;
      return 1;
    };
    t.playerWalkTo = [](int c, int r) { g_calls.push_back("walk to " + std::to_string(c) + "," + std::to_string(r)); };
    t.followed = [] { return g_followed; };
    t.playSound = [](TNpcRes&, int loop, int pan, int volume) {
      if (!loop) g_sounds.push_back({pan, volume});
    };
    LoadMap(EmptyMapSpec(40, 120));
    WriteStandardFigure();
  }
  void TearDown() override {
    NpcActionCallTable() = saved_;
    NpcTest::TearDown();
  }

  // An update with the clock 1 ms on (animations at interval 0 change every
  // update).
  void Tick(TNpc& npc, int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock_.AdvanceMs(1);
      npc.Update();
    }
  }
  // Commands and carries out at once, as a decision point does.
  void Command(TNpc& npc, int code, int column, int row) {
    npc.SetCommand(code, column, row);
    npc.m_ProcessAI = 1;
  }
  static std::pair<int, int> Step(int c, int r, int d, int n = 1) {
    Map.StepDir(c, r, d, n);
    return {c, r};
  }
  static int Stray40() {
    int n = 0;
    for (int r = 0; r < Map.Rows(); ++r) {
      for (int c = 0; c < Map.Columns(); ++c) {
        const auto f = static_cast<std::uint8_t>(Map.GetFlags(c, r));
        if ((f & 0x40) && !(f & 0x02)) ++n;
      }
    }
    return n;
  }
  // A figure "full.ini": every action, `frames` per direction for the
  // attacks, magic and jump.
  void WriteFullFigure(int attackFrames, int jumpFrames = 8) {
    WriteSprite("a.mpc", Sprite(attackFrames, 8));
    WriteSprite("a1.mpc", Sprite(attackFrames, 8));
    WriteSprite("a2.mpc", Sprite(attackFrames, 8));
    WriteSprite("m.mpc", Sprite(attackFrames, 8));
    WriteSprite("j.mpc", Sprite(jumpFrames, 8));
    WriteSprite("s1.mpc", Sprite(6, 8));
    WriteSprite("h.mpc", Sprite(3, 8));
    WriteRes("full.ini", {{"Stand", {"stand.mpc", "", ""}},
                          {"Stand1", {"s1.mpc", "", ""}},
                          {"Walk", {"walk.mpc", "", ""}},
                          {"Run", {"run.mpc", "", ""}},
                          {"Walk1", {"j.mpc", "", ""}},
                          {"Attack", {"a.mpc", "", ""}},
                          {"Attack1", {"a1.mpc", "", ""}},
                          {"Attack2", {"a2.mpc", "", ""}},
                          {"Magic", {"m.mpc", "", ""}},
                          {"Hurt", {"h.mpc", "", ""}}});
  }
  TNpc& Full(int slot, int column, int row, const std::string& extra = "", const char* fly = "claw.ini") {
    TNpc& npc = LoadRecord(slot, gamedata::IniText()
                                     .Section("INIT")
                                     .Key("NpcIni", "full.ini")
                                     .Key("FlyIni", fly)
                                     .Key("AttackLevel", 3)
                                     .Text() +
                                     extra);
    npc.LoadDataRes();
    npc.SetPos(column, row);
    return npc;
  }

  NpcActionCalls saved_{};
};

// A step from (10, 40) to its neighbour: updates to the halfway switch and
// to the arrival, with both cells' marks at each point.
TEST_F(NpcActionTest, StepsCrossAtHalfTheTileHeightAndArriveOnTheCentre) {
  struct Case {
    int code, speed, walkSpeed;
    int straightHalf, straightAll, diagonalHalf, diagonalAll;
  };
  const Case cases[] = {
      {2, 2, 0, 8, 16, 4, 8},   // walking at MoveSpeed 2
      {2, 1, 0, 16, 32, 8, 16},  // walking at 1
      {3, 2, 0, 4, 8, 2, 4},     // running at m_RunSD 4
      {3, 2, 5, 4, 8, 2, 4},     // running ignores WalkSpeed
  };
  for (const Case& k : cases) {
    for (int d = 0; d < 8; ++d) {
      TNpc& npc = Place(1, 10, 40, "WalkSpeed=" + std::to_string(k.walkSpeed) + "\r\n");
      npc.SetMoveSpeed(k.speed);
      const auto next = Step(10, 40, d);
      Command(npc, k.code, next.first, next.second);
      int updates = 0, half = 0;
      while (updates < 100) {
        Tick(npc);
        ++updates;
        if (!half && npc.MapX == next.first && npc.MapY == next.second) {
          half = updates;
          EXPECT_EQ(Map.GetNpc(next.first, next.second), 1);
          EXPECT_EQ(Map.GetFlags(next.first, next.second), 0x42);
          EXPECT_EQ(Map.GetFlags(10, 40), 0);
        } else if (!half) {
          EXPECT_EQ(Map.GetFlags(10, 40), 0x42) << d;
          EXPECT_EQ(Map.GetFlags(next.first, next.second), 0x40) << d;  // reserved
        }
        if (half && npc.m_OfsX == 0 && npc.m_OfsY == 0) break;
      }
      const bool straight = d % 2 == 0;
      EXPECT_EQ(half, straight ? k.straightHalf : k.diagonalHalf) << "code " << k.code << " speed " << k.speed << " dir " << d;
      EXPECT_EQ(updates, straight ? k.straightAll : k.diagonalAll) << "code " << k.code << " speed " << k.speed << " dir " << d;
      EXPECT_EQ(npc.m_ProcessAI, 1);
      // The next decision point finds the way at its end: the character stands.
      Tick(npc);
      EXPECT_EQ(npc.m_Doing, NpcAction::Stand);
      EXPECT_EQ(Stray40(), 0);
      npc.FreeDataRes();
    }
  }
}

TEST_F(NpcActionTest, AWalkerWithWalkSpeedThreeMovesEveryFourthUpdate) {
  TNpc& npc = Place(1, 10, 40, "WalkSpeed=3\r\n");
  const auto west = Step(10, 40, 2);
  Command(npc, 2, west.first, west.second);
  std::vector<int> offsets;
  int updates = 0;
  do {
    Tick(npc);
    ++updates;
    offsets.push_back(npc.m_OfsX);
  } while ((npc.m_OfsX != 0 || npc.MapX != west.first) && updates < 200);
  EXPECT_EQ(updates, 64);
  // The step counter runs up to WalkSpeed before each step.
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[2], 0);
  EXPECT_EQ(offsets[3], -4);
  EXPECT_EQ(offsets[6], -4);
  EXPECT_EQ(offsets[7], -8);
}

// Each command in each situation: taken (the action entered) or dropped.
TEST_F(NpcActionTest, CommandsAreTakenOrDroppedByTheSituation) {
  WriteFullFigure(6);
  struct Case {
    const char* what;
    std::string extra;  // record keys
    int code;
    bool zeroCell;
    int expected;  // m_Doing afterwards
  };
  const Case cases[] = {
      {"walk", "", 2, false, NpcAction::Walk},
      {"walk to column 0", "", 2, true, NpcAction::Stand},
      {"run", "", 3, false, NpcAction::Run},
      {"attack", "", 4, false, -4},
      {"attack without FlyIni", "NoFly", 4, false, NpcAction::Stand},
      {"magic", "", 7, false, NpcAction::Magic},
      {"jump", "", 12, false, NpcAction::Jump},
      {"jump with a target", "PeopleIdx=5\r\n", 12, false, NpcAction::Stand},
      {"death", "", 9, false, NpcAction::Death},
      {"stand", "", 0, false, NpcAction::Stand},
      {"code 1 is no command", "", 1, false, NpcAction::Stand},
      {"code 8 is no command", "", 8, false, NpcAction::Stand},
      {"code 5 is no command", "", 5, false, NpcAction::Stand},
  };
  for (const Case& k : cases) {
    TNpc& npc = k.extra == "NoFly" ? Full(1, 10, 40, "", "") : Full(1, 10, 40, k.extra);
    const auto to = Step(10, 40, 6, 3);
    Command(npc, k.code, k.zeroCell ? 0 : to.first, to.second);
    Tick(npc);
    if (k.expected == -4) {
      EXPECT_GE(npc.m_Doing, NpcAction::Attack) << k.what;
      EXPECT_LE(npc.m_Doing, NpcAction::Attack2) << k.what;
    } else {
      EXPECT_EQ(npc.m_Doing, k.expected) << k.what;
    }
    EXPECT_EQ(npc.command, -1) << k.what;
    if (k.code == 4 || k.code == 7) {
      EXPECT_EQ(npc.Dir, 6) << k.what << ": turned toward the cell";
    }
    npc.FreeDataRes();
  }
  // A figure without the sprite of an action never enters it.
  TNpc& plain = Place(2, 10, 44);  // stand, walk and run only
  Command(plain, 4, 14, 44);
  Tick(plain);
  EXPECT_EQ(plain.m_Doing, NpcAction::Stand);
  Command(plain, 12, 14, 44);
  Tick(plain);
  EXPECT_EQ(plain.m_Doing, NpcAction::Stand);
}

TEST_F(NpcActionTest, DuringAJumpWalksAndAttacksAreDroppedButARunIsTaken) {
  WriteFullFigure(6);
  for (const int code : {2, 4, 7, 12, 3}) {
    TNpc& npc = Full(1, 10, 40);
    Command(npc, 12, 14, 40);
    Tick(npc);
    ASSERT_EQ(npc.m_Doing, NpcAction::Jump);
    ASSERT_EQ(npc.m_Jumped, 1);
    Command(npc, code, 14, 44);
    Tick(npc);
    EXPECT_EQ(npc.m_Doing, code == 3 ? NpcAction::Run : NpcAction::Jump) << code;
    npc.FreeDataRes();
  }
}

TEST_F(NpcActionTest, ASecondAttackIsIgnoredInTheFirstVariantAndRestartsTheOthers) {
  WriteFullFigure(6);
  for (int variant = 4; variant <= 6; ++variant) {
    TNpc& npc = Full(1, 10, 40);
    npc.m_Doing = variant;
    npc.res.SetInterval(0);
    npc.res.SetAction(variant);
    Tick(npc, 2);
    const int frame = npc.res.m_nFrame;
    ASSERT_GT(frame, 0);
    npc.hitArmed = 0;
    Command(npc, 4, 12, 40);
    Tick(npc);
    if (variant == 4) {
      EXPECT_EQ(npc.m_Doing, 4);
      EXPECT_EQ(npc.hitArmed, 0);
      EXPECT_GT(npc.res.m_nFrame, frame);
    } else {
      EXPECT_EQ(npc.hitArmed, 1) << variant;
      EXPECT_LE(npc.res.m_nFrame, 1) << variant;
    }
    npc.FreeDataRes();
  }
}

// The variants and the idle switch with the generator seeded: the choices
// are the random draws the rules name.
TEST_F(NpcActionTest, VariantsAndIdleSwitchesFollowTheDraws) {
  WriteFullFigure(6);
  for (unsigned seed = 1; seed <= 12; ++seed) {
    LoggedRandomSeed(seed);
    const int first = LoggedRandom(2), second = LoggedRandom(2);
    LoggedRandomSeed(seed);
    TNpc& npc = Full(1, 10, 40);
    Command(npc, 4, 12, 40);
    Tick(npc);
    EXPECT_EQ(npc.m_Doing, 4 + first + second) << seed;
    npc.FreeDataRes();
  }
  // Standing: at each run of the animation, Stand1 with random(4) == 0.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    TNpc& npc = Full(1, 10, 40);
    npc.res.SetInterval(0);
    Tick(npc, 3);  // frames 1, 2, 3
    LoggedRandomSeed(seed);
    const int draw = LoggedRandom(4);
    LoggedRandomSeed(seed);
    Tick(npc);  // back to frame 0
    EXPECT_EQ(npc.m_Doing, draw == 0 ? NpcAction::Stand1 : NpcAction::Stand) << seed;
    EXPECT_EQ(npc.m_ProcessAI, 1);
    npc.FreeDataRes();
  }
}

TEST_F(NpcActionTest, AStunSkipsItsUpdatesAndEndsStanding) {
  for (const int duration : {0, 1, 5}) {
    TNpc& npc = Place(1, 10, 40);
    npc.stunMode = 1;
    npc.stunDuration = duration;
    npc.PeopleIdx = 7;
    npc.m_ProcessAI = 1;
    npc.SetCommand(2, 14, 40);
    for (int i = 0; i < duration; ++i) {
      Tick(npc);
      EXPECT_EQ(npc.m_Doing, NpcAction::Stand) << "skipped update " << i;
      EXPECT_EQ(npc.command, 2);
    }
    Tick(npc);  // the stun ends and this update runs
    EXPECT_EQ(npc.stunMode, 0);
    EXPECT_EQ(npc.PeopleIdx, 0);
    EXPECT_EQ(npc.m_Doing, NpcAction::Walk) << duration;
    npc.FreeDataRes();
  }
  // Mode 2 only counts down.
  TNpc& npc = Place(1, 10, 40);
  npc.stunMode = 2;
  npc.stunDuration = 3;
  Command(npc, 2, 14, 40);
  Tick(npc);
  EXPECT_EQ(npc.m_Doing, NpcAction::Walk);
  EXPECT_EQ(npc.stunCounter, 1);
}

// The attack's missile leaves at two thirds of the frames, once per attack,
// with the sound placed by the cell.
TEST_F(NpcActionTest, AttacksReleaseTheirMissileOnceAtTwoThirds) {
  for (const auto& [frames, release] : {std::pair{8, 4}, std::pair{6, 4}, std::pair{5, 2}, std::pair{1, 0}}) {
    WriteSprite("only.mpc", Sprite(frames, 8));
    WriteRes("attacker.ini", {{"Stand", {"stand.mpc", "", ""}}, {"Attack", {"only.mpc", "", ""}}});
    TNpc& npc = LoadRecord(1, gamedata::IniText()
                                  .Section("INIT")
                                  .Key("NpcIni", "attacker.ini")
                                  .Key("FlyIni", "bite.ini")
                                  .Key("AttackLevel", 2)
                                  .Text());
    npc.LoadDataRes();
    // A cell right of the view's centre.
    npc.SetPos(7, 31);
    npc.res.SetInterval(0);
    g_launches.clear();
    g_sounds.clear();
    Command(npc, 4, 9, 31);
    Tick(npc);  // enters; its first tick changes to frame 1 (or back to 0)
    int launchedAt = g_launches.empty() ? -1 : npc.res.m_nFrame;
    for (int i = 0; i < frames + 2 && npc.m_Doing == NpcAction::Attack; ++i) {
      Tick(npc);
      if (launchedAt < 0 && !g_launches.empty()) launchedAt = npc.res.m_nFrame;
    }
    ASSERT_EQ(g_launches.size(), 1u) << frames;
    EXPECT_EQ(launchedAt, release) << frames;
    EXPECT_EQ(g_launches[0].caster, 1);
    EXPECT_EQ(g_launches[0].file, "bite.ini");
    EXPECT_EQ(g_launches[0].level, 2);
    EXPECT_EQ(g_launches[0].flag, 1);
    EXPECT_EQ(npc.m_Doing, NpcAction::Stand);
    ASSERT_EQ(g_sounds.size(), 1u);
    EXPECT_EQ(g_sounds[0].first, Map.GetPan(7, 31));
    EXPECT_EQ(g_sounds[0].second, Map.GetVolume(7, 31));
    EXPECT_GT(g_sounds[0].first, 0);
    EXPECT_LE(g_sounds[0].second, 0);
    npc.FreeDataRes();
  }
}

TEST_F(NpcActionTest, CastsReleaseThePlayersArtOrTheCastersOwn) {
  WriteFullFigure(6);
  TNpc& other = Full(1, 10, 40);
  other.magicIndex = 7;
  other.res.SetInterval(0);
  Command(other, 7, 12, 40);
  Tick(other, 8);
  TNpc& own = Full(2, 10, 50, "Kind=2\r\n");
  own.res.SetInterval(0);
  Command(own, 7, 12, 50);
  Tick(own, 8);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"cast 1 7", "cast current"}));
  EXPECT_EQ(other.m_Doing, NpcAction::Stand);
  // Blocked casting never ends by itself.
  TNpc& stuck = Full(3, 10, 60, "CanNotToDoAnything=1\r\n");
  stuck.res.SetInterval(0);
  Command(stuck, 7, 12, 60);
  Tick(stuck, 20);
  EXPECT_EQ(stuck.m_Doing, NpcAction::Magic);
}

// The jump of an 8-frame sprite at interval 0 (as the jump art sets it):
// 10 pixels a step, up while the frame is at most half the frames (the
// update that enters the jump takes its first step on frame 0), down after,
// and it lands on its cell at the last frame.
TEST_F(NpcActionTest, AJumpRisesAndLandsInPlace) {
  WriteFullFigure(6, 8);
  TNpc& npc = Full(1, 10, 40);
  npc.SetFastMode(1);  // interval 0 and dodge: a walk command jumps
  Command(npc, 2, 14, 40);
  Tick(npc);
  std::vector<int> heights;
  heights.push_back(npc.m_OfsSY);
  ASSERT_EQ(npc.m_Doing, NpcAction::Jump);
  for (int i = 0; i < 10 && npc.m_Doing == NpcAction::Jump; ++i) {
    Tick(npc);
    heights.push_back(npc.m_OfsSY);
  }
  EXPECT_EQ(heights, (std::vector<int>{-10, -20, -30, -40, -50, -40, -30, 0}));
  EXPECT_EQ(npc.m_Doing, NpcAction::Stand);
  EXPECT_EQ(npc.m_Jumped, 0);
  EXPECT_EQ(npc.m_Dodge, 0);
  EXPECT_EQ(npc.MoveSpeed, 1);
  EXPECT_EQ(npc.MapX, 10);
  EXPECT_EQ(npc.MapY, 40);
  EXPECT_EQ(Map.GetFlags(10, 40), 0x42);
  EXPECT_EQ(Stray40(), 0);
}

// The update that lands a jump is a decision point, whether the jump's way
// ran on to its last frame or had ended (at its own cell, before a wall).
TEST_F(NpcActionTest, TheUpdateThatLandsAJumpIsADecisionPoint) {
  WriteFullFigure(6, 8);
  struct Case {
    const char* what;
    bool wall;
    int column;
  };
  for (const Case& c : {Case{"an open way", false, 14}, Case{"its own cell", false, 10}, Case{"a wall ahead", true, 14}}) {
    gamedata::MapSpec desc = EmptyMapSpec(40, 120);
    const auto ahead = Step(10, 40, 6);
    if (c.wall) desc.At(ahead.first, ahead.second).flags = MapFlag::Wall;
    LoadMap(desc);
    TNpc& npc = Full(1, 10, 40);
    npc.res.SetInterval(0);
    Command(npc, 12, c.column, 40);
    Tick(npc);
    ASSERT_EQ(npc.m_Doing, NpcAction::Jump) << c.what;
    for (int i = 0; i < 20 && npc.m_Doing == NpcAction::Jump; ++i) Tick(npc);
    ASSERT_EQ(npc.m_Doing, NpcAction::Stand) << c.what;
    EXPECT_EQ(npc.m_ProcessAI, 1) << c.what;
    EXPECT_EQ(npc.m_OfsSY, 0) << c.what;
    EXPECT_EQ(npc.m_Jumped, 0) << c.what;
    npc.FreeDataRes();
  }
}

// Leaving a jump early by a run, a stand or a death leaves no lock: a later
// walk is taken, and the wall or obstacle the jump looked at keeps its bits.
TEST_F(NpcActionTest, AJumpLeftEarlyLeavesNoLockAndNoHole) {
  WriteFullFigure(6, 8);
  // 3 run, 0 stand, 9 death as its entry has it, 99 the death command.
  for (const int way : {3, 0, 9, 99}) {
    gamedata::MapSpec desc = EmptyMapSpec(40, 120);
    const auto ahead = Step(10, 40, 6);
    desc.At(ahead.first, ahead.second).flags = way == 0 ? MapFlag::Obstacle : MapFlag::Wall;
    LoadMap(desc);
    TNpc& npc = Full(1, 10, 40);
    Command(npc, 12, 14, 40);
    Tick(npc, 2);
    ASSERT_EQ(npc.m_Doing, NpcAction::Jump);
    if (way == 9) {
      // Death's entry (combat) clears the step first, as every action does.
      npc.ClearStep();
      npc.m_Doing = NpcAction::Death;
    } else {
      Command(npc, way == 99 ? 9 : way, 10, 44);
    }
    Tick(npc);
    EXPECT_EQ(npc.m_Jumped, 0) << way;
    EXPECT_EQ(npc.m_OfsSY, 0) << way;
    EXPECT_EQ(Map.GetFlags(ahead.first, ahead.second), way == 0 ? 0x40 : static_cast<std::int8_t>(0x80)) << way;
    if (way == 9 || way == 99) {
      npc.m_Doing = NpcAction::Stand;  // as a rebirth would
      npc.res.SetAction(NpcAction::Stand);
    }
    Command(npc, 2, 10, 46);
    Tick(npc);
    EXPECT_EQ(npc.m_Doing, NpcAction::Walk) << way;
    EXPECT_EQ(npc.MoveSpeed, 1) << way;
    npc.FreeDataRes();
    EXPECT_EQ(Stray40(), way == 0 ? 1 : 0);  // the obstacle itself
  }
}

// Commands toward a cell off the map (scripts give them): a walk heads for
// it and then follows the map's edge as along any wall, every step and
// reservation on the map; an attack launches toward it.
TEST_F(NpcActionTest, CommandsTowardACellOffTheMapStayOnTheMap) {
  WriteFullFigure(6, 8);
  TNpc& walker = Full(1, 36, 40);
  Command(walker, 2, 45, 40);
  Tick(walker);
  ASSERT_EQ(walker.m_Doing, NpcAction::Walk);
  int furthest = walker.MapX;
  for (int i = 0; i < 400; ++i) {
    Tick(walker);
    ASSERT_TRUE(Map.InMap(walker.MapX, walker.MapY)) << i;
    ASSERT_TRUE(Map.InMap(walker.m_SucX, walker.m_SucY)) << i;
    ASSERT_EQ(Map.GetNpc(walker.MapX, walker.MapY), 1) << i;
    furthest = std::max(furthest, walker.MapX);
  }
  EXPECT_EQ(furthest, Map.Columns() - 1) << "it went east to the edge";
  EXPECT_LE(Stray40(), 1) << "at most its own step's reservation";
  TNpc& fighter = Full(2, 10, 40);
  fighter.res.SetInterval(0);
  Command(fighter, 4, -20, 40);
  for (int i = 0; i < 12; ++i) Tick(fighter);
  EXPECT_EQ(g_launches.size(), 1u);
}

TEST_F(NpcActionTest, ATurnInTheMiddleOfAStepStillArrives) {
  TNpc& npc = Place(1, 10, 40);
  const auto east = Step(10, 40, 6);
  Command(npc, 2, east.first, east.second);
  Tick(npc, 3);
  npc.SetDir(1);  // a script turns it
  int updates = 0;
  while ((npc.m_OfsX != 0 || npc.m_OfsY != 0 || npc.MapX != east.first) && updates < 50) {
    Tick(npc);
    ++updates;
  }
  EXPECT_LT(updates, 50);
  EXPECT_EQ(npc.MapX, east.first);
  EXPECT_EQ(npc.MapY, east.second);
  EXPECT_EQ(npc.m_ProcessAI, 1);
}

TEST_F(NpcActionTest, AOneDirectionWalkerLandsWhereItWalked) {
  WriteSprite("one.mpc", Sprite(4, 1));
  WriteRes("one.ini", {{"Stand", {"one.mpc", "", ""}}, {"Walk", {"one.mpc", "", ""}}});
  TNpc& npc = LoadRecord(1, gamedata::IniText().Section("INIT").Key("NpcIni", "one.ini").Text());
  npc.LoadDataRes();
  npc.SetPos(10, 40);
  const auto target = Step(10, 40, 5, 3);
  Command(npc, 2, target.first, target.second);
  Tick(npc);
  for (int i = 0; i < 200 && npc.m_Doing == NpcAction::Walk; ++i) {
    Tick(npc);
    // Whatever it shows, it stands on the cell its offsets describe.
    if (npc.m_OfsX == 0 && npc.m_OfsY == 0) {
      EXPECT_EQ(Map.GetNpc(npc.MapX, npc.MapY), 1);
    }
  }
  EXPECT_EQ(npc.MapX, target.first);
  EXPECT_EQ(npc.MapY, target.second);
  EXPECT_EQ(npc.Dir, 0);
}

TEST_F(NpcActionTest, ASecondWalkerStandsBeforeAReservedCellAndNoReservationOutlivesItsStep) {
  TNpc& first = Place(1, 10, 40);
  TNpc& second = Place(2, 12, 40);
  const auto between = Step(10, 40, 6);  // (11, 40), between the two
  Command(first, 2, between.first, between.second);
  Tick(first);
  ASSERT_EQ(Map.GetFlags(between.first, between.second), 0x40);
  Command(second, 2, between.first, between.second);
  Tick(second);
  EXPECT_EQ(second.m_Doing, NpcAction::Stand);
  EXPECT_EQ(second.MapX, 12);
  // Interrupted steps: a stand, a stun's end, a new placement, a freeing.
  for (int way = 0; way < 4; ++way) {
    TNpc& npc = Place(3, 10, 60);
    Command(npc, 2, 14, 60);
    Tick(npc, 3);
    ASSERT_EQ(Stray40(), 2) << way;  // the first walker's and this one's
    if (way == 0) npc.Stand();
    if (way == 1) {
      npc.stunMode = 1;
      npc.stunDuration = 0;
      Tick(npc);
    }
    if (way == 2) npc.SetPos(20, 80);
    if (way == 3) npc.FreeDataRes();
    EXPECT_EQ(Stray40(), 1) << way;
    npc.FreeDataRes();
  }
}

TEST_F(NpcActionTest, TheFollowedCharacterScrollsTheViewByItsOwnVector) {
  Map.SetView(320, 320);
  TNpc& npc = Place(1, 10, 40);
  TNpc& other = Place(2, 20, 50);
  // Put the walker on the view's centre line so the view follows at once.
  int cx, cy;
  Map.WorldToCell(Map.OriginX() + 320, Map.OriginY() + 240, cx, cy);
  npc.SetPos(cx, cy);
  g_followed = 1;
  const int x0 = Map.OriginX(), y0 = Map.OriginY();
  const auto east = Step(cx, cy, 6);
  Command(npc, 2, east.first, east.second);
  Command(other, 2, 22, 50);
  for (int i = 0; i < 16; ++i) {
    Tick(npc);
    Tick(other);
  }
  EXPECT_EQ(Map.OriginX() - x0, 64);
  EXPECT_EQ(Map.OriginY() - y0, 0);
}

TEST_F(NpcActionTest, WalksFollowTheirPathAroundAWallWithEitherFinder) {
  for (const int finder : {1, 0, 7}) {
    gamedata::MapSpec desc = EmptyMapSpec(40, 120);
    for (int k = -3; k <= 3; ++k) {
      auto [c, r] = std::pair{14, 40};
      Map.StepDir(c, r, k < 0 ? 4 : 0, std::abs(k));
      desc.At(c, r).flags = MapFlag::Wall;
    }
    LoadMap(desc);
    TNpc& npc = Place(1, 10, 40, "PathFinder=" + std::to_string(finder) + "\r\n");
    Command(npc, 2, 18, 40);
    int updates = 0;
    while (updates < 2000 && !(npc.m_Doing == NpcAction::Stand && npc.MapX == 18 && npc.MapY == 40)) {
      Tick(npc);
      ++updates;
      if (npc.m_Doing == NpcAction::Stand && npc.m_ProcessAI == 0) break;
    }
    EXPECT_EQ(npc.MapX, 18) << finder;
    EXPECT_EQ(npc.MapY, 40) << finder;
    EXPECT_EQ(Stray40(), 0);
    npc.FreeDataRes();
  }
}

TEST_F(NpcActionTest, ThePlayersRunPaysStaminaAndWalksOnWithoutIt) {
  TNpc& npc = Place(1, 10, 40, "Kind=2\r\n");
  g_thew = 3;
  Command(npc, 3, 20, 40);
  Tick(npc);
  EXPECT_EQ(npc.m_Doing, NpcAction::Run);
  EXPECT_EQ(g_thew, 1);  // one for the start, one for the first step
  Tick(npc, 2);
  EXPECT_EQ(g_thew, 0);
  EXPECT_EQ(testsupport::Last(g_calls), "walk to 20,40");
  // Without stamina at all a run does not start.
  TNpc& tired = Place(2, 10, 50, "Kind=2\r\n");
  g_thew = 0;
  Command(tired, 3, 20, 50);
  Tick(tired);
  EXPECT_EQ(tired.m_Doing, NpcAction::Stand);
}

TEST_F(NpcActionTest, ASpecialActionRunsOnceAndLetsItsSpriteGo) {
  TNpc& npc = Place(1, 10, 40);
  WriteSprite("spin.mpc", Sprite(3, 8));
  WriteShadow("spin.shd", Shadow(24));
  npc.m_ProcessAI = 1;
  ASSERT_EQ(npc.PlaySpecial("spin.mpc"), 1);
  EXPECT_EQ(npc.m_ProcessAI, 0);
  const int sprite = static_cast<int>(npc.res.HasAction(NpcAction::Special));
  ASSERT_NE(sprite, 0);
  EXPECT_EQ(MpcLib.Count(sprite), 1);
  npc.res.SetInterval(0);
  Tick(npc, 3);
  EXPECT_EQ(npc.m_Doing, NpcAction::Stand);
  EXPECT_EQ(npc.res.HasAction(NpcAction::Special), 0u);
  EXPECT_EQ(MpcLib.Count(sprite), 0);
  EXPECT_EQ(npc.PlaySpecial("none.mpc"), 0);
}

}  // namespace
