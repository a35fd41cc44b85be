// What a seated player's messages may do, whoever sends them: deaths at the
// pace of real deaths, chat at a person's pace, attacks and casts only from
// where this machine has the character, a name seated once, and deaths
// whose killer has left.
#include <algorithm>
#include <string>

#include "engine/WvDebug.h"
#include "net/NetGameFixture.h"
#include "support/TestSupport.h"

namespace nettest {
namespace {

using Calls = std::vector<std::string>;

using testsupport::Count;

// Other's character (102), its death crediting the host and its rebirth.
const Bytes kDeath = B(12).u32(0, 2104).u8(4, 102).u8(5, 100).u8(6, 3);
const Bytes kRebirth = B(16).u32(0, 1508).u8(4, 102).u32(8, 15).u32(12, 25);

TEST(NetPace, OneAnIntervalAtMostSlackEarly) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> at;  // ticks of the events
    std::vector<bool> taken;
  };
  // One a second, 500 ms of slack.
  const Case cases[] = {
      {"the first", {5000}, {true}},
      {"a second apart", {5000, 6000, 7000}, {true, true, true}},
      {"half a second early once", {5000, 5500, 6500}, {true, true, true}},
      {"then no more early", {5000, 5500, 5900, 6400}, {true, true, false, false}},
      {"what is refused does not move the pace", {5000, 5600, 5700, 5800, 6600}, {true, true, false, false, true}},
      {"a long pause gives no more than the slack", {5000, 60000, 60100, 60500, 60900}, {true, true, false, true, false}},
      {"across the tick's wrap", {0xFFFFFF00u, 0x000002E8u, 0x000006D0u}, {true, true, true}},
  };
  for (const Case& c : cases) {
    VNetPace pace;
    for (std::size_t i = 0; i < c.at.size(); ++i) EXPECT_EQ(pace.Take(c.at[i], 1000, 500), c.taken[i]) << c.what << " " << i;
  }
  VNetPace pace;
  EXPECT_TRUE(pace.Take(100, 1000, 0));
  EXPECT_FALSE(pace.Take(1099, 1000, 0));
  pace.Reset();
  EXPECT_TRUE(pace.Take(1099, 1000, 0));
}

class SeatedRules : public NetGameTest {
 protected:
  void SetUp() override {
    NetGameTest::SetUp();
    DebugLogClear();
  }
  void TearDown() override {
    DebugLogClear();
    NetGameTest::TearDown();
  }
  // Other's character present and standing on its cell.
  void Client() {
    MakeClient();
    Present(100, 10, 10);
    Present(102, 12, 20);
    World().calls.clear();
  }
  void Host() {
    MakeHost();
    Present(101, 10, 10);
    Present(102, 12, 20);
    World().calls.clear();
  }
  // Time passes; the pings keep up meanwhile.
  void After(std::uint32_t ms) {
    clock_->AdvanceMs(ms);
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) set.ResetPing(slot);
  }
};

