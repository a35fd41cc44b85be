// Whom a player's death counts for when its victim leaves right after it:
// the host credits the killer whose blows reached the victim (where its
// character lay once it had left), and every machine counts what the host
// credits, whether the victim's departure or the credit came first there.
// The full list of deaths that wait settles its oldest by the same check.
#include <algorithm>
#include <string>

#include "engine/WvDebug.h"
#include "net/NetGameFixture.h"
#include "support/TestSupport.h"

namespace nettest {
namespace {

using Calls = std::vector<std::string>;
using testsupport::Count;

// Other's character (102) dies; its killer as its machine tells it.
Bytes Death(int killer) { return B(12).u32(0, 2104).u8(4, 102).u8(5, killer).u8(6, 3).u16(8, 12).u16(10, 20); }
// The host's word on it: whom it counts for.
Bytes Credit(int victim, int killer) { return B(12).u32(0, 2104).u8(4, victim).u8(5, killer).u8(6, 3); }
Bytes Gone(std::uint32_t dpid) { return B(12).u32(0, 5).u32(8, dpid); }
Bytes Created(std::uint32_t dpid) { return B(16).u32(0, 3).u32(4, 1).u32(8, dpid).u32(12, 4); }

class Credits : public NetGameLogTest {
 protected:
  // The host, Me in slot 1 and Other in slot 2 standing on (12, 20); the
  // teams of the three slots.
  void Host(int mode, const int (&teams)[3]) {
    MakeHost(mode);
    for (int slot = 0; slot < 3; ++slot) set.Player(slot).team = teams[slot];
    Present(101, 10, 10);
    Present(102, 12, 20);
    World().calls.clear();
  }
  // The same game seen from Me's machine.
  void Client(VNetPlayerSet& c, TestSession& s, int mode, const int (&teams)[3]) {
    MakeClientSet(c, s, mode);
    for (int slot = 0; slot < 3; ++slot) c.Player(slot).team = teams[slot];
  }
  void After(std::uint32_t ms) {
    clock_->AdvanceMs(ms);
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) set.ResetPing(slot);
  }
  // True once the host has told a credit since the last look.
  bool Credited() const {
    return std::any_of(session.sent.begin(), session.sent.end(),
                       [](const SentMessage& m) { return m.Type() == 2104 && m.receiver == 0; });
  }
  // The host's credits sent since the last look.
  std::vector<Bytes> SentCredits() {
    std::vector<Bytes> out;
    for (const SentMessage& m : TakeSent())
      if (m.Type() == 2104 && m.receiver == 0) out.push_back(m.data);
    return out;
  }
  static std::vector<int> Kills(const VNetPlayerSet& s) {
    std::vector<int> out;
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) out.push_back(s.Player(slot).kills);
    return out;
  }
  static std::vector<std::string> KillLines(const Calls& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.find("杀死了"_gb) != std::string::npos) out.push_back(c);
    return out;
  }
};

