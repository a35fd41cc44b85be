// Flying objects once launched: the steps of missiles, hits, walls, the end
// of their lives, areas, fixed strikes, effects that follow the caster or a
// target, delays and the vanish phase.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "world/FlyFixture.h"

namespace {

// Tests of objects after launch: a test launches an art for the caster, advances the clock and
// FlySet together through Step, then reads the Fly slots, the cell marks and the recorded calls.
// After a reset the first object launched takes slot 0, so the tests refer to Fly[0] directly. The
// default Step of 34 ms is shorter than the sprites' 50 ms frame interval, so tests that count
// frames pass 60.
class FlyFlight : public flytest::FlyTest {
 protected:
  static gamedata::ArtSpec Kind(int moveKind) { return flytest::Art(moveKind, 3); }
  static bool Marked(int c, int r) { return (Map.GetFlags(c, r) & MapFlag::Fly) != 0; }
  // The vanish sound of the only kind, as the fixture records it.
  static std::string VanishPlay(int c, int r) {
    // Record 0 is the right kind only while a single art is loaded. sounds[1] is the vanish sound,
    // sounds[0] the launch sound, and the text has to match the fixture's play record field by
    // field.
    return "play" + flytest::Join({FlyList.Record(0)->sounds[1].handle, 0, Map.GetPan(c, r), Map.GetVolume(c, r)});
  }
};

TEST_F(FlyFlight, AMissileStepsAlongItsVectorFromTheStartCentre) {
  for (const auto& [dc, dr] : {std::pair{16, 30}, std::pair{10, 27}, std::pair{12, 20}}) {
    SCOPED_TRACE(dc * 100 + dr);
    ResetWorld();
    Caster(kCaster, 12, 30, 0);
    Aim(kCaster, dc, dr);
    Launch(Kind(2));
    ASSERT_EQ(ActiveSlots().size(), 1u);
    const TFly& f = Fly[0];
    const int vx = f.vectorX, vy = f.vectorY;
    for (int k = 1; k <= 6; ++k) {
      Step();
      const long long along = (7LL + k) * 4;  // step count 32 / 4 = 8 at the first step
      // The product is rounded down, not toward zero: aimed at (10, 27) both vector parts are
      // negative, and truncating an inexact product would land one unit nearer the start. Aimed at
      // (16, 30) the vector is (1024, 0), so the first step gives x = 768 + 32 = 800.
      EXPECT_EQ(f.x, 768 + static_cast<int>(std::floor(along * vx / 1024.0))) << k;
      EXPECT_EQ(f.y, 480 + static_cast<int>(std::floor(along * vy / 1024.0))) << k;
      int c, r;
      Map.WorldToCell(f.x, f.y, c, r);
      EXPECT_EQ(f.column, c);
      EXPECT_EQ(f.row, r);
      EXPECT_TRUE(Marked(c, r));
    }
  }
}

TEST_F(FlyFlight, AWallEndsTheFlightInTheVanish) {
  for (int r = 20; r <= 40; ++r) desc_.At(15, r).flags = MapFlag::Wall;
  // A changed flag in desc_ reaches the global map only when LoadMap writes and loads it again;
  // the caster is then registered on the reloaded map.
  LoadMap();
  Caster(kCaster, 12, 30, 6);
  Aim(kCaster, 20, 30);
  Launch(Kind(2));
  TFly& f = Fly[0];
  int updates = 0;
  // The missile lives 10 rounds of 4 frames, 40 updates, so leaving this loop earlier shows that
  // the wall ended the flight and not its age.
  while (f.active && f.phase == 0 && updates < 40) {
    Step();
    ++updates;
    ASSERT_NE(f.column, 15);
  }
  ASSERT_TRUE(f.active);
  EXPECT_EQ(f.phase, 1);
  EXPECT_LT(updates, 40);
  EXPECT_EQ(f.lum, 24);
  EXPECT_TRUE(Marked(f.column, f.row));
  EXPECT_EQ(testsupport::Last(flytest::g_calls), VanishPlay(f.column, f.row));
  EXPECT_TRUE(flytest::Calls("damage").empty());
  // The vanish runs its 3 frames, losing light at each, and frees the slot.
  const int column = f.column, row = f.row;
  // 60 ms exceeds the frame interval of 50 ms, so each of these three steps moves the vanish on by
  // one frame; the third passes the last frame and stops the object.
  Step(60);
  EXPECT_EQ(f.frame, 1);
  EXPECT_EQ(f.lum, 23);
  Step(60);
  Step(60);
  EXPECT_FALSE(f.active);
  EXPECT_FALSE(Marked(column, row));
}

TEST_F(FlyFlight, TheFirstOtherCharacterIsHitAndStunnedAndTheCasterIsPassed) {
  Caster(9, 14, 30, 0);
  Caster(10, 15, 30, 0);
  Aim(kCaster, 16, 30);
  Npc[kCaster].Attack_ = 33;
  gamedata::ArtSpec art = Kind(2);
  art.Attribute = 2;
  art.SpecialKind = 1;
  // The power flag makes the caster's Attack_ of 33 the power, which both the damage and the stun
  // then carry. Character 10 stands behind 9 and must stay out of the records.
  Launch(art, 1, 1);
  TFly& f = Fly[0];
  int updates = 0;
  while (f.phase == 0 && updates < 30) {
    Step();
    ++updates;
  }
  EXPECT_EQ(flytest::Calls("damage"), std::vector<std::string>{"damage 9 5 33 2"});
  EXPECT_EQ(flytest::Calls("stun"), std::vector<std::string>{"stun 9 1 33"});
  // It stays registered where it was, short of the character's cell.
  EXPECT_NE(f.column, 14);
  EXPECT_TRUE(Marked(f.column, f.row));
  // A kind without a special kind does not stun.
  ResetWorld();
  // ResetWorld clears the character records but takes nobody off the map cells, so the second
  // flight goes straight down, away from the cells used above.
  Caster(kCaster, 12, 30, 0);
  Caster(9, 12, 34, 0);
  Aim(kCaster, 12, 40);
  flytest::g_calls.clear();
  // Without the power flag the power is the level's UseEffect, 10 at level 1.
  Launch(Kind(2));
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(flytest::Calls("damage"), std::vector<std::string>{"damage 9 5 10 0"});
  EXPECT_TRUE(flytest::Calls("stun").empty());
}

TEST_F(FlyFlight, WithTheRealCombatAHitCostsPowerLessTheResistanceItsKindSelects) {
  FlyWorldCallTable() = FlyDefaultWorldCalls();
  struct Case {
    int attribute, power;
    std::int32_t life;
  };
  // AntiHeat 5, AntiCold 12, Defend 30: the resistance of the attribute.
  const Case cases[] = {{1, 33, 100 - 28}, {2, 33, 100 - 21}, {0, 33, 100 - 3}, {0, 10, 100 - 1}, {4, 33, 100}};
  // Power 33 against AntiHeat 5 costs 28, against AntiCold 12 costs 21 and against Defend 30 costs
  // 3. Power 10 against Defend 30 would be negative and costs the minimum of 1. Attribute 4 costs
  // nothing, yet the victim still turns on the thrower.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute * 100 + c.power);
    // The reset has to come first: it wipes the character fields set below and forgets the loaded
    // kind, so that the rewritten a.ini with its new attribute is read.
    ResetWorld();
    Caster(kCaster, 12, 30, 0);
    Caster(9, 12, 34, 0);
    TNpc& victim = Npc[9];
    victim.Kind = NpcKind::Fighter;
    victim.Life = victim.LifeMax = 100;
    victim.AntiHeat = 5;
    victim.AntiCold = 12;
    victim.Defend = 30;
    Npc[kCaster].Attack_ = c.power;
    Aim(kCaster, 12, 40);
    gamedata::ArtSpec art = Kind(2);
    art.Attribute = c.attribute;
    Launch(art, 1, 1);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(victim.Life, c.life);
    EXPECT_EQ(victim.PeopleIdx, kCaster);  // it takes the thrower as its target
  }
}