// A death, then the earliest rebirth a second later, then the next death:
// a death told sooner than that pace (a second early at most, for what a
// network or a queue held back) counts nothing, whatever the rebirths.
TEST_F(SeatedRules, DeathsCountAtThePaceOfRealDeaths) {
  struct Step {
    std::uint32_t after;  // ms since the step before
    bool reborn;          // a rebirth first
  };
  struct Case {
    const char* what;
    std::vector<Step> deaths;
    int counted;
  };
  const Case cases[] = {
      {"one", {{0, false}}, 1},
      {"reborn a second later, dying again", {{0, false}, {1000, true}}, 2},
      {"dying much later", {{0, false}, {5000, true}, {9000, true}}, 3},
      {"told twice without a rebirth", {{0, false}, {3000, false}}, 1},
      // What a message in flight delays: one death a second early.
      {"the second 900 ms after the first", {{0, false}, {900, true}}, 2},
      {"a rebirth re-arms nothing at once", {{0, false}, {0, true}, {0, true}, {0, true}}, 2},
      // Two count; three too soon put the seat in disgrace while they go on.
      {"ten a second for two seconds", std::vector<Step>(20, {100, true}), 2},
      {"ten a second, then one a second", [] {
         std::vector<Step> v(10, {100, true});
         for (int i = 0; i < 14; ++i) v.push_back({1000, true});
         return v;
       }(), 2 + 14 - 10},
      {"a death and a rebirth every second", std::vector<Step>(6, {1000, true}), 6},
  };
  for (const Case& c : cases) {
    SetUp();
    Client();
    for (const Step& s : c.deaths) {
      After(s.after);
      if (s.reborn) ArriveAndDispatch(kRebirth, kOther);
      ArriveAndDispatch(kDeath, kOther);
    }
    EXPECT_EQ(set.Player(0).kills, c.counted) << c.what;
    const int refused = static_cast<int>(c.deaths.size()) - c.counted;
    EXPECT_EQ(Count(DebugLogText(), "before its last one ran its course") > 0, refused > 0) << c.what;
    // A client drops nobody.
    EXPECT_TRUE(session.destroyed.empty()) << c.what;
    EXPECT_EQ(set.FindSlot(kOther), 2) << c.what;
  }
}

// The pace is the character's: each has its own, and it holds whoever
// takes the seat in the game, so that a player dropped for early deaths
// and back in its seat at once cannot start over.
TEST_F(SeatedRules, ThePaceIsEachCharactersOwnForTheWholeGame) {
  Client();
  ArriveAndDispatch(kDeath, kOther);
  // The host's character dies too: its death has a pace of its own.
  ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 100).u8(5, 102).u8(6, 1), kHost);
  EXPECT_EQ(set.Player(0).kills, 1);
  EXPECT_EQ(set.Player(2).kills, 1);
  ArriveAndDispatch(kRebirth, kOther);
  ArriveAndDispatch(kDeath, kOther);  // a second early: counted
  EXPECT_EQ(set.Player(0).kills, 2);
  // Other leaves; a new player takes the seat and dies at once, a second
  // later (the slack was Other's, for its own deaths held back behind each
  // other), and two seconds later, when the pace of the two has run.
  ArriveAndDispatch(B(12).u32(0, 5).u32(8, kOther), 0);
  set.SetPlayer(2, kFourth, 2, NetTeam::White, 0);
  Name(2);
  ArriveAndDispatch(kDeath, kFourth);
  EXPECT_EQ(set.Player(0).kills, 2);
  After(1000);
  ArriveAndDispatch(kDeath, kFourth);
  EXPECT_EQ(set.Player(0).kills, 2);
  After(1000);
  ArriveAndDispatch(kDeath, kFourth);
  EXPECT_EQ(set.Player(0).kills, 3);
  EXPECT_EQ(Count(DebugLogText(), "ran its course"), 2);
  // A new game starts every pace over.
  set.ResetSession();
  MakeClient();
  Present(102, 12, 20);
  ArriveAndDispatch(kDeath, kOther);
  EXPECT_EQ(set.Player(0).kills, 1);
}

