// What a seated player's messages may do, whoever sends them: deaths at the
// pace of real deaths, chat at a person's pace, attacks and casts only from
// where this machine has the character, a name seated once, and deaths
// whose killer has left.
#include <algorithm>
#include <string>

#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "net/NetGameFixture.h"
#include "net/NetJoinRefusal.h"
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

class SeatedRules : public NetGameLogTest {
 protected:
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
  // The deaths of Other's character carried out here since the last look.
  int Deaths() {
    const Calls calls = TakeCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "death 102"));
  }
  // On the host: the host's blow reaches Other's character where it stands,
  // then Other tells its death by it.
  void StruckAndDead(std::uint32_t sender) {
    set.NoteReach(100, Npc[102].MapX, Npc[102].MapY);
    ArriveAndDispatch(kDeath, sender);
  }
  // The killers of the deaths the host told everyone of since the last look.
  std::vector<int> Credits() {
    std::vector<int> out;
    for (const SentMessage& m : TakeSent())
      if (m.Type() == 2104 && m.data.size() == 12 && m.receiver == 0) out.push_back(m.data[5]);
    return out;
  }
};

// A death, then the earliest rebirth a second later, then the next death:
// a death told sooner than that pace (a second early at most, for what a
// network or a queue held back) happens not, whatever the rebirths; a
// client counts none of them itself (the host says whom each counts for).
TEST_F(SeatedRules, DeathsHappenAtThePaceOfRealDeaths) {
  struct Step {
    std::uint32_t after;  // ms since the step before
    bool reborn;          // a rebirth first
  };
  struct Case {
    const char* what;
    std::vector<Step> deaths;
    int happened;
  };
  const Case cases[] = {
      {"one", {{0, false}}, 1},
      {"reborn a second later, dying again", {{0, false}, {1000, true}}, 2},
      {"dying much later", {{0, false}, {5000, true}, {9000, true}}, 3},
      {"told twice without a rebirth", {{0, false}, {3000, false}}, 1},
      // What a message in flight delays: one death a second early.
      {"the second 900 ms after the first", {{0, false}, {900, true}}, 2},
      {"a rebirth re-arms nothing at once", {{0, false}, {0, true}, {0, true}, {0, true}}, 2},
      // Two keep the pace, three too soon put the seat in disgrace while
      // they go on: what keeps the pace then happens (for nobody).
      {"ten a second for two seconds", std::vector<Step>(20, {100, true}), 3},
      {"ten a second, then one a second", [] {
         std::vector<Step> v(10, {100, true});
         for (int i = 0; i < 14; ++i) v.push_back({1000, true});
         return v;
       }(), 16},
      {"a death and a rebirth every second", std::vector<Step>(6, {1000, true}), 6},
  };
  for (const Case& c : cases) {
    SetUp();
    Client();
    int deaths = 0;
    for (const Step& s : c.deaths) {
      After(s.after);
      if (s.reborn) ArriveAndDispatch(kRebirth, kOther);
      ArriveAndDispatch(kDeath, kOther);
      deaths += Deaths();
    }
    EXPECT_EQ(deaths, c.happened) << c.what;
    EXPECT_EQ(set.Player(0).kills, 0) << c.what;
    const int refused = static_cast<int>(c.deaths.size()) - c.happened;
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
  EXPECT_EQ(Deaths(), 1);
  // The host's character dies too: its death has a pace of its own (and
  // counts as the host tells it).
  ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 100).u8(5, 102).u8(6, 1), kHost);
  EXPECT_EQ(set.Player(2).kills, 1);
  ArriveAndDispatch(kRebirth, kOther);
  ArriveAndDispatch(kDeath, kOther);  // a second early: it happens
  EXPECT_EQ(Deaths(), 1);
  // Other leaves; a new player takes the seat and dies at once, a second
  // later (the slack was Other's, for its own deaths held back behind each
  // other), and two seconds later, when the pace of the two has run.
  ArriveAndDispatch(B(12).u32(0, 5).u32(8, kOther), 0);
  set.SetPlayer(2, kFourth, 2, NetTeam::White, 0);
  Name(2);
  TakeCalls();
  ArriveAndDispatch(kDeath, kFourth);
  EXPECT_EQ(Deaths(), 0);
  After(1000);
  ArriveAndDispatch(kDeath, kFourth);
  EXPECT_EQ(Deaths(), 0);
  After(1000);
  ArriveAndDispatch(kDeath, kFourth);
  EXPECT_EQ(Deaths(), 1);
  EXPECT_EQ(Count(DebugLogText(), "ran its course"), 2);
  // A new game starts every pace over.
  set.ResetSession();
  MakeClient();
  Present(102, 12, 20);
  ArriveAndDispatch(kDeath, kOther);
  EXPECT_EQ(Deaths(), 1);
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
    StruckAndDead(kOther);
    for (int i = 0; i < c.deaths && set.FindSlot(kOther) == 2; ++i) {
      After(c.apart);
      if (c.reborn) ArriveAndDispatch(kRebirth, kOther);
      StruckAndDead(kOther);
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
// after the last, its deaths happen and count for nobody (the host tells
// every machine so); whoever is in the seat then is not dropped for them.
TEST_F(SeatedRules, ASeatThatKeepsTellingEarlyDeathsCountsForNobodyTillItStops) {
  for (const bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "client");
    SetUp();
    if (host) Host();
    else Client();
    const auto die = [&](std::uint32_t sender) {
      if (host) StruckAndDead(sender);
      else ArriveAndDispatch(kDeath, sender);
    };
    die(kOther);
    for (int i = 0; i < 3; ++i) die(kOther);
    EXPECT_EQ(set.Player(0).kills, host ? 1 : 0);
    EXPECT_EQ(Credits(), host ? std::vector<int>{100} : std::vector<int>{});
    // Back under another DPID (on a client the host's departure message
    // does it; the seat is the same).
    if (!host) ArriveAndDispatch(B(12).u32(0, 5).u32(8, kOther), 0);
    set.SetPlayer(2, kFourth, 2, NetTeam::White, 0);
    Name(2);
    World().calls.clear();
    After(1500);
    die(kFourth);
    EXPECT_EQ(TakeCalls(), (Calls{"death 102"})) << "it happens";
    EXPECT_EQ(set.Player(0).kills, host ? 1 : 0) << "for nobody";
    After(1500);
    ArriveAndDispatch(kRebirth, kFourth);
    die(kFourth);
    EXPECT_EQ(set.Player(0).kills, host ? 1 : 0);
    EXPECT_EQ(Credits(), host ? (std::vector<int>{102, 102}) : std::vector<int>{}) << "for nobody, on every machine";
    // Ten seconds after the last early one the seat's deaths count again.
    After(7100);
    ArriveAndDispatch(kRebirth, kFourth);
    TakeCalls();
    die(kFourth);
    EXPECT_EQ(Deaths(), 1);
    EXPECT_EQ(set.Player(0).kills, host ? 2 : 0);
    EXPECT_EQ(Credits(), host ? std::vector<int>{100} : std::vector<int>{});
    EXPECT_EQ(session.destroyed, host ? std::vector<std::uint32_t>{kOther} : std::vector<std::uint32_t>{});
    EXPECT_EQ(set.FindSlot(kFourth), 2);
    EXPECT_GE(Count(DebugLogText(), "from a seat that keeps telling deaths that did not happen"), 1);
  }
}

