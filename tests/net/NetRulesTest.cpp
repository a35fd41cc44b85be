// The rules of the network game: seating per mode, kills, the ranking, the
// end of a game, the kill limit, the score, kicks, arbitration and the
// queries of the world.
#include <algorithm>
#include <limits>

#include "net/NetGameFixture.h"

namespace nettest {
namespace {

using Calls = std::vector<std::string>;

// Checks the game rules on one set of eight slots, played as host or as client. Messages go in
// through Arrive or ArriveAndDispatch and time passes through clock_ and Frame; the effects are
// read from the set itself, from TakeSent for outgoing messages and from TakeCalls for what the
// world was told. Both Take calls also empty their record, so tests call them once beforehand to
// drop what the preparation left. Slot n plays character 100 + n, which is why kills and queries
// use 100 to 107. Tests with a table of cases call SetUp again for each case, then MakeHost or
// MakeClient, and only then set teams, limits or kills.
std::string Gb(const char* text) { return text; }

// The report carries the dpid but no name: the name comes from session.names, so an entry must
// exist there for the player to be seated. Tests deliver it with sender 0, not with a player's
// dpid.
Bytes Created(std::uint32_t dpid) { return B(16).u32(0, 3).u32(4, 1).u32(8, dpid).u32(12, 4); }

class Rules : public NetGameTest {};

TEST_F(Rules, TheHostSeatsANewPlayerByModeAndTellsEveryone) {
  struct Case {
    const char* what;
    int mode;
    int teams[3];  // of slots 0, 1, 2; -1: free
    int team;
    int column, row;
  };
  // Team battle puts the joiner in the smaller team and gives a tie to red, so 2 red and 1 white
  // yields team 1, while 1 and 1 yields team 0. Chase gives team 1 even at three red. The start
  // cell follows from mode and team.
  const Case cases[] = {
      {"death match", NetGameMode::DeathMatch, {0, 1, 1}, 0, 20, 40},
      {"team battle, two red and one white", NetGameMode::TeamBattle, {0, 0, 1}, 1, 30, 60},
      {"team battle, one red and two white", NetGameMode::TeamBattle, {0, 1, 1}, 0, 5, 6},
      {"team battle, one red and one white: red", NetGameMode::TeamBattle, {0, 1, -1}, 0, 5, 6},
      {"team battle, the host alone: white", NetGameMode::TeamBattle, {0, -1, -1}, 1, 30, 60},
      {"chase", NetGameMode::Chase, {0, 1, 1}, 1, 30, 60},
      {"chase, whatever the counts", NetGameMode::Chase, {0, 0, 0}, 1, 30, 60},
  };
  for (const Case& c : cases) {
    SetUp();
    MakeHost(c.mode);
    int free = 3;
    // Runs downwards so that free ends as the lowest freed slot, the one the joiner must get: with
    // {0, -1, -1} slot 2 is freed, then slot 1, and free is 1. With nothing freed it stays 3, the
    // first slot behind the three seated players.
    for (int i = 2; i >= 0; --i) {
      if (c.teams[i] >= 0) {
        set.Player(i).team = c.teams[i];
        continue;
      }
      set.Player(i).RemoveNpc();
      set.FreeSlot(i);
      free = i;
    }
    World().calls.clear();
    ArriveAndDispatch(Created(kFourth), 0);
    ASSERT_EQ(set.FindSlot(kFourth), free) << c.what;
    const VNetPlayer& p = set.Player(free);
    EXPECT_EQ(p.team, c.team) << c.what;
    EXPECT_EQ(p.kind, 2) << c.what;
    EXPECT_EQ(p.character, 100 + free) << c.what;
    EXPECT_EQ(p.figure, 3) << c.what;
    EXPECT_STREQ(p.name, "Fourth") << c.what;
    // The joiner's ping window starts at the current tick, so it is not judged on time before it
    // came.
    EXPECT_EQ(p.pingWindowStart, 1000u) << c.what;
    const std::string npc = std::to_string(100 + free);
    EXPECT_EQ(TakeCalls(), (Calls{"figure " + npc + " 3", "place " + npc + " " + std::to_string(c.column) + " " +
                                                            std::to_string(c.row),
                                  Chat("red", 1, Gb("Fourth 进入了游戏"_gb))}))
        << c.what;
    const auto sent = TakeSent();
    // The seated players are slots 0 to free - 1. Leaving out the host gives free - 1
    // announcements, and the message to the joiner makes it free: three messages for slot 3, a
    // single one for slot 1.
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(free)) << c.what;
    // 1002 to every seated player but the joiner and the host itself, then
    // 1001 to the joiner.
    const Bytes announce =
        B(20).u32(0, 1002).u8(4, free).u32(8, kFourth).u16(12, c.column).u16(14, c.row).u32(16, c.team);
    // Entry i is the player in slot i + 1, since slot 0 is the host and gets no message.
    const std::uint32_t others[] = {kLocal, kOther};
    for (int i = 0; i + 1 < free; ++i) {
      EXPECT_EQ(sent[i].data, announce) << c.what;
      EXPECT_EQ(sent[i].flags, plat::kNetSendGuaranteed);
      EXPECT_EQ(sent[i].receiver, others[i]);
    }
    EXPECT_EQ(sent.back().Type(), 1001u);
    EXPECT_EQ(sent.back().receiver, kFourth);
  }
}

// What a member sends waits in its own queue: however much of it there is,
// a newcomer is seated at the next frame.
TEST_F(Rules, ANewcomerIsSeatedAtTheNextFrameWhateverAMemberQueued) {
  MakeHost();
  for (int i = 0; i < 1000; ++i) {
    Arrive(B(6).u32(0, 2100).u8(4, 102).u8(5, 101), kOther);
    // The value runs from 1 to 99 and skips 0, because a request for 0 is dropped on arrival and
    // would not fill the queue.
    Arrive(B(8).u32(0, 2000).u8(4, 1 + i % 99), kOther);
    Arrive(B(11).u32(0, 2210).u8(4, 2).text(5, "hi"), kOther);
  }
  Arrive(Created(kFourth), 0);
  // One frame only: the 3000 messages queued before the report must not delay it.
  Frame();
  EXPECT_EQ(set.FindSlot(kFourth), 3);
  EXPECT_EQ(set.Player(0).queue.Count(), 0);
  EXPECT_EQ(set.FindSlot(kOther), 2);
}

TEST_F(Rules, ACreationReportIsIgnoredForASeatedPlayerANamelessOneOrAFullGame) {
  MakeHost();
  ArriveAndDispatch(Created(kOther), 0);
  // With its name gone from the session, the reported player counts as nameless.
  session.names.erase(kFourth);
  ArriveAndDispatch(Created(kFourth), 0);
  EXPECT_EQ(set.FindSlot(kFourth), -1);
  EXPECT_EQ(set.FindSlot(kOther), 2);
  EXPECT_TRUE(TakeSent().empty());
  // Eight seated: the ninth is not.
  for (std::uint32_t id = 0x500; id < 0x1000; id += 0x100) {
    // Slots 3 to 7 are free, so of the eleven ids 0x500 to 0x900 get a seat and 0xA00 to 0xF00
    // find none.
    session.names[id] = {"P" + std::to_string(id), 0};
    ArriveAndDispatch(Created(id), 0);
  }
  EXPECT_EQ(set.FindFreeSlot(), -1);
  EXPECT_EQ(set.FindSlot(0xF00), -1);
  // A client does not seat.
  SetUp();
  MakeClient();
  ArriveAndDispatch(Created(kFourth), 0);
  EXPECT_EQ(set.FindSlot(kFourth), -1);
}

TEST_F(Rules, KillsByModeKillerVictimAndTeam) {
  // Slots 0 and 3 red, 1 and 2 white.
  struct Case {
    const char* what;
    int mode;
    int killer, victim;
    int credited;  // slot, -1: nobody
    int change;
  };
  // A death without a killer, or by its own hand, costs the victim one kill. Killing a team-mate
  // costs the killer one in team battle and nothing in chase, while death match ignores teams. If
  // either side is a character outside the player range, nobody is credited; a killer of 0 is the
  // exception and means no killer.
  const Case cases[] = {
      {"death match, a kill", NetGameMode::DeathMatch, 101, 102, 1, 1},
      {"death match, by its own hand", NetGameMode::DeathMatch, 102, 102, 2, -1},
      {"death match, no killer", NetGameMode::DeathMatch, 0, 102, 2, -1},
      {"death match, a team-mate is no team-mate", NetGameMode::DeathMatch, 101, 102, 1, 1},
      {"team battle, an enemy", NetGameMode::TeamBattle, 100, 102, 0, 1},
      {"team battle, a team-mate", NetGameMode::TeamBattle, 101, 102, 1, -1},
      {"team battle, by its own hand", NetGameMode::TeamBattle, 103, 103, 3, -1},
      {"team battle, no killer", NetGameMode::TeamBattle, 0, 103, 3, -1},
      {"chase, the chased kills", NetGameMode::Chase, 100, 101, 0, 1},
      {"chase, a chaser kills the chased", NetGameMode::Chase, 101, 100, 1, 1},
      {"chase, a team-mate", NetGameMode::Chase, 101, 102, 1, 0},
      {"chase, by its own hand", NetGameMode::Chase, 102, 102, 2, -1},
      {"a monster kills a player", NetGameMode::DeathMatch, 5, 102, -1, 0},
      {"a player kills a monster", NetGameMode::DeathMatch, 102, 5, -1, 0},
      {"a summon's slot is no player", NetGameMode::DeathMatch, 99, 108, -1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    MakeHost(c.mode);
    session.names[kFourth] = {"Fourth", 0};
    set.SetPlayer(3, kFourth, 2, NetTeam::Red, 0);
    Name(3);
    set.Player(1).team = NetTeam::White;
    set.Player(2).team = NetTeam::White;
    set.CountKill(c.killer, c.victim);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(set.Player(slot).kills, slot == c.credited ? c.change : 0) << c.what << " slot " << slot;
    // The best starts at 0 and a loss does not lower it, so a change of -1 still expects max(0,
    // -1) = 0.
    EXPECT_EQ(set.BestKills(), std::max(0, c.credited >= 0 ? c.change : 0)) << c.what;
    const Calls calls = TakeCalls();
    if (c.credited < 0) {
      EXPECT_TRUE(calls.empty()) << c.what;
      continue;
    }
    // The line is added also when nothing was counted.
    const std::string line = std::string(set.Player(c.credited).name) + Gb("  杀死了 "_gb) +
                             set.Player(c.victim - 100).name;
    // The line names the credited player as killer. For killer 0 and victim 102 that is slot 2
    // itself, so Other appears on both sides.
    EXPECT_EQ(calls, (Calls{Chat("red", 1, line)})) << c.what;
  }
}

TEST_F(Rules, KillCountsAsTheHostSentThemStopAtTheEndsOf32Bits) {
  // The session-init message carries every player's kills as they are.
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  MakeHost(NetGameMode::TeamBattle);
  session.names[kFourth] = {"Fourth", 0};
  set.SetPlayer(3, kFourth, 2, NetTeam::Red, kMost);
  set.Player(0).kills = kMost;
  set.Player(1).team = NetTeam::White;
  set.Player(2).team = NetTeam::White;
  set.Player(1).kills = kLeast;
  set.Player(2).kills = kLeast;
  // Two players at the most add up to 4294967294, which would wrap to -2 in 32 bits; two at the
  // least would wrap to 0. The total has to be clamped, or the leading team would seem to be
  // behind.
  EXPECT_EQ(set.TeamTotal(NetTeam::Red), kMost);
  EXPECT_EQ(set.TeamTotal(NetTeam::White), kLeast);
  set.CountKill(100, 101);  // red's kill: slot 0 stays at the most
  EXPECT_EQ(set.Player(0).kills, kMost);
  set.CountKill(101, 101);  // white's own death: slot 1 stays at the least
  EXPECT_EQ(set.Player(1).kills, kLeast);
  EXPECT_EQ(set.TeamTotal(NetTeam::Red), kMost);
}

TEST_F(Rules, TheRankingMovesOnStrictlyMoreOrFewerKills) {
  MakeHost(NetGameMode::DeathMatch);
  for (std::uint32_t id : {kFourth, 0x500u, 0x600u}) session.names[id] = {"P", 0};
  set.SetPlayer(3, kFourth, 2, 0, 0);
  set.SetPlayer(4, 0x500, 2, 0, 0);
  // Slots 1 and 2 at 4 kills, 3 and 4 at 3, slot 0 at 0, in that order.
  const auto give = [&](int slot, int n) {
    // Slot 4 kills 103 and the others kill 104, so that nobody hits itself, which would take a
    // kill away instead of adding one.
    for (int i = 0; i < n; ++i) set.CountKill(100 + slot, slot == 4 ? 103 : 104);
  };
  // Each player climbs only past those with strictly fewer kills. Slot 2 reaches 4 after slot 1
  // and therefore stays behind it, and slot 4 stays behind slot 3 in the same way.
  give(1, 4);
  give(2, 4);
  give(3, 3);
  give(4, 3);
  set.Player(3).kills = 3;
  set.Player(4).kills = 3;
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) order.push_back(set.RankedSlot(i));
  ASSERT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0}));
  // Slot 2 kills itself: 3 kills, below the 4s, above the 3s.
  set.CountKill(102, 102);
  EXPECT_EQ(set.Player(2).kills, 3);
  order.clear();
  for (int i = 0; i < 5; ++i) order.push_back(set.RankedSlot(i));
  // At 3 kills slot 2 equals slots 3 and 4, and a loser sinks only below players with strictly
  // more, so the order stands.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0}));
  // Once more: 2 kills, below every 3.
  set.CountKill(102, 102);
  order.clear();
  for (int i = 0; i < 5; ++i) order.push_back(set.RankedSlot(i));
  EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 2, 0}));
  EXPECT_EQ(set.BestKills(), 4) << "best kills never fall";
  // Free slots take part with 0: the host's slot 0 goes below a player at
  // -1 when it gains nothing, above it when it gains.
  set.CountKill(100, 100);
  // Slot 0 is at -1 now, less than the 0 of the free slots 5 to 7, and so falls to the very last
  // position.
  EXPECT_EQ(set.RankedSlot(7), 0);
  // The first kill brings slot 0 to 0, level with the free slots, and the second to 1, which lifts
  // it above them and leaves slot 7 last.
  set.CountKill(100, 101);
  set.CountKill(100, 101);
  EXPECT_EQ(set.Player(0).kills, 1);
  std::vector<int> all;
  for (int i = 0; i < 8; ++i) all.push_back(set.RankedSlot(i));
  EXPECT_EQ(all.back(), 7);
  std::sort(all.begin(), all.end());
  // Sorting shows that the moves only swapped entries: each of the eight slots is still there
  // exactly once.
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Rules, TheHostEndsTheGameAtTheLimitAtItsNextFrame) {
  struct Case {
    const char* what;
    int mode;
    int killer, victim, times;
    bool over;
  };
  // Limit 3; slots 0 red, 1 and 2 white.
  const Case cases[] = {
      {"death match below", NetGameMode::DeathMatch, 101, 102, 2, false},
      {"death match at the limit", NetGameMode::DeathMatch, 101, 102, 3, true},
      {"team battle, white at the limit", NetGameMode::TeamBattle, 101, 100, 3, true},
      {"team battle, red below", NetGameMode::TeamBattle, 100, 101, 2, false},
      {"chase, the chasers at the limit", NetGameMode::Chase, 102, 100, 3, true},
  };
  for (const Case& c : cases) {
    SetUp();
    MakeHost(c.mode);
    set.SetKillLimit(3);
    set.Player(1).team = NetTeam::White;
    set.Player(2).team = NetTeam::White;
    for (int i = 0; i < c.times; ++i) set.CountKill(c.killer, c.victim);
    // Counting the last kill only marks the end as pending. The state change waits for Frame, so
    // that a message handler which counts a kill can finish its work in a game that still exists.
    EXPECT_EQ(set.EndPending(), c.over) << c.what;
    EXPECT_TRUE(World().states.empty()) << c.what << ": not inside the count";
    EXPECT_TRUE(set.IsJoined()) << c.what;
    TakeSent();
    Frame();
    if (!c.over) {
      EXPECT_TRUE(World().states.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(World().states, std::vector<int>{10}) << c.what;
    EXPECT_FALSE(set.IsJoined()) << c.what;
    const auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].Type(), 2800u);
    // Receiver 0 addresses everyone, so one message serves all clients.
    EXPECT_EQ(sent[0].receiver, 0u);
    EXPECT_EQ(sent[0].flags, plat::kNetSendGuaranteed);
    // Offset 4 holds the winner: 1 for red, 0 for white, and 0 in death match too.
    EXPECT_EQ(netmsg::Get32(sent[0].data.data(), 4), 0u) << c.what << ": white ahead";
    EXPECT_FALSE(World().results.empty()) << c.what;
  }
  // A client counts to the limit and plays on: only the host ends it.
  SetUp();
  MakeClient();
  set.SetKillLimit(1);
  set.CountKill(100, 102);
  EXPECT_FALSE(set.EndPending());
}