TEST_F(FlyFlight, AMissileWhoseLifeEndsStopsWithoutVanishing) {
  Aim(kCaster, 20, 30);
  gamedata::ArtSpec art = Kind(2);
  art.levels[0].LifeFrame = 1;  // 4 updates
  Launch(art);
  TFly& f = Fly[0];
  for (int i = 0; i < 4; ++i) Step();
  ASSERT_TRUE(f.active);
  const int column = f.column, row = f.row;
  EXPECT_TRUE(Marked(column, row));
  // The four updates above use up the life of 1 round x 4 frames; the object is still marked after
  // them, and the next update removes it.
  Step();
  EXPECT_FALSE(f.active);
  EXPECT_FALSE(Marked(column, row));
  EXPECT_EQ(flytest::Calls("play").size(), 1u);  // the launch only
}

TEST_F(FlyFlight, AnAreaHurtsEveryIntervalAndOnceAtItsEndCasterIncluded) {
  // With one frame per direction, a LifeFrame of 10 is a life of 10 updates.
  dir_.Write("\\mpc\\effect\\fly.mpc", flytest::EffectSprite(1, 1));
  Caster(9, 12, 32, 0);
  struct Case {
    int interval;
    std::size_t hits;
  };
  const Case cases[] = {{3, 4}, {1, 11}, {0, 11}, {-4, 11}, {20, 1}};
  // Interval 3 hurts three times within the 10 updates and once at the end, 4 hits; interval 1
  // gives 10 + 1 = 11. Zero and negative intervals behave as 1, and 20 is longer than the life,
  // which leaves only the hit at the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    FlySet.StopAll();
    // The kind must be forgotten for the new interval to be read from the same file name. A full
    // ResetWorld would also wipe the two characters.
    ForgetKinds();
    gamedata::ArtSpec art = Kind(11);
    art.Region = 0;
    art.levels[0].LifeFrame = 10;
    art.levels[0].DamageIntervalFrame = c.interval;
    flytest::g_calls.clear();
    Launch(art);
    ASSERT_EQ(ActiveSlots().size(), 49u);
    for (int i = 0; i < 11; ++i) Step();
    EXPECT_EQ(flytest::Calls("damage 5 5"), std::vector<std::string>(c.hits, "damage 5 5 10 0"));
    EXPECT_EQ(flytest::Calls("damage 9 5"), std::vector<std::string>(c.hits, "damage 9 5 10 0"));
    EXPECT_EQ(flytest::Calls("damage").size(), 2 * c.hits);
    for (int s : ActiveSlots()) EXPECT_EQ(Fly[s].phase, 1);
  }
}