// On the host, a player that keeps telling early deaths (three within ten
// seconds) is dropped as a misbehaving peer; one early death now and then
// is only logged, a few lines for many.
TEST_F(SeatedRules, TheHostDropsAPlayerThatKeepsTellingEarlyDeaths) {
  struct Case {
    const char* what;
    std::uint32_t apart;  // ms between the deaths after the first
    int deaths;
    bool reborn;  // each after a rebirth
    bool dropped;
    int counted;
  };
  const Case cases[] = {
      {"told again twice at once", 10, 2, false, false, 1},
      {"told again three times at once", 10, 3, false, true, 1},
      {"told again three times, six seconds apart", 6000, 3, false, false, 1},
      {"told again at ten a second", 100, 30, false, true, 1},
      // One of them a second early counts; three more too soon, and it goes.
      {"reborn and dead again at ten a second", 100, 30, true, true, 2},
      {"reborn and dead again every second", 1000, 10, true, false, 11},
  };
  for (const Case& c : cases) {
    SetUp();
    Host();
    ArriveAndDispatch(kDeath, kOther);
    for (int i = 0; i < c.deaths && set.FindSlot(kOther) == 2; ++i) {
      After(c.apart);
      if (c.reborn) ArriveAndDispatch(kRebirth, kOther);
      ArriveAndDispatch(kDeath, kOther);
    }
    EXPECT_EQ(session.destroyed == std::vector<std::uint32_t>{kOther}, c.dropped) << c.what;
    EXPECT_EQ(set.FindSlot(kOther) < 0, c.dropped) << c.what;
    EXPECT_EQ(set.Player(0).kills, c.counted) << c.what;
    const std::string log = DebugLogText();
    EXPECT_EQ(Count(log, "keeps telling deaths that did not happen: dropped"), c.dropped ? 1 : 0) << c.what;
    EXPECT_LE(Count(log, "ran its course"), 5) << c.what;
  }
  // A client only logs them.
  SetUp();
  Client();
  ArriveAndDispatch(kDeath, kOther);
  for (int i = 0; i < 30; ++i) ArriveAndDispatch(kDeath, kOther);
  EXPECT_TRUE(session.destroyed.empty());
  EXPECT_EQ(set.FindSlot(kOther), 2);
}

// A player dropped for early deaths comes back at once in the same seat:
// while deaths told too soon keep coming from the seat, and ten seconds
// after the last, its deaths happen and count for nobody, on every machine
// alike; whoever is in the seat then is not dropped for them.
TEST_F(SeatedRules, ASeatThatKeepsTellingEarlyDeathsCountsForNobodyTillItStops) {
  for (const bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "client");
    SetUp();
    if (host) Host();
    else Client();
    ArriveAndDispatch(kDeath, kOther);
    for (int i = 0; i < 3; ++i) ArriveAndDispatch(kDeath, kOther);
    EXPECT_EQ(set.Player(0).kills, 1);
    // Back under another DPID (on a client the host's departure message
    // does it; the seat is the same).
    if (!host) ArriveAndDispatch(B(12).u32(0, 5).u32(8, kOther), 0);
    set.SetPlayer(2, kFourth, 2, NetTeam::White, 0);
    Name(2);
    World().calls.clear();
    After(1500);
    ArriveAndDispatch(kDeath, kFourth);
    EXPECT_EQ(TakeCalls(), (Calls{"death 102"})) << "it happens";
    EXPECT_EQ(set.Player(0).kills, 1) << "for nobody";
    After(1500);
    ArriveAndDispatch(kRebirth, kFourth);
    ArriveAndDispatch(kDeath, kFourth);
    EXPECT_EQ(set.Player(0).kills, 1);
    // Ten seconds after the last early one the seat's deaths count again.
    After(7100);
    ArriveAndDispatch(kRebirth, kFourth);
    ArriveAndDispatch(kDeath, kFourth);
    EXPECT_EQ(set.Player(0).kills, 2);
    EXPECT_EQ(session.destroyed, host ? std::vector<std::uint32_t>{kOther} : std::vector<std::uint32_t>{});
    EXPECT_EQ(set.FindSlot(kFourth), 2);
    EXPECT_GE(Count(DebugLogText(), "from a seat that keeps telling deaths that did not happen"), 1);
  }
}

