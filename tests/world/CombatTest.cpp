/*
 * Checks what a blow, a stun, a trap's loss or a lasting effect does to a character, and what
 * follows when its life runs out. The tests place characters by slot, call the TNpc operations
 * directly, then read the record's fields, the posted messages and the recorded network calls.
 * CombatTest cases mostly stop where Death sets the action. DeathTest goes on, moving a manual
 * clock and calling Update until the animation ends and the slot is freed, which is when bodies,
 * death scripts and the player's reset appear. In the kill counts, slots 100 to 102 stand for
 * network players, and Player.slot names the character whose changes are posted.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "engine/WvDebug.h"
#include "gamedata/ObjWriter.h"
#include "net/NetPlayerSet.h"
#include "world/ObjSet.h"

#include "world/CombatFixture.h"

namespace {

// The loss is the power less the matching resistance, but at least 1: 30 of heat against AntiHeat
// 10 takes 20, while 10 against Defend 25 still takes 1. A crazed attacker adds a fifth, rounded
// down, so 7 becomes 8 and 1 stays 1. A mana shield pays first and life covers the rest: 50
// against 30 mana leaves mana 0 and life 80.
TEST_F(CombatTest, DamageByAttributeResistanceCrazeAndShield) {
  struct Case {
    const char* what;
    int attribute;
    int power;
    int resistance;  // the one the attribute selects
    bool crazed;
    bool shield;
    int mana;
    int lifeAfter;
    int manaAfter;
  };
  const Case cases[] = {
      {"weaker than defence still hurts 1", 0, 10, 25, false, false, 100, 99, 100},
      {"crazed 1 stays 1", 0, 10, 25, true, false, 100, 99, 100},
      {"crazed 5 gives 6", 0, 5, 0, true, false, 100, 94, 100},
      {"crazed 10 gives 12", 0, 10, 0, true, false, 100, 88, 100},
      {"crazed 7 gives 8", 0, 7, 0, true, false, 100, 92, 100},
      {"heat against AntiHeat", 1, 30, 10, false, false, 100, 80, 100},
      {"cold against AntiCold", 2, 30, 5, false, false, 100, 75, 100},
      {"poison against AntiPoison", 3, 30, 29, false, false, 100, 99, 100},
      {"shield takes mana first", 0, 50, 0, false, true, 30, 80, 0},
      {"shield holds a small hit", 0, 20, 0, false, true, 30, 100, 10},
      {"shield holds a hit of all its mana", 0, 30, 0, false, true, 30, 100, 0},
      {"shield one short of the hit", 0, 31, 0, false, true, 30, 99, 0},
      {"attribute 4 does nothing", 4, 500, 0, false, false, 100, 100, 100},
      {"negative attribute does nothing", -1, 500, 0, false, false, 100, 100, 100},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh world: the previous row left its own life, mana, craze and target
    // behind.
    SetUp();
    TNpc& attacker = Place(1, 10, 20, NpcKind::Fighter, 0);
    TNpc& victim = Place(2, 12, 20, NpcKind::Fighter, 1);
    attacker.Craze = c.crazed;
    // All four resistances are zeroed before one is set, so a hit that read the wrong one would
    // lose a different amount.
    victim.Defend = victim.AntiHeat = victim.AntiCold = victim.AntiPoison = 0;
    if (c.attribute == 0) victim.Defend = c.resistance;
    if (c.attribute == 1) victim.AntiHeat = c.resistance;
    if (c.attribute == 2) victim.AntiCold = c.resistance;
    if (c.attribute == 3) victim.AntiPoison = c.resistance;
    victim.manaShield = c.shield;
    victim.Mana = c.mana;
    // The first argument is the attacker's slot, through which Damage reaches the attacker's
    // Craze. For attributes 4 and -1 life and mana stay as they were, yet the attacker still
    // becomes the target, as the last check of the loop requires.
    victim.Damage(1, c.power, c.attribute);
    EXPECT_EQ(victim.Life, c.lifeAfter) << c.what;
    EXPECT_EQ(victim.Mana, c.manaAfter) << c.what;
    // Every hit that reaches a survivor makes the attacker its target.
    EXPECT_EQ(victim.PeopleIdx, 1) << c.what;
  }
}

// Adding the crazed fifth to INT_MAX would overflow an int, which is undefined in C++. Held at
// INT_MAX, the loss equals the victim's life exactly, leaving 0 and starting the death; a sum
// wrapped to a negative number would not.
TEST_F(CombatTest, HugeCrazedDamageSaturatesInsteadOfOverflowing) {
  TNpc& attacker = Place(1, 10, 20, NpcKind::Fighter, 0);
  TNpc& victim = Place(2, 12, 20, NpcKind::Fighter, 1);
  attacker.Craze = 1;
  victim.Defend = 0;
  victim.Life = INT_MAX;
  victim.Damage(1, INT_MAX, 0);
  EXPECT_EQ(victim.Life, 0);
  EXPECT_EQ(victim.m_Doing, NpcAction::Death);
}

TEST_F(CombatTest, OnlyTheLocalPlayersCharacterPostsStateChanges) {
  Place(1, 10, 20, NpcKind::Fighter, 1);
  TNpc& monster = Place(2, 12, 20, NpcKind::Fighter, 0);
  TNpc& me = PlaceLocalPlayer(3, 14, 20);
  // Sixty hits of 1 leave the monster at 40 life, so no death mixes into the message count.
  for (int i = 0; i < 60; ++i) monster.Damage(1, 1, 0);
  EXPECT_EQ(Posted(WvMsgCode::StateChanged), 0);
  me.Damage(1, 20, 0);
  // Posted emptied the queue on the check before, so the 1 counted here comes from this single
  // hit.
  EXPECT_EQ(Posted(WvMsgCode::StateChanged), 1);
  me.Damage(1, 20, 4);  // no loss, no message
  EXPECT_EQ(Posted(WvMsgCode::StateChanged), 0);
}

// The victim already aims at slot 7 and is hit from slot 1, so 7 afterwards means the old target
// was kept and 1 that it was replaced. Only the plain Attack holds on to its target; Attack1 and
// Attack2 give it up like standing or walking. A Player kind keeps its target even when standing.
TEST_F(CombatTest, TargetsAreTakenExceptByThePlayerAndDuringThePlainAttack) {
  struct Case {
    int kind;
    int action;
    int targetAfter;
  };
  const Case cases[] = {
      {NpcKind::Fighter, NpcAction::Stand, 1},   {NpcKind::Fighter, NpcAction::Attack, 7},
      {NpcKind::Fighter, NpcAction::Attack1, 1}, {NpcKind::Fighter, NpcAction::Attack2, 1},
      {NpcKind::Player, NpcAction::Stand, 7},    {NpcKind::Ordinary, NpcAction::Walk, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    Place(1, 10, 20, NpcKind::Fighter, 0);
    Place(7, 20, 20, NpcKind::Fighter, 0);
    TNpc& victim = Place(2, 12, 20, c.kind, 1);
    victim.m_Doing = c.action;
    victim.PeopleIdx = 7;
    victim.Damage(1, 5, 0);
    EXPECT_EQ(victim.PeopleIdx, c.targetAfter) << "kind " << c.kind << " action " << c.action;
  }
}

// By the usual rule power 1 against Defend 1000 would cost 1 life of 100. A hit whose attacker is
// the victim itself skips that sum and takes everything, still records the killer, and sends
// nothing.
TEST_F(CombatTest, OwnHitIsLethalAndSendsNoDeath) {
  ScopedNetSeats seats;
  TNpc& caster = Place(5, 10, 20, NpcKind::Fighter, 0);
  caster.Defend = 1000;
  caster.Damage(5, 1, 0);
  EXPECT_EQ(caster.Life, 0);
  EXPECT_EQ(caster.m_Doing, NpcAction::Death);
  EXPECT_EQ(caster.killer, 5);
  EXPECT_EQ(Calls("SendNpcDead"), 0);
  // As used in these tests, the first number of KillsWith is the network slot less 100 and the
  // second the change in its count, so a change of 0 means the scores as they were.
  EXPECT_EQ(seats.Kills(), seats.KillsWith(0, 0));  // slot 5 is not a network player's
}

TEST_F(CombatTest, AKillRecordsTheKillerSendsTheDeathAndCountsOnlyNetworkPlayers) {
  ScopedNetSeats seats;
  TNpc& a = Place(101, 10, 20, NpcKind::Invulnerable, 0);
  TNpc& monster = Place(3, 12, 20, NpcKind::Fighter, 1);
  monster.Life = 5;
  monster.Dir = 6;
  // The attacker aims at the monster, so its death has a target to clear: PeopleIdx falls from 3
  // to 0 and m_SomeDied is raised.
  a.PeopleIdx = 3;
  monster.Damage(101, 50, 0);
  EXPECT_EQ(monster.m_Doing, NpcAction::Death);
  EXPECT_EQ(monster.killer, 101);
  EXPECT_EQ(monster.deathX, 12);
  EXPECT_EQ(monster.deathY, 20);
  EXPECT_EQ(a.PeopleIdx, 0);
  EXPECT_EQ(a.m_SomeDied, 1);
  ASSERT_EQ(Calls("SendNpcDead"), 1);
  // The order of the arguments is the dead slot, the killer's slot, column, row and direction.
  EXPECT_EQ(LastNetCall(), (NetCall{"SendNpcDead", {3, 101, 12, 20, 6}}));
  EXPECT_EQ(seats.Kills(), seats.KillsWith(0, 0));  // a monster's death counts for nobody

  // Without clearing, the monster's death would still be in the record and the next count would be
  // 2.
  NetCalls().clear();
  TNpc& me = PlaceLocalPlayer(100, 14, 20);
  me.Life = 1;
  me.Dir = 2;
  me.Damage(3, 50, 0);
  EXPECT_EQ(Calls("SendNpcDead"), 1);
  EXPECT_EQ(LastNetCall(), (NetCall{"SendNpcDead", {100, 3, 14, 20, 2}}));
  // Killed by a map character: counted for nobody.
  EXPECT_EQ(seats.Kills(), seats.KillsWith(0, 0));
  // By another player: counted for that player.
  TNpc& again = PlaceLocalPlayer(100, 14, 20);
  again.Life = 1;
  again.Damage(101, 50, 0);
  // Dir was not set again for the second life: the 2 is left from the first, since Place and its
  // Init do not overwrite it. Only the last call is compared because the record now holds both
  // deaths.
  EXPECT_EQ(LastNetCall(), (NetCall{"SendNpcDead", {100, 101, 14, 20, 2}}));
  EXPECT_EQ(seats.Kills(), seats.KillsWith(1, 1));
}

// A refused hit leaves no trace at all: life, action and target all stay. The character's own hit
// passes the refusal, and even power 1 is then lethal.
TEST_F(CombatTest, InvulnerableCharactersAreHurtOnlyByThemselvesAndTheDeadByNothing) {
  ScopedNetSeats seats;
  Place(1, 10, 20, NpcKind::Fighter, 0);
  TNpc& other = Place(102, 12, 20, NpcKind::Invulnerable, 1);
  other.Damage(1, 1000, 0);
  EXPECT_EQ(other.Life, 100);
  EXPECT_EQ(other.m_Doing, NpcAction::Stand);
  EXPECT_EQ(other.PeopleIdx, 0);
  other.Damage(102, 1, 0);
  EXPECT_EQ(other.m_Doing, NpcAction::Death);
  // Its own hand: no message, one kill fewer for it.
  EXPECT_EQ(Calls("SendNpcDead"), 0);
  EXPECT_EQ(seats.Kills(), seats.KillsWith(2, -1));

  TNpc& dying = Place(4, 20, 20, NpcKind::Fighter, 1);
  dying.Death();
  // Read after Death and not assumed to be 100, so the comparison holds whatever Death itself does
  // to Life.
  const int life = dying.Life;
  dying.Damage(1, 50, 0);
  EXPECT_EQ(dying.Life, life);
}

// The slot was never given to Init, so it is not taken. Its fields are filled by hand so that an
// operation which went ahead would have life to take and a valid target to write through.
TEST_F(CombatTest, OperationsOnAFreeSlotDoNothing) {
  TNpc& freed = Npc[9];
  freed.Life = 10;
  freed.LifeMax = 10;
  freed.damageTarget = &freed.Life;
  freed.Kind = NpcKind::Player;
  freed.Damage(1, 50, 0);
  freed.Stun(1, 10);
  freed.LoseLife(50);
  freed.ApplyEffect(1, 1, 10, 0);
  freed.Freeze(10);
  freed.Death();
  freed.EndEffect(1);
  EXPECT_EQ(freed.Life, 10);
  // A fresh record's action is 0, so neither Freeze nor Death has changed it, and EndEffect had
  // nothing to restore.
  EXPECT_EQ(freed.m_Doing, 0);
  EXPECT_EQ(freed.stunMode, 0);
  EXPECT_TRUE(NetCalls().empty());
}

// The duration is held within 0 to 65535: 100000 becomes 65535 and -4 becomes 0. A zero duration
// still sets the mode and is still sent. Kind 2 stuns without a network call, while kinds 0 and 3
// are ignored.
TEST_F(CombatTest, StunKindsAndTheDurationBound) {
  struct Case {
    int kind;
    int duration;
    int mode;
    int kept;
    bool sent;
  };
  const Case cases[] = {
      {1, 30, 1, 30, true}, {2, 30, 2, 30, false}, {3, 30, 0, 0, false},
      {0, 30, 0, 0, false}, {1, 100000, 1, 65535, true}, {1, -4, 1, 0, true},
  };
  for (const Case& c : cases) {
    SetUp();
    TNpc& me = PlaceLocalPlayer(100, 10, 20);
    me.Stun(c.kind, c.duration);
    EXPECT_EQ(me.stunMode, c.mode) << c.kind << " " << c.duration;
    EXPECT_EQ(me.stunDuration, c.kept) << c.kind << " " << c.duration;
    EXPECT_EQ(Calls("SendFreeze"), c.sent ? 1 : 0);
    if (c.sent) {
      // The call carries the bounded duration, not the one asked for, along with the slot and its
      // cell.
      EXPECT_EQ(LastNetCall(), (NetCall{"SendFreeze", {100, c.kept, 10, 20}}));
    }
  }
  // Only the local player's character is stunned.
  TNpc& monster = Place(3, 12, 20);
  // Slot 100 is still the local player from the last row of the loop, so slot 3 is refused for not
  // being it.
  monster.Stun(1, 30);
  EXPECT_EQ(monster.stunMode, 0);
}

// Each loss is held between 0 and the maximum, and a negative amount gives back: mana goes 100,
// 70, then 100 again. Thew can reach 0 without harm, but life at 0 means death.
TEST_F(CombatTest, LosingLifeManaAndThewOnTraps) {
  ScopedNetSeats seats;
  TNpc& me = PlaceLocalPlayer(100, 10, 20);
  me.LoseLife(-500);  // a negative amount heals up to the maximum
  EXPECT_EQ(me.Life, 100);
  me.LoseMana(30);
  me.LoseThew(500);
  EXPECT_EQ(me.Mana, 70);
  EXPECT_EQ(me.Thew, 0);
  me.LoseMana(-500);
  EXPECT_EQ(me.Mana, 100);
  // One message per call: the heal at full life posts as well, although it changed nothing.
  EXPECT_EQ(Posted(WvMsgCode::StateChanged), 4);
  me.LoseLife(100);
  EXPECT_EQ(me.Life, 0);
  EXPECT_EQ(me.m_Doing, NpcAction::Death);
  EXPECT_EQ(Player.spectator, 1);
  EXPECT_EQ(Calls("SendNpcDead"), 1);
  // The second argument is the killer's slot; a trap has none, so it is 0.
  EXPECT_EQ(LastNetCall().args.at(1), 0) << "killed by nobody";
  // A death by nobody's hand costs the player's own seat one kill.
  EXPECT_EQ(seats.Kills(), seats.KillsWith(0, -1));
  // Only the local player's character loses anything.
  TNpc& monster = Place(3, 12, 20);
  monster.LoseLife(10);
  monster.LoseMana(10);
  EXPECT_EQ(monster.Life, 100);
  EXPECT_EQ(monster.Mana, 100);
}

// The arguments of ApplyEffect are the caster's slot, the effect, its time and its strength.
// Effect 1 freezes, 2 poisons and 3 confuses. A target on the caster's side is refused, and so is
// the player's character even on the other side.
TEST_F(CombatTest, EffectsApplyOnlyWhereTheyMay) {
  Place(1, 10, 20, NpcKind::Fighter, 0);
  TNpc& friendOfCaster = Place(2, 12, 20, NpcKind::Fighter, 0);
  TNpc& me = PlaceLocalPlayer(100, 14, 20);
  me.Relation = 1;
  friendOfCaster.ApplyEffect(1, 1, 50, 0);
  me.ApplyEffect(1, 1, 50, 0);
  EXPECT_EQ(friendOfCaster.m_Doing, NpcAction::Stand);
  EXPECT_EQ(me.m_Doing, NpcAction::Stand);

  TNpc& target = Place(3, 16, 20, NpcKind::Fighter, 1);
  target.Evade = 0;  // random(100) is always below 100
  target.m_Doing = NpcAction::Walk;
  target.ApplyEffect(1, 1, 50, 0);
  EXPECT_EQ(target.m_Doing, NpcAction::Frozen);
  EXPECT_EQ(target.OldDoing, NpcAction::Walk);
  EXPECT_EQ(target.FreezeTime, 50);
  target.ApplyEffect(1, 1, 70, 0);  // already frozen
  // The second freeze is refused whole: the time is not raised to 70, and OldDoing keeps Walk. Had
  // it been overwritten with Frozen, the end of the freeze would have nothing to go back to.
  EXPECT_EQ(target.FreezeTime, 50);
  EXPECT_EQ(target.OldDoing, NpcAction::Walk);

  target.AntiPoison = 3000;  // random(3000) never exceeds it
  target.ApplyEffect(1, 2, 40, 7);
  EXPECT_EQ(target.BePoison, 0);
  // A draw from 0 upwards is above -1 whatever comes out, so here the poison must take.
  target.AntiPoison = -1;
  target.ApplyEffect(1, 2, 40, 7);
  EXPECT_EQ(target.BePoison, 1);
  EXPECT_EQ(target.LostBloodPer, 7);
  // The poisoner's slot is kept with the poison.
  EXPECT_EQ(target.AttackNpc_, 1);

  target.PeopleIdx = 1;
  target.ApplyEffect(1, 3, 90, 0);
  EXPECT_EQ(target.Choas, 1);
  // Confusion moves the target to the caster's side, from 1 to 0, and drops its target, which may
  // now be an ally.
  EXPECT_EQ(target.Relation, 0);
  EXPECT_EQ(target.PeopleIdx, 0);
  EXPECT_EQ(target.Time_Choas, 90);
}

TEST_F(CombatTest, AnEndWithNothingInForceChangesNothing) {
  // Dying after a freeze: the freeze's end must not lift it out of death.
  TNpc& victim = Place(3, 16, 20, NpcKind::Fighter, 1);
  victim.Death();
  // Effect 1 is the freeze. Its end restores the earlier action, so run on a character that is not
  // frozen it would replace Death.
  victim.EndEffect(1);
  EXPECT_EQ(victim.m_Doing, NpcAction::Death);

  // Never confused: the side stays.
  TNpc& steady = Place(4, 18, 20, NpcKind::Fighter, 2);
  steady.EndEffect(3);
  EXPECT_EQ(steady.Relation, 2);

  // Two confusions ending in either order give the side back.
  for (int order = 0; order < 2; ++order) {
    SetUp();
    Place(1, 10, 20, NpcKind::Fighter, 0);
    Place(2, 12, 20, NpcKind::Fighter, 0);
    // The side is 2 here, so swapping between 0 and 1 would not bring it back; it has to be the
    // value stored when the confusion began.
    TNpc& t = Place(3, 16, 20, NpcKind::Fighter, 2);
    t.ApplyEffect(order ? 2 : 1, 3, 90, 0);
    t.ApplyEffect(order ? 1 : 2, 3, 90, 0);  // refused: already confused
    t.EndEffect(3);
    // The refused confusion may still have an end of its own. This second call finds none in force
    // and must leave the side that the first call restored.
    t.EndEffect(3);
    EXPECT_EQ(t.Relation, 2);
    EXPECT_EQ(t.Choas, 0);
  }
}

// Freeze clears m_ProcessAI and stores the action under way; Unfreeze brings that action back,
// even a special attack, and sets the remaining time to 0.
TEST_F(CombatTest, FrozenMeansNoDecisionsUntilUnfrozen) {
  TNpc& t = Place(3, 16, 20);
  t.m_ProcessAI = 1;
  t.m_Doing = NpcAction::Attack1;
  t.Freeze(100);
  EXPECT_EQ(t.m_ProcessAI, 0);
  EXPECT_EQ(t.m_Doing, NpcAction::Frozen);
  t.Unfreeze();
  EXPECT_EQ(t.m_Doing, NpcAction::Attack1);
  EXPECT_EQ(t.FreezeTime, 0);
}

TEST_F(CombatTest, DeathOfTheLocalPlayerEntersSpectatorAndEmptiesTheQueue) {
  TNpc& me = PlaceLocalPlayer(100, 10, 20);
  // An input waiting in the queue when the player dies. Death must drop it before posting its own
  // StateChanged, otherwise either the input would survive or the message would be lost with it.
  MessageQueue.Post(0, 22, 1, 2, 0);
  me.command = 2;
  me.stunMode = 1;
  me.Death();
  EXPECT_EQ(me.m_Doing, NpcAction::Death);
  // The pending command is reset to -1, and the stun is lifted, so neither can act on the dead
  // character.
  EXPECT_EQ(me.command, -1);
  EXPECT_EQ(me.stunMode, 0);
  EXPECT_EQ(Player.spectator, 1);
  // The input is gone; the panels are told of the dead character's stats.
  WvMsg m;
  ASSERT_TRUE(MessageQueue.Get(m));
  EXPECT_EQ(m.code, WvMsgCode::StateChanged);
  EXPECT_EQ(MessageQueue.Count(), 0);
}

}  // namespace

namespace {

// Deaths run their animation to its end on a manual clock; the bodies come
// from object templates written into the game folder.
class DeathTest : public CombatTest {
 protected:
  // The base SetUp runs first because it prepares the folder behind dir_. The two body templates
  // differ in kind, which decides whether they vanish.
  void SetUp() override {
    CombatTest::SetUp();
    gamedata::ObjRecord body;
    body.ObjName = "body";
    body.Kind = ObjKind::PickUp;
    dir_.Write("\\ini\\obj\\body.ini", gamedata::ObjTemplateText(body));
    body.ObjName = "remains";
    body.Kind = ObjKind::Still;
    dir_.Write("\\ini\\obj\\remains.ini", gamedata::ObjTemplateText(body));
    gamedata::ObjRecord trap;
    trap.ObjName = "spikes";
    trap.Kind = ObjKind::Trap;
    dir_.Write("\\ini\\obj\\spikes.ini", gamedata::ObjTemplateText(trap));
  }
  // Goods and arts are not reset by the base fixture, so they are emptied here or the next test
  // would begin with them.
  void TearDown() override {
    ObjSet.Clear();
    Script.Reset();
    Player.Goods.Clear();
    Player.Magics.Clear();
    CombatTest::TearDown();
  }
  // Runs the death action's updates until its animation has run once.
  void RunDeath(TNpc& npc) {
    // At most ten steps of 50 ms. The bound keeps a death that never ends from hanging the run;
    // the caller's check of Taken() then fails instead. Taken() is also tested each round so that
    // a freed slot is not updated.
    for (int i = 0; i < 10 && npc.m_Doing == NpcAction::Death && npc.Taken(); ++i) {
      clock_->AdvanceMs(50);
      npc.Update();
    }
  }
  testsupport::ScopedManualClock clock_;
};

TEST_F(DeathTest, AMapCharacterLeavesItsSlotAndABodyThatFades) {
  TNpc& wolf = Place(3, 12, 20, NpcKind::Fighter, 1);
  std::strcpy(wolf.BodyIni, "body.ini");
  wolf.Dir = 5;
  wolf.Death();
  // Death only starts the action; the slot is released by the last Update of the animation.
  EXPECT_EQ(wolf.index, 3);  // the animation runs first
  RunDeath(wolf);
  EXPECT_FALSE(wolf.Taken());
  EXPECT_NE(DebugLogText().find("TNpc::FreeDataRes(void)"), std::string::npos);
  EXPECT_EQ(Map.GetNpc(12, 20), 0);
  const int body = Map.GetObject(12, 20);
  ASSERT_GT(body, 0);
  // The body takes over the direction in which the character died.
  EXPECT_EQ(Obj[body].Dir, 5);
  EXPECT_EQ(Obj[body].state, ObjState::Taken);
  EXPECT_EQ(Obj[body].firstDelay, 4000u);
  // A body of kind 2 fades after its 4 s and goes.
  clock_->AdvanceMs(3900);
  ObjSet.Update();
  EXPECT_EQ(Obj[body].state, ObjState::Taken);
  // 3900 ms and 200 ms add up to 4100, just past the 4000 of firstDelay. The clock then stands
  // still while up to 40 updates take the fade to its end.
  clock_->AdvanceMs(200);
  for (int i = 0; i < 40 && Obj[body].Taken(); ++i) ObjSet.Update();
  EXPECT_FALSE(Obj[body].Taken());
  EXPECT_EQ(Map.GetObject(12, 20), 0);
}

TEST_F(DeathTest, AMapCharactersDeathScriptStartsWhenItsAnimationEnds) {
  // The script is a lone Return, so it is Running once started and a single Continue ends it.
  dir_.Write("\\script\\Common\\wolf.txt", "Return;");
  TNpc& wolf = Place(3, 12, 20, NpcKind::Fighter, 1);
  std::strcpy(wolf.DeathScript, "wolf.txt");
  wolf.Death();
  EXPECT_EQ(Script.State, ScriptState::Idle);
  RunDeath(wolf);
  ASSERT_FALSE(wolf.Taken());
  EXPECT_EQ(Script.State, ScriptState::Running);
  // The slot is free by then: the script names no character.
  EXPECT_EQ(Script.npc, 0);
  Script.Continue();
  EXPECT_EQ(Script.State, ScriptState::Idle);
}

// The wolf has a body to leave, yet the trap keeps the cell, stays on the map and remains the only
// object. The slot is freed all the same.
TEST_F(DeathTest, ABodyNeverCoversAnObjectAlreadyOnTheCell) {
  const int trap = ObjSet.Add(12, 20, 0, "spikes.ini");
  ASSERT_GT(trap, 0);
  TNpc& wolf = Place(3, 12, 20, NpcKind::Fighter, 1);
  std::strcpy(wolf.BodyIni, "body.ini");
  wolf.Death();
  RunDeath(wolf);
  EXPECT_FALSE(wolf.Taken());
  EXPECT_EQ(Map.GetObject(12, 20), trap);
  EXPECT_EQ(ObjSet.Count(), 1);
  EXPECT_EQ(Obj[trap].state, ObjState::OnMap);
}

TEST_F(DeathTest, ADeathWithoutADeathSpriteStillEnds) {
  TNpc& dummy = Place(3, 12, 20, NpcKind::Ordinary, 1);
  std::strcpy(dummy.BodyIni, "remains.ini");
  // Confirms that there are no death pictures, so the end cannot depend on the last frame being
  // shown.
  ASSERT_EQ(dummy.res.HasAction(NpcAction::Death), 0u);
  dummy.Death();
  RunDeath(dummy);
  EXPECT_FALSE(dummy.Taken());
  const int body = Map.GetObject(12, 20);
  ASSERT_GT(body, 0);
  // A body of another kind stays.
  clock_->AdvanceMs(10000);
  for (int i = 0; i < 40; ++i) ObjSet.Update();
  EXPECT_TRUE(Obj[body].Taken());
}

// A death with nothing to play whose frame time has passed at once (a
// record's interval below zero does that) ends within the blow that kills,
// freeing the slot: the death told to the others still names it.
TEST_F(DeathTest, ADeathThatEndsAtOnceIsToldWithTheSlotThatDied) {
  TNpc& a = Place(101, 10, 20, NpcKind::Invulnerable, 0);
  TNpc& dummy = Place(3, 12, 20, NpcKind::Ordinary, 1);
  ASSERT_EQ(dummy.res.HasAction(NpcAction::Death), 0u);
  // The negative interval lets the death finish inside the Damage call below.
  dummy.res.SetInterval(-1);
  dummy.Life = 5;
  dummy.Dir = 6;
  a.PeopleIdx = 3;
  dummy.Damage(101, 50, 0);
  ASSERT_FALSE(dummy.Taken()) << "the death did not end at once";
  ASSERT_EQ(Calls("SendNpcDead"), 1);
  // The slot is already free when the call is compared, so the 3, the cell and the direction must
  // have been taken before the record was cleared.
  EXPECT_EQ(LastNetCall(), (NetCall{"SendNpcDead", {3, 101, 12, 20, 6}}));
}

TEST_F(DeathTest, ASummonedCreatureGoesWithoutBodyOrScriptAndLosesItsLevel) {
  // Both the script and the body exist, so their absence after the death is down to the kind and
  // not to a missing file.
  dir_.Write("\\script\\Common\\wolf.txt", "Return;");
  TNpc& summon = Place(101, 12, 20, NpcKind::Summoned, 0);
  std::strcpy(summon.BodyIni, "body.ini");
  std::strcpy(summon.DeathScript, "wolf.txt");
  summon.summonLevel = 3;
  summon.Attack_ = 90;
  summon.Defend = 31;
  summon.PeopleIdx = 4;
  summon.Death();
  RunDeath(summon);
  EXPECT_FALSE(summon.Taken());
  // The level multiplied these values, so it is divided out again: 90 by 3 gives 30, and 31 by 3
  // gives 10 in whole numbers.
  EXPECT_EQ(summon.Attack_, 30);
  EXPECT_EQ(summon.Defend, 10);
  EXPECT_EQ(summon.PeopleIdx, 0);
  EXPECT_EQ(Map.GetNpc(12, 20), 0);
  EXPECT_EQ(Map.GetObject(12, 20), 0);
  EXPECT_EQ(Script.State, ScriptState::Idle);
}

TEST_F(DeathTest, ThePlayersCharacterWatchesItsBodyAndComesBackAtItsTeamStart) {
  TNpc& me = PlaceLocalPlayer(100, 12, 20);
  std::strcpy(me.BodyIni, "body.ini");
  me.Life = 0;
  // A maximum other than the 100 given by Place, so that the refill at rebirth can be told from a
  // leftover value.
  me.LifeMax = 120;
  me.Mana = 3;
  me.PeopleIdx = 4;
  me.stunCounter = 9;
  Player.Goods.Add("potion.ini");
  ASSERT_NE(Player.Magics.Add("art.ini"), 0);
  // A newly added art is selected at once; the end of the death has to clear that selection.
  ASSERT_EQ(Player.Magics[Player.Magics.Find("art.ini")].active, 1);
  me.Death();
  // What reaches the queue while the death plays is dropped at its end.
  MessageQueue.Post(0, 22, 1, 2, 0);
  RunDeath(me);
  EXPECT_FALSE(me.Taken());
  EXPECT_EQ(Player.spectator, 1);
  // The reset at the end of the death: nothing pending (the input is gone,
  // the panels are told of the stats), no goods, no art selected.
  EXPECT_EQ(me.stunCounter, 0);
  WvMsg m;
  ASSERT_TRUE(MessageQueue.Get(m));
  EXPECT_EQ(m.code, WvMsgCode::StateChanged);
  EXPECT_EQ(MessageQueue.Count(), 0);
  EXPECT_EQ(Player.Goods.Find("potion.ini"), 0);
  EXPECT_EQ(Player.Magics[Player.Magics.Find("art.ini")].active, 0);
  // The freed character stands on no cell, while its body remains where it fell.
  EXPECT_EQ(me.MapX, 0);
  EXPECT_EQ(me.PeopleIdx, 0);
  EXPECT_EQ(me.Life, 0);  // no refill until the rebirth
  EXPECT_EQ(Map.GetNpc(12, 20), 0);
  EXPECT_GT(Map.GetObject(12, 20), 0);

  NetCalls().clear();
  // Rebirth takes the slot again, refills life to 120 and mana to its maximum, and has the view
  // follow the character.
  me.Rebirth(100);
  EXPECT_TRUE(me.Taken());
  EXPECT_EQ(me.Life, 120);
  EXPECT_EQ(me.Mana, me.ManaMax);
  EXPECT_EQ(me.MoveSpeed, 2);
  std::int32_t column = 0, row = 0;
  NetPlayerSet.GetTeamStartCell(NetPlayerSet.GetTeamOfNpc(100), column, row);
  EXPECT_EQ(Map.GetNpc(me.MapX, me.MapY), 100);
  // The start cell itself or a neighbour of it is accepted.
  EXPECT_LE(Map.GetDistance(me.MapX, me.MapY, column, row), 1);
  EXPECT_EQ(Player.followed, 100);
  ASSERT_EQ(Calls("SendRebornPos"), 1);
  // Other calls may be recorded as well, so the position is looked up by name. The count asserted
  // before makes sure that the loop compares something.
  for (const NetCall& c : NetCalls()) {
    if (c.name == "SendRebornPos") {
      EXPECT_EQ(c.args, (std::vector<int>{100, me.MapX, me.MapY}));
    }
  }
}

}  // namespace