TEST_F(FlyFlight, AFixedStrikeHurtsAtItsEndWithoutResistanceAndShakes) {
  Caster(9, 14, 34, 0);
  Aim(kCaster, 14, 34);
  gamedata::ArtSpec art = Kind(1);
  art.Attribute = 3;
  art.levels[0].LifeFrame = 1;  // one round of 4 frames
  Launch(art);
  TFly& f = Fly[0];
  // A fixed strike loses life per frame change, not per update as a missile does, so four 60 ms
  // steps are still needed after this one.
  Step(10);  // no frame change: no life lost
  EXPECT_EQ(f.life, 4);
  for (int i = 0; i < 3; ++i) Step(60);
  EXPECT_EQ(f.phase, 0);
  EXPECT_EQ(Map.Shaking(), 0);
  Step(60);
  EXPECT_EQ(f.phase, 1);
  // The art's attribute 3 does not reach the damage call, which receives 0.
  EXPECT_EQ(flytest::Calls("damage"), std::vector<std::string>{"damage 9 5 10 0"});
  EXPECT_EQ(Map.Shaking(), 1);
  Map.Shake(0);
}

TEST_F(FlyFlight, TheEffectOnTheCasterFollowsItAndLowersTheShieldAtItsEnd) {
  Player.slot = kCaster;
  gamedata::ArtSpec art = Kind(13);
  art.SpecialKind = 3;
  art.levels[0].LifeFrame = 1;
  Launch(art);
  ASSERT_EQ(Npc[kCaster].manaShield, 1);
  TFly& f = Fly[0];
  EXPECT_TRUE(Marked(12, 30));
  // The caster steps on to the next cell.
  Map.RemoveNpc(12, 30);
  Caster(kCaster, 13, 31, 7);
  Npc[kCaster].m_OfsX = 10;
  Npc[kCaster].m_OfsY = -5;
  // Too short for a frame change, so this step shows that the following happens on each update,
  // and it leaves the life of 4 frames untouched.
  Step(10);
  EXPECT_EQ(f.column, 13);
  EXPECT_EQ(f.row, 31);
  EXPECT_TRUE(Marked(13, 31));
  EXPECT_FALSE(Marked(12, 30));
  std::int32_t x, y;
  FlyCellCentre(13, 31, x, y);
  // The object takes the centre of the caster's cell plus the caster's offset within it.
  EXPECT_EQ(f.x, x + 10);
  EXPECT_EQ(f.y, y - 5);
  for (int i = 0; i < 3; ++i) Step(60);
  EXPECT_EQ(Npc[kCaster].manaShield, 1);
  Step(60);
  EXPECT_EQ(f.phase, 1);
  EXPECT_EQ(Npc[kCaster].manaShield, 0);
}