TEST_F(Rules, AKillInTheDeathMessageBeforeTheVictimDiesEndsTheGameAfterwards) {
  MakeHost();
  set.SetKillLimit(1);
  Present(102, 12, 20);
  // Me's missile reached Other here; Other reports its death by Me's hand,
  // and the host tells everyone whom it counts for.
  set.NoteReach(101, 12, 20);
  TakeSent();
  // Byte 4 is the victim, 102 for Other, and byte 5 the killer, 101 for Me. The victim reports its
  // own death; the host counts it and passes it on.
  ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 102).u8(5, 101).u8(6, 2), kOther);
  // The kill line precedes the death, so the limit is reached while the victim is still to be
  // handled.
  EXPECT_EQ(TakeCalls(), (Calls{Chat("red", 1, Gb("Me  杀死了 Other"_gb)), "death 102"}));
  const auto sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data, Bytes(B(12).u32(0, 2104).u8(4, 102).u8(5, 101).u8(6, 2)));
  EXPECT_EQ(sent[0].receiver, 0u);
  // The death has been applied and sent on by now, yet the game is still running; the next frame
  // ends it.
  EXPECT_TRUE(set.EndPending());
  Frame();
  EXPECT_EQ(World().states, std::vector<int>{10});
  EXPECT_EQ(World().results[0], Gb("Me 已杀死了1个敌人"_gb));
}