// Two lines a second, five at once; the rest dropped, with a few log lines
// for many.
TEST_F(SeatedRules, ChatLinesKeepToAPersonsPace) {
  struct Case {
    const char* what;
    int lines;
    std::uint32_t apart;  // ms
    int shown;
  };
  const Case cases[] = {
      {"one", 1, 0, 1},
      {"five at once", 5, 0, 5},
      {"ten at once", 10, 0, 5},
      {"a line a second", 20, 1000, 20},
      {"two a second", 20, 500, 20},
      {"four a second", 20, 250, 5 + 19 / 2},
      {"190 a second for a second", 190, 5, 5 + 1},
  };
  for (const Case& c : cases) {
    SetUp();
    Client();
    for (int i = 0; i < c.lines; ++i) {
      if (i) After(c.apart);
      ArriveAndDispatch(B(11).u32(0, 2210).u8(4, 2).text(5, "hi"), kOther);
    }
    const Calls calls = TakeCalls();
    EXPECT_EQ(static_cast<int>(calls.size()), c.shown) << c.what;
    EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const std::string& l) {
      return l == Chat("white", 0, "Other 说 : hi"_gb);
    })) << c.what;
    const int logged = Count(DebugLogText(), "come faster than anyone types");
    EXPECT_EQ(logged > 0, c.shown < c.lines) << c.what;
    EXPECT_LE(logged, 8) << c.what;
  }
  // Each player has a pace of its own.
  SetUp();
  Client();
  for (int i = 0; i < 10; ++i) ArriveAndDispatch(B(11).u32(0, 2210).u8(4, 2).text(5, "hi"), kOther);
  for (int i = 0; i < 3; ++i) ArriveAndDispatch(B(11).u32(0, 2210).u8(4, 2).text(5, "yo"), kHost);
  EXPECT_EQ(TakeCalls().size(), 5u + 3u);
}

// Other stands on (12, 20). An attack or a cast from a cell more than two
// off where it is here, or off the way of its walk in progress, is dropped;
// from a cell near them it is carried out (from there).
TEST_F(SeatedRules, AttacksAndCastsComeFromWhereTheCharacterIs) {
  struct Case {
    const char* what;
    int action;          // what the character does here
    int dest[2];         // where its walk leads (walk, run)
    int command;         // the command it takes up next (-1 none)
    int commanded[2];
    int from[2];         // the attack's or cast's own cell
    bool done;
  };
  constexpr int kStand = NpcAction::Stand, kWalk = NpcAction::Walk, kRun = NpcAction::Run;
  const Case cases[] = {
      {"from its cell", kStand, {0, 0}, -1, {0, 0}, {12, 20}, true},
      {"a step off", kStand, {0, 0}, -1, {0, 0}, {12, 21}, true},
      {"two off", kStand, {0, 0}, -1, {0, 0}, {13, 22}, true},
      {"three off", kStand, {0, 0}, -1, {0, 0}, {13, 23}, false},
      {"across the map", kStand, {0, 0}, -1, {0, 0}, {35, 70}, false},
      {"on the way of its walk", kWalk, {12, 40}, -1, {0, 0}, {12, 30}, true},
      {"at the end of its run", kRun, {12, 40}, -1, {0, 0}, {12, 40}, true},
      {"two off its way", kWalk, {12, 40}, -1, {0, 0}, {14, 30}, true},
      {"four off its way", kWalk, {12, 40}, -1, {0, 0}, {15, 30}, false},
      {"two past the way's end", kWalk, {12, 40}, -1, {0, 0}, {12, 44}, true},
      {"four past the way's end", kWalk, {12, 40}, -1, {0, 0}, {12, 46}, false},
      {"on the way it stood at the end of", kStand, {12, 40}, -1, {0, 0}, {12, 30}, false},
      {"on the way of the walk it is told to take", kStand, {0, 0}, kWalk, {12, 40}, {12, 30}, true},
      {"on the way of the run it is told to take", kStand, {0, 0}, kRun, {12, 40}, {12, 36}, true},
      {"on the way of an attack it is told to make", kStand, {0, 0}, NpcAction::Attack, {12, 40}, {12, 30}, false},
  };
  const int arts[] = {7};
  for (const Case& c : cases) {
    for (const bool cast : {false, true}) {
      SetUp();
      Client();
      World().arts = {{arts[0], 40}};
      TNpc& npc = Npc[102];
      npc.m_Doing = c.action;
      npc.m_DesX = c.dest[0];
      npc.m_DesY = c.dest[1];
      npc.command = c.command;
      npc.commandColumn = c.commanded[0];
      npc.commandRow = c.commanded[1];
      const Bytes m = cast ? Bytes(B(16).u32(0, 1501).u8(4, 7).u16(6, c.from[0]).u16(8, c.from[1]).u16(10, 14).u16(12, 22))
                           : Bytes(B(20).u32(0, 1503).u32(4, c.from[0]).u32(8, c.from[1]).u32(12, 14).u32(16, 22));
      ArriveAndDispatch(m, kOther);
      const std::string command = "command 102 " + std::to_string(cast ? NpcAction::Magic : NpcAction::Attack) + " 14 22";
      Calls expected;
      if (c.done && (cast || c.from[0] != 12 || c.from[1] != 20))
        expected.push_back("place 102 " + std::to_string(c.from[0]) + " " + std::to_string(c.from[1]));
      if (c.done) expected.push_back(command);
      EXPECT_EQ(TakeCalls(), expected) << c.what << (cast ? ", a cast" : ", an attack");
      EXPECT_EQ(Count(DebugLogText(), "cells off where it is here: dropped"), c.done ? 0 : 1)
          << c.what << (cast ? ", a cast" : ", an attack");
    }
  }
  // A flood of them: a few log lines.
  SetUp();
  Client();
  for (int i = 0; i < 100; ++i) ArriveAndDispatch(B(20).u32(0, 1503).u32(4, 35).u32(8, 70).u32(12, 14).u32(16, 22), kOther);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(Count(DebugLogText(), "cells off where it is here: dropped"), 7);
  // Nowhere here (dead, say): held to nothing, as before.
  SetUp();
  Client();
  Npc[102].index = 0;
  ArriveAndDispatch(B(20).u32(0, 1503).u32(4, 35).u32(8, 70).u32(12, 14).u32(16, 22), kOther);
  EXPECT_EQ(TakeCalls(), (Calls{"place 102 35 70", "command 102 4 14 22"}));
}