TEST_F(FlyFlight, TheEffectOnTheCasterKeepsAnotherObjectsMark) {
  gamedata::ArtSpec area = Kind(9);
  // With no arms the wall is its centre cell alone.
  area.levels[0].LineWidth = 0;
  WriteArt("area.ini", area);
  FlySet.Launch(kCaster, "area.ini", 1, 0);  // on the caster's own cell
  Launch(Kind(13));
  ASSERT_EQ(ActiveSlots().size(), 2u);
  // The mark is one flag per cell shared by the objects in it. When the effect moves off with its
  // caster, the flag must survive because the area is still registered there.
  Map.RemoveNpc(12, 30);
  Caster(kCaster, 12, 32, 0);
  Step(10);
  EXPECT_EQ(Fly[1].row, 32);
  EXPECT_TRUE(Marked(12, 32));
  EXPECT_TRUE(Marked(12, 30));  // the area still there
  int list[16];
  EXPECT_EQ(FlySet.FindInCell(12, 30, list), 1);
}

TEST_F(FlyFlight, TheEffectOnATargetFollowsItWithASeededChanceAndEndsItsEffect) {
  Player.slot = kCaster;
  Caster(9, 14, 34, 0);
  Npc[9].Relation = 1;
  Player.hoveredNpc = 9;
  gamedata::ArtSpec art = Kind(14);
  art.SpecialKind = 2;
  art.levels[2].LifeFrame = 5;  // 20 updates at level 3
  Launch(art, 3);
  ASSERT_EQ(ActiveSlots().size(), 1u);
  TFly& f = Fly[0];
  EXPECT_EQ(f.power, 30);
  // One draw per update while it flies: 21 of them, each a 30% chance.
  LoggedRandomSeed(2024);
  std::size_t expected = 0;
  for (int i = 0; i < 21; ++i) expected += LoggedRandom(100) < 30;
  // Seeding again rewinds the generator, so the updates draw the same 21 numbers. It is done after
  // the launch, and another draw made during an update would shift the sequence.
  LoggedRandomSeed(2024);
  Step();
  EXPECT_EQ(f.column, 14);
  EXPECT_EQ(f.row, 34);
  EXPECT_TRUE(Marked(14, 34));
  // The target walks away; the object goes with it.
  Map.RemoveNpc(14, 34);
  Caster(9, 15, 35, 0);
  for (int i = 0; i < 19; ++i) Step();
  EXPECT_EQ(f.column, 15);
  EXPECT_EQ(f.row, 35);
  EXPECT_EQ(f.phase, 0);
  EXPECT_TRUE(flytest::Calls("endeffect").empty());
  // One step and then 19 used up the life of 20; this 21st update still makes its draw, then ends
  // the effect.
  Step();
  EXPECT_EQ(f.phase, 1);
  EXPECT_EQ(flytest::Calls("effect"), std::vector<std::string>(expected, "effect 9 5 2 180 30"));
  // Guards against a seed with no successful draw, which would make the comparison above empty.
  EXPECT_GT(expected, 0u);
  EXPECT_EQ(flytest::Calls("endeffect"), std::vector<std::string>{"endeffect 9 2"});
  // No more chances once it vanishes.
  Step();
  EXPECT_EQ(flytest::Calls("effect").size(), expected);
}