TEST_F(Rules, TheKillLimitChangesOnlyOnTheHostAndOnlyFarEnoughAboveTheBest) {
  struct Case {
    int limit, best, n;
    bool host;
    int result;
  };
  // In these cases the new limit must exceed twice the best kills, so at 7 a limit of 14 is
  // refused and 15 accepted. The present limit must exceed it as well: at 8 of 15, twice the best
  // is 16, and even 100 is refused.
  const Case cases[] = {
      {15, 7, 14, true, 0}, {15, 7, 15, true, 1}, {15, 8, 100, true, 0},
      {15, 8, 17, true, 0}, {15, 0, 1, true, 1},  {15, 0, 30, false, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.host) MakeHost();
    else MakeClient();
    set.SetKillLimit(c.limit);
    for (int i = 0; i < c.best; ++i) set.CountKill(101, 102);
    ASSERT_EQ(set.BestKills(), c.best);
    TakeSent();
    EXPECT_EQ(set.SetKillMax(c.n), c.result) << c.limit << " " << c.best << " " << c.n;
    // A refused request must leave the old limit in place and, as checked below, send nothing, or
    // the machines would play to different limits.
    EXPECT_EQ(set.KillLimit(), c.result ? c.n : c.limit);
    const auto sent = TakeSent();
    if (c.result) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].data, Bytes(B(8).u32(0, 2300).u32(4, c.n)));
    } else {
      EXPECT_TRUE(sent.empty());
    }
  }
}