// On the host Other dies by a killer's blow and leaves before that blow
// has reached it in the host's world (which may be behind Other's): the
// blow that reaches where its character lay credits the killer, one that
// does not reach it there within the hold credits nobody. The host counts
// it, and Me's machine counts what the host tells, whether Other's
// departure came to it before the credit or after.
TEST_F(Credits, AHeldDeathWhoseVictimLeavesCountsOnTheHostAndTheClientsAlike) {
  struct Case {
    const char* what;
    int mode;
    int teams[3];
    int killer;        // as Other's machine tells it: 100 the host, 101 Me
    bool reachFirst;   // the blow reached Other before its death came
    int struck[2];     // where the killer's missile flies after Other left (0 0: nowhere)
    int credited;      // as the host tells everyone (102: nobody)
    int change;        // of the killer's kills
    bool kicked;       // the host drops Other instead of Other leaving
  };
  const Case cases[] = {
      {"death match, struck where it lay", NetGameMode::DeathMatch, {0, 1, 1}, 100, false, {12, 21}, 100, 1, false},
      {"death match, struck three cells off", NetGameMode::DeathMatch, {0, 1, 1}, 101, false, {12, 23}, 101, 1,
       false},
      {"death match, four cells off", NetGameMode::DeathMatch, {0, 1, 1}, 100, false, {16, 20}, 102, 0, false},
      {"death match, never struck", NetGameMode::DeathMatch, {0, 1, 1}, 100, false, {0, 0}, 102, 0, false},
      {"death match, struck before it came", NetGameMode::DeathMatch, {0, 1, 1}, 100, true, {0, 0}, 100, 1, false},
      {"team battle, an enemy", NetGameMode::TeamBattle, {0, 1, 1}, 100, false, {12, 20}, 100, 1, false},
      {"team battle, its own side", NetGameMode::TeamBattle, {0, 1, 1}, 101, false, {12, 20}, 101, -1, false},
      {"chase, a chaser by the chased", NetGameMode::Chase, {0, 1, 1}, 100, false, {12, 20}, 100, 1, false},
      {"chase, a chaser by a chaser", NetGameMode::Chase, {0, 1, 1}, 101, false, {12, 20}, 101, 0, false},
      {"dropped by the host, struck where it lay", NetGameMode::DeathMatch, {0, 1, 1}, 100, false, {12, 21}, 100, 1,
       true},
  };
  // Of Other's death, its departure and the host's credit, what Me's
  // machine has dispatched when the next arrives.
  enum class Order { LeaveFirst, CreditFirst, AllAtOnce };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Host(c.mode, c.teams);
    if (c.reachFirst) set.NoteReach(c.killer, 12, 20);
    ArriveAndDispatch(Death(c.killer), kOther);
    if (c.kicked) {
      set.KickPlayer(kOther);
    } else {
      ArriveAndDispatch(Gone(kOther), 0);
    }
    ASSERT_LT(set.FindSlot(kOther), 0);
    // The host's world catches up: the killer's missile flies.
    for (int frame = 0; frame < 60 && !Credited(); ++frame) {
      After(100);
      if (c.struck[0] || c.struck[1]) set.NoteReach(c.killer, c.struck[0], c.struck[1]);
      Frame();
    }
    const std::vector<Bytes> credits = SentCredits();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0], Bytes(B(12).u32(0, 2104).u8(4, 102).u8(5, c.credited).u8(6, 3).u16(8, 12).u16(10, 20)));
    std::vector<int> kills(VNetPlayerSet::kSlots, 0);
    kills[c.killer - 100] = c.credited == c.killer ? c.change : 0;
    EXPECT_EQ(Kills(set), kills);
    const std::vector<std::string> hostLines = KillLines(TakeCalls());
    EXPECT_EQ(hostLines.size(), c.credited == c.killer ? 1u : 0u);
    if (!hostLines.empty()) {
      EXPECT_EQ(hostLines[0], Chat("red", 1, std::string(set.Player(c.killer - 100).name) + "  杀死了 Other"_gb));
    }
    EXPECT_EQ(Count(DebugLogText(), "whose blows never reached it here"), c.credited == 102 ? 1 : 0);

    for (const Order order : {Order::LeaveFirst, Order::CreditFirst, Order::AllAtOnce}) {
      SCOPED_TRACE(static_cast<int>(order));
      TestSession s;
      VNetPlayerSet client{nullptr};
      Client(client, s, c.mode, c.teams);
      World().calls.clear();
      const auto arrive = [&](const Bytes& m, std::uint32_t sender) {
        client.PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), sender);
        if (order != Order::AllAtOnce) client.DispatchAll();
      };
      arrive(Death(c.killer), kOther);
      if (order == Order::CreditFirst) {
        arrive(credits[0], kHost);
        arrive(Gone(kOther), 0);
      } else {
        arrive(Gone(kOther), 0);
        arrive(credits[0], kHost);
      }
      for (int frame = 0; frame < 4; ++frame) client.DispatchAll();
      EXPECT_LT(client.FindSlot(kOther), 0);
      EXPECT_EQ(Kills(client), Kills(set));
      EXPECT_EQ(KillLines(TakeCalls()), hostLines);
    }
  }
}