TEST_F(FlyFlight, TheEffectOnATargetTakesADrawOfAHundredBelowTenTimesTheLevel) {
  struct Case {
    int level, draw;
    bool effect;
  };
  const Case cases[] = {{1, 0, true},  {1, 9, true},   {1, 10, false}, {1, 99, false},
                        {3, 29, true}, {3, 30, false}, {10, 99, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " draw " << c.draw);
    ResetWorld();
    flytest::g_calls.clear();
    Caster(kCaster, 12, 30, 0);
    Player.slot = kCaster;
    Caster(9, 14, 34, 0);
    Npc[9].Relation = 1;
    Player.hoveredNpc = 9;
    // Level 10 needs its own entry, so the art has ten levels instead of the three of Kind.
    gamedata::ArtSpec art = flytest::Art(14, 10);
    art.SpecialKind = 2;
    Launch(art, c.level);
    ASSERT_EQ(ActiveSlots().size(), 1u);
    // Seeded after the launch, so that the single draw made by Step is c.draw.
    LoggedRandomSeed(testsupport::SeedDrawing(100, c.draw));
    Step();
    EXPECT_EQ(flytest::Calls("effect").size(), c.effect ? 1u : 0u);
  }
}

TEST_F(FlyFlight, ADelayOfKActsOnUpdateKPlusOne) {
  Aim(kCaster, 12, 40);
  Launch(Kind(3));  // sequences 0, 1, 2 at WaitFrame 2: delays 0, 2, 4
  TFly& second = Fly[1];
  ASSERT_EQ(second.delay, 2);
  const int x0 = second.x, y0 = second.y;
  flytest::g_calls.clear();
  Step();
  EXPECT_EQ(second.y, y0);
  EXPECT_EQ(Fly[0].y, y0 + 32);
  // Waiting objects are not drawn; the first has left for the next cell.
  FlySet.DrawCell(12, 30);
  EXPECT_TRUE(flytest::Calls("anchored").empty());
  // The delay reaches 0 in this update but the object does not move yet. It is drawn from now on,
  // while the third, with delay 2 left, is not.
  Step();
  EXPECT_EQ(second.delay, 0);
  EXPECT_EQ(second.y, y0);
  EXPECT_EQ(second.x, x0);
  FlySet.DrawCell(12, 30);
  EXPECT_EQ(flytest::Calls("anchored").size(), 1u);
  Step();
  EXPECT_EQ(second.y, y0 + 32);
  EXPECT_EQ(Fly[2].y, y0);
  EXPECT_EQ(Fly[2].delay, 1);
}

TEST_F(FlyFlight, FarCellsFromPeersFlyWithoutOverflow) {
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  const std::pair<int, int> far[] = {{65535, 30}, {65535, 65535}, {2147483647, -2147483647 - 1}, {-2147483647 - 1, 5}};
  for (int moveKind : {1, 2, 3, 9, 11}) {
    for (const auto& [c, r] : far) {
      SCOPED_TRACE(std::to_string(moveKind) + ":" + std::to_string(c) + "," + std::to_string(r));
      ResetWorld();
      Caster(kCaster, 12, 30, 3);
      Aim(kCaster, c, r);
      gamedata::ArtSpec art = Kind(moveKind);
      art.Speed = 2000000000;
      Launch(art);
      for (int i = 0; i < 50; ++i) {
        Step(60);
        // Lighting and drawing also compute with the extreme positions, so they run on each update
        // along with the movement.
        FlySet.Light();
        for (int s : ActiveSlots()) Fly[s].Draw();
      }
      EXPECT_TRUE(ActiveSlots().empty() || moveKind == 9 || moveKind == 11);
    }
  }
}

}  // namespace