// The host refuses a joiner whose name a seated player has, exactly as the
// joiner's own look at the names compares them: it is dropped, seated
// nowhere, announced to nobody.
TEST_F(SeatedRules, ANameIsOnePlayers) {
  struct Case {
    const char* name;
    bool seated;
  };
  const Case cases[] = {{"Other", false}, {"Host", false}, {"Me", false}, {"other", true}, {"Other2", true},
                        {"Othe", true}};
  for (const Case& c : cases) {
    SetUp();
    Host();
    session.names[kFourth] = {c.name, 1};
    ArriveAndDispatch(B(16).u32(0, 3).u32(4, 1).u32(8, kFourth).u32(12, 4), 0);
    EXPECT_EQ(set.FindSlot(kFourth) >= 0, c.seated) << c.name;
    EXPECT_EQ(session.destroyed.empty(), c.seated) << c.name;
    const auto sent = TakeSent();
    EXPECT_EQ(sent.empty(), !c.seated) << c.name;
    EXPECT_EQ(Count(DebugLogText(), "the name of a seated player: dropped"), c.seated ? 0 : 1) << c.name;
    int named = 0;
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) named += std::string(set.Player(slot).name) == c.name;
    EXPECT_EQ(named, 1) << c.name;
  }
}

// A missile or an area art outlives its caster: the death of its victim
// happens on every machine, and the kill counts for nobody, on the
// victim's own machine too.
TEST_F(SeatedRules, ADeathWhoseKillerHasLeftHappensAndCountsForNobody) {
  Client();
  ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 102).u8(5, 105).u8(6, 4), kOther);
  EXPECT_EQ(TakeCalls(), (Calls{"death 102"}));
  EXPECT_EQ(Npc[102].Life, 0);
  EXPECT_EQ(Npc[102].Dir, 4);
  // Ours, killed by the departed player's missile.
  set.CountKill(105, 101);
  set.CountKill(103, 102);
  for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) EXPECT_EQ(set.Player(slot).kills, 0) << slot;
  EXPECT_TRUE(TakeCalls().empty());
  // Its seat taken again by a newcomer: that newcomer's kills count.
  set.SetPlayer(5, kFourth, 2, NetTeam::Red, 0);
  Name(5);
  set.CountKill(105, 101);
  EXPECT_EQ(set.Player(5).kills, 1);
}

}  // namespace
}  // namespace nettest