// A newcomer takes the seat of a victim whose death still waits: that
// death is settled first (the blows that reached it so far; none here: for
// nobody), and every machine hears of it before it hears of the newcomer.
TEST_F(Credits, ASeatTakenAgainSettlesTheDeathsOfItsLastPlayerFirst) {
  const int teams[3] = {0, 1, 1};
  Host(NetGameMode::DeathMatch, teams);
  ArriveAndDispatch(Death(100), kOther);
  ArriveAndDispatch(Gone(kOther), 0);
  EXPECT_TRUE(SentCredits().empty());
  ArriveAndDispatch(Created(kFourth), 0);
  ASSERT_EQ(set.FindSlot(kFourth), 2);
  const std::vector<SentMessage> sent = TakeSent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0].data, Bytes(B(12).u32(0, 2104).u8(4, 102).u8(5, 102).u8(6, 3).u16(8, 12).u16(10, 20)));
  EXPECT_EQ(sent[1].Type(), 1002u);
  EXPECT_EQ(sent[2].Type(), 1001u);
  // The newcomer is nobody's victim: a blow where Other lay credits nothing.
  set.NoteReach(100, 12, 20);
  After(6000);
  Frame();
  EXPECT_TRUE(SentCredits().empty());
  EXPECT_EQ(Kills(set), std::vector<int>(VNetPlayerSet::kSlots, 0));
}

// On a client the host's credits wait in the local player's queue, in order
// with the seats the host announces: a credit for a player who has left is
// counted for that player (its team, its name), even while the host's own
// messages hold the host's queue back and the seat's newcomer comes next.
TEST_F(Credits, AClientCountsTheCreditOfADepartedVictimBeforeItsSeatsNewcomer) {
  MakeClient(NetGameMode::TeamBattle);
  ArriveAndDispatch(Gone(kOther), 0);
  ASSERT_LT(set.FindSlot(kOther), 0);
  TakeCalls();
  // The host's own messages wait (its transfers), then its credit of
  // Other's death to the host, then Fourth in Other's seat on the red side.
  for (int i = 0; i < 5; ++i) Arrive(B(12).u32(0, 1504).u32(4, 10).u32(8, 10), kHost);
  Arrive(Credit(102, 100), kHost);
  Arrive(B(20).u32(0, 1002).u8(4, 2).u32(8, kFourth).u16(12, 7).u16(14, 8).u32(16, 0), kHost);
  for (int frame = 0; frame < 8; ++frame) Frame();
  ASSERT_EQ(set.FindSlot(kFourth), 2);
  // White Other by the red host: a kill, not a loss.
  EXPECT_EQ(set.Player(0).kills, 1);
  EXPECT_EQ(set.Player(2).kills, 0);
  EXPECT_EQ(KillLines(TakeCalls()), (std::vector<std::string>{Chat("red", 1, "Host  杀死了 Other"_gb)}));
}