// The seat's run of early deaths is of deaths within ten seconds of each
// other: three told far apart put it in no disgrace, and a fair death after
// them counts.
TEST_F(SeatedRules, TheRunOfEarlyDeathsStartsOverOnceItsWindowHasPassed) {
  struct Case {
    const char* what;
    std::uint32_t apart;  // ms between the early deaths
    bool counted;         // the fair death after the third
  };
  const Case cases[] = {
      {"twenty seconds apart", 20000, true},
      {"eleven seconds apart", 11000, true},
      {"six seconds apart", 6000, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Host();
    StruckAndDead(kOther);
    // Told again without a rebirth: early, each.
    for (int i = 0; i < 3; ++i) {
      After(c.apart);
      StruckAndDead(kOther);
    }
    ASSERT_EQ(set.FindSlot(kOther), 2) << c.what;
    ASSERT_EQ(set.Player(0).kills, 1) << c.what;
    After(1000);
    ArriveAndDispatch(kRebirth, kOther);
    After(1000);
    StruckAndDead(kOther);
    EXPECT_EQ(set.Player(0).kills, c.counted ? 2 : 1) << c.what;
    EXPECT_EQ(Count(DebugLogText(), "from a seat that keeps telling deaths"), c.counted ? 0 : 1) << c.what;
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

// The host refuses a joiner whose name reads as a seated player's, as the
// joiner's own look at the names compares them, one no character screen
// makes, and one that would speak for another in the chat box (it holds
// what a chat line puts between a name and its words), whatever the
// joiner's own screen allowed: it is dropped, seated nowhere, announced to
// nobody, and nothing of it shows on the host's screen; it is told why.
TEST_F(SeatedRules, ANameIsOnePlayers) {
  struct Case {
    std::string name;
    const char* refused;  // why, in the log; null: seated
  };
  const char* const kTaken = "the name of a seated player: dropped";
  const char* const kNoName = "a name no character screen makes: dropped";
  const char* const kSpeaks = "a name that holds what a chat line puts between a name and its words: dropped";
  const Case cases[] = {
      {"Other", kTaken},
      {"Host", kTaken},
      {"Me", kTaken},
      {"other", nullptr},
      {"Other2", nullptr},
      {"Othe", nullptr},
      {"Ot her", nullptr},
      // What draws as nothing at either end.
      {"Other ", kTaken},
      {"  Other", kTaken},
      {"Other\xA1\xA1", kTaken},
      {"\xA1\xA1Host\xA1\xA1 ", kTaken},
      // The 20-dot font draws a printable ASCII byte as its full-width form.
      {"\xA3\xCF\xA3\xF4\xA3\xE8\xA3\xE5\xA3\xF2", kTaken},
      {"O\xA3\xF4her", kTaken},
      {"\xA3\xCD\xA3\xE5", kTaken},
      // No character screen makes these.
      {"Other\t", kNoName},
      {"\x01Other", kNoName},
      {"Oth\x7F" "er", kNoName},
      {"Ot&her", kNoName},
      {"Other\xA1", kNoName},
      {"\x80\xA1Other", kNoName},
      // Letters of other scripts and digits for letters, a mark after it;
      // case still counts.
      {"Οther"_gb, kTaken},
      {"Оther"_gb, kTaken},
      {"0ther", kTaken},
      {"Other·"_gb, kTaken},
      {"Οthеr"_gb, kTaken},
      {"Hοst"_gb, kTaken},
      {"Ме"_gb, kTaken},
      {"OTHER", nullptr},
      {"οther"_gb, nullptr},
      // What a chat line puts between a name and its words.
      {"Other 说 : gg"_gb, kSpeaks},
      {"Host 说 : lol"_gb, kSpeaks},
      {"Zed说：hi"_gb, kSpeaks},
      {"Zed　说　∶"_gb, kSpeaks},
      {"小说家"_gb, nullptr},
      {"Zed : hi", nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    Host();
    session.names[kFourth] = {c.name, 1};
    ArriveAndDispatch(B(16).u32(0, 3).u32(4, 1).u32(8, kFourth).u32(12, 4), 0);
    const bool seated = !c.refused;
    EXPECT_EQ(set.FindSlot(kFourth) >= 0, seated) << c.name;
    EXPECT_EQ(session.destroyed.empty(), seated) << c.name;
    // A refused joiner is sent nothing but the word of why, to it alone.
    const auto sent = TakeSent();
    if (seated) {
      EXPECT_FALSE(sent.empty()) << c.name;
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.name;
      EXPECT_EQ(sent[0].Type(), MSG_JOINREFUSED) << c.name;
      EXPECT_EQ(sent[0].receiver, kFourth) << c.name;
    }
    EXPECT_EQ(TakeCalls().empty(), !seated) << c.name;
    const std::string log = DebugLogText();
    EXPECT_EQ(Count(log, kTaken), c.refused == kTaken ? 1 : 0) << c.name;
    EXPECT_EQ(Count(log, kNoName), c.refused == kNoName ? 1 : 0) << c.name;
    EXPECT_EQ(Count(log, kSpeaks), c.refused == kSpeaks ? 1 : 0) << c.name;
    int held = 0;
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) held += set.Player(slot).Occupied();
    EXPECT_EQ(held, seated ? 4 : 3) << c.name;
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

// On the host a death that Other's machine tells counts for the killer it
// names only when that killer's missile or area reached Other's character
// here lately (within three cells of it or of the way it walks, within ten
// seconds), or does within five seconds of the death (the host's world may
// be behind the victim's); otherwise for nobody. The host tells every
// machine whom it counted it for.
TEST_F(SeatedRules, AKillCountsOnlyForAKillerWhoseBlowsReachedTheVictim) {
  struct Case {
    const char* what;
    int caster;          // whose missile was in flight (0: none)
    int cell[2];         // where
    std::int32_t at;     // ms from the death (before it: negative)
    int killer;          // as Other tells it
    int credited;        // as the host tells everyone (102: nobody)
    std::uint32_t told;  // ms after the death
    int kills[3];        // slots 0, 1, 2
  };
  const Case cases[] = {
      {"struck on its cell", 100, {12, 20}, 0, 100, 100, 0, {1, 0, 0}},
      {"struck three cells off", 100, {12, 25}, 0, 100, 100, 0, {1, 0, 0}},
      {"passed four cells off", 100, {15, 20}, 0, 100, 102, 5100, {0, 0, 0}},
      {"struck ten seconds before", 100, {12, 20}, -10000, 100, 100, 0, {1, 0, 0}},
      {"struck longer before", 100, {12, 20}, -10001, 100, 102, 5100, {0, 0, 0}},
      {"struck here five seconds later", 100, {12, 20}, 4900, 100, 100, 5000, {1, 0, 0}},
      {"struck here later than that", 100, {12, 20}, 5100, 100, 102, 5100, {0, 0, 0}},
      {"never came near", 0, {0, 0}, 0, 100, 102, 5100, {0, 0, 0}},
      {"another player struck", 101, {12, 20}, 0, 100, 102, 5100, {0, 0, 0}},
      {"that other player credited", 101, {12, 20}, 0, 101, 101, 0, {0, 1, 0}},
      {"its own missile", 102, {12, 20}, 0, 100, 102, 5100, {0, 0, 0}},
      {"no killer", 0, {0, 0}, 0, 0, 0, 0, {0, 0, -1}},
      {"a map character", 0, {0, 0}, 0, 5, 5, 0, {0, 0, 0}},
      {"a killer who has left", 0, {0, 0}, 0, 103, 102, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    Host();
    if (c.caster && c.at <= 0) {
      set.NoteReach(c.caster, c.cell[0], c.cell[1]);
      After(static_cast<std::uint32_t>(-c.at));
    }
    ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 102).u8(5, c.killer).u8(6, 3).u16(8, 12).u16(10, 20), kOther);
    EXPECT_EQ(Deaths(), 1) << c.what << ": the death happens as told";
    // Frame by frame until it is told, the host's missile flying meanwhile.
    std::uint32_t waited = 0;
    while (session.sent.empty() && waited < 6000) {
      After(100);
      waited += 100;
      Frame();
      if (c.caster && c.at > 0 && waited == static_cast<std::uint32_t>(c.at))
        set.NoteReach(c.caster, c.cell[0], c.cell[1]);
    }
    EXPECT_EQ(waited, c.told) << c.what;
    const auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].data, Bytes(B(12).u32(0, 2104).u8(4, 102).u8(5, c.credited).u8(6, 3).u16(8, 12).u16(10, 20)))
        << c.what;
    EXPECT_EQ(sent[0].flags, plat::kNetSendGuaranteed) << c.what;
    EXPECT_EQ(sent[0].receiver, 0u) << c.what;
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(set.Player(slot).kills, c.kills[slot]) << c.what << " " << slot;
    const bool unseen = c.credited == 102 && c.killer != 103;
    EXPECT_EQ(Count(DebugLogText(), "whose blows never reached it here: counted for nobody"), unseen ? 1 : 0)
        << c.what;
  }
  // On the way of its walk: where it is on its own machine by now.
  SetUp();
  Host();
  Npc[102].m_Doing = NpcAction::Walk;
  Npc[102].m_DesX = 12;
  Npc[102].m_DesY = 40;
  set.NoteReach(100, 13, 34);
  ArriveAndDispatch(kDeath, kOther);
  EXPECT_EQ(Credits(), std::vector<int>{100});
  EXPECT_EQ(set.Player(0).kills, 1);
  // Reached before the seat changed hands: the newcomer was reached by
  // nobody.
  SetUp();
  Host();
  set.NoteReach(100, 12, 20);
  ArriveAndDispatch(B(12).u32(0, 5).u32(8, kOther), 0);
  set.SetPlayer(2, kFourth, 2, NetTeam::White, 0);
  Name(2);
  Present(102, 12, 20);
  TakeSent();
  ArriveAndDispatch(kDeath, kFourth);
  EXPECT_TRUE(Credits().empty());
  After(5100);
  Frame();
  EXPECT_EQ(Credits(), std::vector<int>{102});
  EXPECT_EQ(set.Player(0).kills, 0);
  // The deaths of one victim are told in the order they came: one that
  // waits holds the next back.
  SetUp();
  Host();
  ArriveAndDispatch(kDeath, kOther);
  After(1000);
  ArriveAndDispatch(kRebirth, kOther);
  set.NoteReach(101, Npc[102].MapX, Npc[102].MapY);
  ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 102).u8(5, 101).u8(6, 3), kOther);
  EXPECT_TRUE(Credits().empty());
  After(4100);
  Frame();
  EXPECT_EQ(Credits(), (std::vector<int>{102, 101}));
  EXPECT_EQ(set.Player(1).kills, 1);
  // A client notes nothing and tells nothing: the host's word counts.
  SetUp();
  Client();
  set.NoteReach(101, 12, 20);
  ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 102).u8(5, 101).u8(6, 3), kOther);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(set.Player(1).kills, 0);
  ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 102).u8(5, 101).u8(6, 3), kHost);
  EXPECT_EQ(set.Player(1).kills, 1);
}