TEST_F(Rules, TheScoreInTheChatAndOnTheSessionEndScreen) {
  struct Case {
    const char* what;
    int mode;
    int kills[3];  // slots 0 red, 1 and 2 white
    Calls lines;
    int winner;
  };
  // The chat gives the mode, the limit, the team totals where there are teams, then the players by
  // rank. Winner 1 needs red to be level or ahead: 3 against 3 gives 1, chasers ahead by 2 to 1
  // give 0. Death match gives 0 as well.
  const Case cases[] = {
      {"death match", NetGameMode::DeathMatch, {1, 2, 0},
       {Chat("red", 0, Gb("死亡模式"_gb)), Chat("red", 0, Gb("最大可杀人数为 15"_gb)),
        Chat("red", 0, Gb("Me 已杀死了2个敌人"_gb)), Chat("red", 0, Gb("Host 已杀死了1个敌人"_gb)),
        Chat("red", 0, Gb("Other 已杀死了0个敌人"_gb))},
       0},
      {"team battle, red 3 and white 3", NetGameMode::TeamBattle, {3, 2, 1},
       {Chat("red", 0, Gb("组队模式"_gb)), Chat("red", 0, Gb("最大可杀人数为 15"_gb)),
        Chat("red", 0, Gb("红队已杀死 3个敌人."_gb)), Chat("white", 0, Gb("白队已杀死 3个敌人."_gb)),
        Chat("red", 0, Gb("Host 已杀死了3个敌人"_gb)), Chat("red", 0, Gb("Me 已杀死了2个敌人"_gb)),
        Chat("red", 0, Gb("Other 已杀死了1个敌人"_gb))},
       1},
      {"chase, the chasers ahead", NetGameMode::Chase, {1, 2, 0},
       {Chat("red", 0, Gb("追杀模式"_gb)), Chat("red", 0, Gb("最大可杀人数为 15"_gb)),
        Chat("white", 0, Gb("追杀方已杀死 2个敌人."_gb)), Chat("red", 0, Gb("被追者已杀死 1个敌人."_gb)),
        Chat("red", 0, Gb("Me 已杀死了2个敌人"_gb)), Chat("red", 0, Gb("Host 已杀死了1个敌人"_gb)),
        Chat("red", 0, Gb("Other 已杀死了0个敌人"_gb))},
       0},
  };
  for (const Case& c : cases) {
    SetUp();
    MakeHost(c.mode);
    for (int slot = 0; slot < 3; ++slot)
      for (int i = 0; i < c.kills[slot]; ++i) set.CountKill(100 + slot, slot == 0 ? 101 : 100);
    if (c.mode != NetGameMode::DeathMatch) {
      // Team kills counted against the other side only.
      for (int slot = 0; slot < 3; ++slot) ASSERT_EQ(set.Player(slot).kills, c.kills[slot]) << c.what;
    }
    TakeCalls();
    // Argument 0 writes to the chat and sets the winner; 1 fills the result rows and stays silent
    // in the chat.
    set.ShowScore(0);
    EXPECT_EQ(TakeCalls(), c.lines) << c.what;
    EXPECT_EQ(World().winner, c.winner) << c.what;
    EXPECT_TRUE(World().results.empty()) << c.what;

    set.ShowScore(1);
    EXPECT_TRUE(TakeCalls().empty()) << c.what;
    EXPECT_EQ(World().winner, c.winner) << c.what;
    // Eight names of 32 bytes start at offset 8 and end at 8 + 8 * 32 = 264, where the eight kill
    // counts of 4 bytes begin. Position 2 thus has its name at 72 and its kills at 272.
    const std::uint8_t* s = set.ScoreMessage();
    EXPECT_EQ(netmsg::Get32(s, 4), static_cast<std::uint32_t>(c.winner)) << c.what;
    for (int position = 0; position < 3; ++position) {
      // Rows are ordered by rank and not by slot, so the slot has to be looked up for each
      // position.
      const VNetPlayer& p = set.Player(set.RankedSlot(position));
      EXPECT_STREQ(reinterpret_cast<const char*>(s + 8 + 32 * position), p.name) << c.what;
      EXPECT_EQ(netmsg::GetI32(s, 264 + 4 * position), p.kills) << c.what;
      EXPECT_EQ(World().results[position], std::string(p.name) + Gb(" 已杀死了"_gb) + std::to_string(p.kills) +
                                               Gb("个敌人"_gb))
          << c.what;
    }
    for (int position = 3; position < 8; ++position) {
      EXPECT_EQ(s[8 + 32 * position], 0) << c.what;
      EXPECT_EQ(World().results.count(position), 0u) << c.what;
    }
  }
}