// What a client acts on of the host's credits: a seat held or left in this
// game, a killer who is nobody, a map character, the victim or a seated
// player; from the host alone.
TEST_F(Credits, AClientTakesTheHostsCreditsForSeatsHeldOrLeftAlone) {
  struct Case {
    const char* what;
    Bytes message;
    std::uint32_t sender;
    bool otherLeft;   // Other's departure came first
    int slot, kills;  // the kills of a slot after it
    bool line;        // the chat says who killed whom
  };
  const Case cases[] = {
      {"Other's death to the host", Credit(102, 100), kHost, false, 0, 1, true},
      {"Other's death to the host, Other gone", Credit(102, 100), kHost, true, 0, 1, true},
      {"Other's death to us, Other gone", Credit(102, 101), kHost, true, 1, 1, true},
      {"Other's death to nobody, Other gone", Credit(102, 102), kHost, true, 0, 0, false},
      // Other's own loss: its seat is gone with it.
      {"Other's death by no character", Credit(102, 0), kHost, false, 2, -1, true},
      {"Other's death by no character, Other gone", Credit(102, 0), kHost, true, 2, 0, false},
      {"Other's death to a map character, Other gone", Credit(102, 7), kHost, true, 0, 0, false},
      {"a seat nobody held", Credit(103, 100), kHost, false, 0, 0, false},
      {"a seat nobody held, to nobody", Credit(103, 103), kHost, false, 0, 0, false},
      {"to a free seat", Credit(102, 104), kHost, false, 0, 0, false},
      {"to a free seat, Other gone", Credit(102, 104), kHost, true, 0, 0, false},
      {"told by Other", Credit(101, 102), kOther, false, 2, 0, false},
      {"told by Other of the host", Credit(100, 102), kOther, false, 2, 0, false},
      {"to a killer out of range", Credit(102, 108), kHost, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeClient();
    if (c.otherLeft) ArriveAndDispatch(Gone(kOther), 0);
    TakeCalls();
    ArriveAndDispatch(c.message, c.sender);
    Frame();
    EXPECT_EQ(set.Player(c.slot).kills, c.kills);
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) {
      if (slot != c.slot) {
        EXPECT_EQ(set.Player(slot).kills, 0) << slot;
      }
    }
    const Calls calls = TakeCalls();
    EXPECT_EQ(KillLines(calls).size(), c.line ? 1u : 0u) << testing::PrintToString(calls);
  }
}

// With the list of deaths that wait full (32), the next one settles the
// oldest now, as every death that waits is settled: for its killer when
// that one's blows reached it by now (the last frame's missiles are not
// settled yet), else for nobody, and nobody counts that one.
TEST_F(Credits, AFullListOfHeldDeathsSettlesItsOldestByWhatReachedIt) {
  for (const bool reached : {false, true}) {
    SCOPED_TRACE(reached ? "reached" : "never reached");
    SetUp();
    MakeHost();
    // Six more players, each dying at the pace of real deaths, killed by
    // the host as they say; its blows reach none of them.
    const std::uint32_t ids[] = {kLocal, kOther, 0x500, 0x600, 0x700, 0x800, 0x900};
    for (int slot = 1; slot <= 7; ++slot) {
      session.names[ids[slot - 1]] = {"P" + std::to_string(slot), 1};
      if (slot > 2) set.SetPlayer(slot, ids[slot - 1], 2, NetTeam::White, 0);
      Name(slot);
      Present(100 + slot, 10 + 3 * slot, 40);
    }
    TakeCalls();
    const auto death = [&](int slot) {
      ArriveAndDispatch(B(12).u32(0, 2104).u8(4, 100 + slot).u8(5, 100).u8(6, 1), ids[slot - 1]);
      ArriveAndDispatch(B(16).u32(0, 1508).u8(4, 100 + slot).u32(8, 10 + 3 * slot).u32(12, 40), ids[slot - 1]);
    };
    // Seven a round, a little under a second apart (each seat's deaths
    // keep their pace): 32 within the hold.
    int held = 0;
    for (int round = 0; held < 32; ++round) {
      for (int slot = 1; slot <= 7 && held < 32; ++slot, ++held) death(slot);
      After(950);
    }
    ASSERT_TRUE(SentCredits().empty());
    ASSERT_EQ(Count(DebugLogText(), "ran its course"), 0);
    // Slot 1's character is reached after all, in the frame just gone,
    // before anything was settled: its five deaths count for the host.
    if (reached) set.NoteReach(100, 13, 40);
    death(2);
    const std::vector<Bytes> sent = SentCredits();
    const Bytes nobody = B(12).u32(0, 2104).u8(4, 101).u8(5, 101).u8(6, 1);
    const Bytes host = B(12).u32(0, 2104).u8(4, 101).u8(5, 100).u8(6, 1);
    EXPECT_EQ(sent, reached ? std::vector<Bytes>(5, host) : std::vector<Bytes>{nobody});
    EXPECT_EQ(set.Player(0).kills, reached ? 5 : 0);
    for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(set.Player(slot).kills, 0) << slot;
    EXPECT_EQ(Count(DebugLogText(), "whose blows never reached it here"), reached ? 0 : 1);
  }
}

}  // namespace
}  // namespace nettest