// The death of this machine's own character: on a client, by another's
// hand or by none, it counts once the host's word comes back (as it comes
// to every machine); by its own hand, and on the host, at once.
TEST_F(SeatedRules, OurOwnDeathCountsAsTheHostCreditsIt) {
  struct Case {
    const char* what;
    bool host;
    int killer, victim;
    bool atOnce;
    int credited;  // the host's word that follows on a client
    int slot, kills;
  };
  const Case cases[] = {
      {"by the host's hand", false, 100, 101, false, 100, 0, 1},
      {"by nobody's hand", false, 0, 101, false, 0, 1, -1},
      {"by a monster", false, 5, 101, false, 5, 1, 0},
      {"credited to nobody after all", false, 102, 101, false, 101, 2, 0},
      {"by its own hand", false, 101, 101, true, 0, 1, -1},
      {"another's character here", false, 100, 102, true, 0, 0, 1},
      {"on the host", true, 101, 100, true, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.host) Host();
    else Client();
    set.CountDeathHere(c.killer, c.victim);
    const int now = set.Player(c.slot).kills;
    EXPECT_EQ(now, c.atOnce ? c.kills : 0) << c.what;
    if (c.atOnce) continue;
    EXPECT_TRUE(TakeCalls().empty()) << c.what;
    ArriveAndDispatch(B(12).u32(0, 2104).u8(4, c.victim).u8(5, c.credited).u8(6, 3), kHost);
    EXPECT_EQ(set.Player(c.slot).kills, c.kills) << c.what;
    for (int slot = 0; slot < 3; ++slot) {
      if (slot == c.slot) continue;
      EXPECT_EQ(set.Player(slot).kills, 0) << c.what << " " << slot;
    }
  }
}

}  // namespace
}  // namespace nettest