TEST_F(Rules, RequestsForPickUpsAreGrantedByTheHostOnly) {
  MakeHost();
  World().grantable = {{5, 1}};
  ArriveAndDispatch(B(8).u32(0, 2000).u8(4, 5), kOther);
  // The message names only the item. The character asking, 102, is found from the sender, so a
  // player cannot ask on behalf of another.
  EXPECT_EQ(TakeCalls(), (Calls{"grant? 5 to 102"}));
  auto sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  // The answer names the item and the dpid of the taker and goes to everyone, so all machines
  // learn who got it.
  EXPECT_EQ(sent[0].data, Bytes(B(12).u32(0, 2001).u8(4, 5).u32(8, kOther)));
  EXPECT_EQ(sent[0].flags, plat::kNetSendGuaranteed);
  EXPECT_EQ(sent[0].receiver, 0u);
  // Already away (the world refuses): nothing sent.
  ArriveAndDispatch(B(8).u32(0, 2000).u8(4, 6), kOther);
  EXPECT_EQ(TakeCalls(), (Calls{"grant? 6 to 102"}));
  EXPECT_TRUE(TakeSent().empty());
  // From a stranger or of slot 0: dropped on arrival.
  ArriveAndDispatch(B(8).u32(0, 2000).u8(4, 5), kStranger);
  ArriveAndDispatch(B(8).u32(0, 2000).u8(4, 0), kOther);
  // Not even a question to the world is recorded, so both requests were dropped before the rule
  // was applied.
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(Rules, ADepartedPlayersMessagesNeverReachTheNextInItsSlot) {
  MakeHost();
  Present(102, 12, 20);
  // Other has a walk and a death by Me's hand waiting when it is kicked.
  Arrive(B(12).u32(0, 1502).u32(4, 3).u32(8, 4), kOther);
  // Arrive only queues, so both messages are still waiting when the kick frees the slot.
  Arrive(B(12).u32(0, 2104).u8(4, 102).u8(5, 101).u8(6, 2), kOther);
  set.KickPlayer(kOther);
  EXPECT_EQ(session.destroyed, std::vector<std::uint32_t>{kOther});
  EXPECT_FALSE(set.Player(2).Occupied());
  // Fourth takes the free slot; what was in flight for Other comes late.
  ArriveAndDispatch(Created(kFourth), 0);
  ASSERT_EQ(set.FindSlot(kFourth), 2);
  // This goes straight into the slot's queue, since Arrive would find no slot for kOther any more.
  // Only the sender stored with the message tells that it is not Fourth's; without that check
  // Fourth's character would die and Me would gain a kill.
  set.Player(2).queue.Push(B(12).u32(0, 2104).u8(4, 102).u8(5, 101).u8(6, 2).b.data(), 12, kOther);
  TakeCalls();
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(set.Player(1).kills, 0);
  // Fourth's own messages are applied.
  ArriveAndDispatch(B(12).u32(0, 1502).u32(4, 3).u32(8, 4), kFourth);
  EXPECT_EQ(TakeCalls(), (Calls{"command 102 2 3 4"}));
}

TEST_F(Rules, KicksByDpidAndByName) {
  MakeHost();
  // Names must match in full: the beginning of one kicks nobody, and a null name is ignored.
  set.KickByName("Oth");
  set.KickByName(nullptr);
  set.KickByName("Host");  // never the host itself
  EXPECT_TRUE(session.destroyed.empty());
  set.KickByName("Other");
  EXPECT_EQ(session.destroyed, std::vector<std::uint32_t>{kOther});
  // The departure line comes first, while the slot still has its name, and then the character is
  // freed.
  EXPECT_EQ(TakeCalls(), (Calls{Chat("red", 1, Gb("Other  离开了游戏"_gb)), "free 102"}));
  EXPECT_EQ(set.FindSlot(kOther), -1);
  // A client's DestroyPlayer is never made: nothing changes.
  SetUp();
  MakeClient();
  set.SetSessionHooks(nullptr, nullptr, nullptr);
  set.KickByName("Other");
  EXPECT_EQ(set.FindSlot(kOther), 2);
}

TEST_F(Rules, QueriesOfTheWorld) {
  MakeHost(NetGameMode::TeamBattle);
  set.Player(1).team = NetTeam::White;
  EXPECT_EQ(set.GetTeamOfNpc(101), 1);
  EXPECT_EQ(set.GetTeamOfNpc(100), 0);
  // A character that is no player gives 0, the same as red, so the result alone does not tell a
  // red player from a monster.
  EXPECT_EQ(set.GetTeamOfNpc(1), 0);
  EXPECT_STREQ(set.GetNameOfNpc(102), "Other");
  // 99 and 108 lie just outside the player range and give null. A seat in the range gives an empty
  // string even when nobody holds it, so callers must tell the two apart.
  EXPECT_EQ(set.GetNameOfNpc(99), nullptr);
  EXPECT_EQ(set.GetNameOfNpc(108), nullptr);
  // A seat nobody holds has its empty name.
  ASSERT_NE(set.GetNameOfNpc(103), nullptr);
  EXPECT_STREQ(set.GetNameOfNpc(103), "");
  set.FreeSlot(2);
  ASSERT_NE(set.GetNameOfNpc(102), nullptr);
  EXPECT_STREQ(set.GetNameOfNpc(102), "") << "a seat left";
  set.SetPlayer(2, kOther, 2, NetTeam::White, 0);
  Name(2);
  EXPECT_EQ(set.GetNpcOfDpid(kOther), 102);
  EXPECT_EQ(set.GetNpcOfDpid(kStranger), 0);
  // A dpid of 0 must not match a free seat, so it gives 0, meaning no character.
  EXPECT_EQ(set.GetNpcOfDpid(0), 0);
  EXPECT_EQ(set.GetNpcOfSlot(2), 102);
  EXPECT_EQ(set.GetNpcOfSlot(3), 0);
  EXPECT_EQ(set.GetNpcOfSlot(8), 0);
  EXPECT_EQ(set.GetNpcOfSlot(-1), 0);
  EXPECT_EQ(set.FindSlot(kLocal), 1);
  EXPECT_EQ(set.FindFreeSlot(), 3);

  // The next player's character: occupied and in the table, 101 ... 107,
  // 100, starting after the given one.
  Present(100, 1, 1);
  Present(101, 1, 1);
  Present(102, 1, 1);
  EXPECT_EQ(set.NextPlayerNpc(100), 101);
  EXPECT_EQ(set.NextPlayerNpc(102), 100);
  // An index of 0 takes the character out of the table; the search then passes over slot 1
  // although its player is still seated.
  Npc[101].index = 0;
  EXPECT_EQ(set.NextPlayerNpc(100), 102);
  Npc[100].index = 0;
  Npc[102].index = 0;
  // No player's character is in the table now, so the search ends with 0 instead of going round
  // for ever.
  EXPECT_EQ(set.NextPlayerNpc(101), 0);
  EXPECT_EQ(set.NextPlayerNpc(50), 0);

  // Start cells by mode and team.
  struct Cell {
    int mode, team, column, row;
  };
  // Mode 0 has one start cell for both teams; modes 1 and 2 share a cell per team.
  for (const Cell& c : {Cell{0, 0, 20, 40}, Cell{0, 1, 20, 40}, Cell{1, 0, 5, 6}, Cell{1, 1, 30, 60},
                        Cell{2, 0, 5, 6}, Cell{2, 1, 30, 60}}) {
    set.SetGameMode(c.mode);
    std::int32_t column = 0, row = 0;
    set.GetTeamStartCell(c.team, column, row);
    EXPECT_EQ(column, c.column) << c.mode << " " << c.team;
    EXPECT_EQ(row, c.row) << c.mode << " " << c.team;
  }

  // Pings for the debug line.
  set.AddPing(kLocal);
  set.AddPing(kLocal);
  set.AddPing(kStranger);
  // The host lists the occupied slots with their counts. The stranger has no slot, so its ping
  // shows up nowhere.
  EXPECT_STREQ(set.GetPingText(), "0 : 0, 1 : 2, 2 : 0, ");
  SetUp();
  MakeClient();
  ++set.Player(1).pingCount;
  EXPECT_STREQ(set.GetPingText(), "PingCount = 1 ");
}

TEST_F(Rules, TrafficPerSecond) {
  MakeHost();
  std::uint32_t in = 9, out = 9;
  // The 9s show that both results are written even when there is no traffic to report.
  set.GetTraffic(in, out);
  EXPECT_EQ(in, 0u);
  EXPECT_EQ(out, 0u);
  set.AddBytesSent(300);
  Arrive(B(4).u32(0, 2500), kOther);
  clock_->AdvanceMs(1000);
  set.GetTraffic(in, out);
  EXPECT_EQ(out, 0u) << "1000 ms are not more than 1000";
  clock_->AdvanceMs(1);
  set.GetTraffic(in, out);
  EXPECT_EQ(in, 4u);
  // The figures are the bytes gathered since the last update, not scaled by the time passed: 300
  // bytes in 1001 ms read as 300.
  EXPECT_EQ(out, 300u);
  clock_->AdvanceMs(1001);
  set.GetTraffic(in, out);
  // Each update starts the counting anew, so an idle second reads 0 and does not repeat the last
  // figures.
  EXPECT_EQ(in, 0u);
  EXPECT_EQ(out, 0u);
  // A reset clears both counters with the traffic numbers: the next game
  // counts from 0.
  set.AddBytesSent(50);
  Arrive(B(4).u32(0, 2500), kOther);
  set.Reset();
  EXPECT_EQ(set.BytesReceived(), 0u);
  EXPECT_EQ(set.BytesSent(), 0u);
  set.GetTraffic(in, out);
  set.AddBytesSent(20);
  clock_->AdvanceMs(1001);
  set.GetTraffic(in, out);
  EXPECT_EQ(in, 0u);
  // Only the bytes after the reset count: 20, not 70.
  EXPECT_EQ(out, 20u);
}

TEST_F(Rules, LeavingStopsTheMissilesAndFreesEverySlot) {
  MakeHost();
  set.Leave();
  // The slots are freed in ascending order, and the missiles are stopped once, after the last of
  // them.
  EXPECT_EQ(TakeCalls(), (Calls{"free 100", "free 101", "free 102", "stop missiles"}));
  EXPECT_FALSE(set.IsJoined());
  // No slot is -1, because 0 is a valid slot.
  EXPECT_EQ(set.LocalSlot(), -1);
  EXPECT_EQ(set.LocalDpid(), 0u);
  EXPECT_TRUE(set.IsHost()) << "the flag starts at 1";
  for (int i = 0; i < 8; ++i) EXPECT_EQ(set.Player(i).character, 0);
  EXPECT_EQ(set.KillLimit(), 15) << "mode and limit stay";
}

}  // namespace
}  // namespace nettest
