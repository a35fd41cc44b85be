// How often the host seats new players: eight game instances of one machine
// join at once, a machine that seats and drops players over and over puts
// a few join and leave lines a minute on the screens, and so do many
// addresses of one machine; a joiner it refuses shows nowhere and is told
// when to try again.
#include <cstdio>
#include <string>

#include "engine/WvDebug.h"
#include "net/NetSeatPace.h"
#include "net/SeatFixture.h"
#include "support/TestSupport.h"

namespace nettest {
namespace {

using testsupport::Count;

const std::uint32_t kMachine = Ip(10, 78, 0, 5), kOtherMachine = Ip(10, 78, 0, 6);

TEST(NetSeatPace, EachSeatCostsOneEachSeatGivenUpThreeMoreAndTheCostRunsOut) {
  struct Event {
    std::uint32_t at;  // ms
    char what;         // 's' seated, 'l' left, '?' may seat (then `may`)
    std::uint32_t address;
    bool may = false;
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
  };
  const std::uint32_t M = kMachine, O = kOtherMachine;
  auto seats = [](std::uint32_t address, int n) {
    std::vector<Event> v;
    for (int i = 0; i < n; ++i) v.push_back({1000, 's', address, false});
    return v;
  };
  auto then = [](std::vector<Event> v, const std::vector<Event>& more) {
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  // Addresses 10.0.0.1 .. n each seated and gone.
  auto churned = [](int n) {
    std::vector<Event> v;
    for (int i = 1; i <= n; ++i) {
      v.push_back({1000, 's', Ip(10, 0, 0, i), false});
      v.push_back({1000, 'l', Ip(10, 0, 0, i), false});
    }
    return v;
  };
  const Case cases[] = {
      {"a machine nobody seated", {{1000, '?', M, true}}},
      {"seven seated at once, an eighth", then(seats(M, 7), {{1000, '?', M, true}})},
      {"eight seated at once, a ninth", then(seats(M, 8), {{1000, '?', M, false}})},
      {"eight, and a ninth 7.5 s later", then(seats(M, 8), {{8500, '?', M, true}})},
      {"eight, and another machine", then(seats(M, 8), {{1000, '?', O, true}})},
      {"one seated and gone, back at once", {{1000, 's', M}, {1000, 'l', M}, {1000, '?', M, true}}},
      {"twice seated and gone", {{1000, 's', M}, {1000, 'l', M}, {1000, 's', M}, {1000, 'l', M}, {1000, '?', M, false}}},
      {"twice seated and gone, a moment later",
       {{1000, 's', M}, {1000, 'l', M}, {1000, 's', M}, {1000, 'l', M}, {1000, '?', M, false}, {1001, '?', M, true}}},
      {"thrice, then half a minute",
       {{1000, 's', M}, {1000, 'l', M}, {1000, 's', M}, {1000, 'l', M}, {8500, 's', M}, {8500, 'l', M},
        {31000, '?', M, false}, {31001, '?', M, true}}},
      // The host's own machine is held to nothing; a machine nobody knows
      // is paced as any other.
      {"loopback", then(seats(Ip(127, 0, 0, 1), 20), {{1000, '?', Ip(127, 0, 0, 1), true}})},
      {"unknown", then(seats(0, 8), {{1000, '?', 0, false}, {8500, '?', 0, true}})},
      // Seats given up in all: seventeen addresses each gave one up, and
      // one of them comes back (half a minute), while an address that never
      // gave one up seats eight at once.
      {"seventeen gave a seat up, one again", then(churned(17), {{1000, '?', Ip(10, 0, 0, 1), false},
                                                                 {31000, '?', Ip(10, 0, 0, 1), false},
                                                                 {31001, '?', Ip(10, 0, 0, 1), true}})},
      {"seventeen gave a seat up, a friend arrives",
       then(then(churned(17), {{1000, '?', O, true}}), then(seats(O, 7), {{1000, '?', O, true}}))},
      {"sixteen gave a seat up, one again", then(churned(16), {{1000, '?', Ip(10, 0, 0, 1), false},
                                                               {1001, '?', Ip(10, 0, 0, 1), true}})},
      // Once what was given up in all has run out (ten minutes), it is paid:
      // a new run of seats given up holds only those who give them up now.
      {"seventeen, ten minutes, one more", then(churned(17), {{601000, 's', M}, {601000, 'l', M},
                                                              {601000, '?', Ip(10, 0, 0, 1), true}})},
      {"across the tick's wrap", {{0xFFFFF000u, 's', M}, {0xFFFFF000u, 'l', M}, {0xFFFFF000u, 's', M},
                                  {0xFFFFF000u, 'l', M}, {0xFFFFF000u, '?', M, false}, {0x00000D4Cu, '?', M, true}}},
  };
  for (const Case& c : cases) {
    VNetSeatPace pace;
    int at = 0;
    for (const Event& e : c.events) {
      ++at;
      if (e.what == 's') pace.Seated(e.address, e.at);
      else if (e.what == 'l') pace.Left(e.address, e.at);
      else EXPECT_EQ(pace.May(e.address, e.at), e.may) << c.what << " event " << at;
    }
  }
  // How long: what falls first, of a machine's own cost and of the seats
  // given up in all (for one that gave one up), to the millisecond.
  VNetSeatPace pace;
  for (int i = 0; i < 9; ++i) pace.Seated(M, 1000);
  EXPECT_EQ(pace.Wait(M, 1000), 7501u);
  for (int m = 1; m <= 17; ++m) {
    pace.Seated(Ip(10, 0, 0, m), 1000);
    pace.Left(Ip(10, 0, 0, m), 1000);
  }
  EXPECT_EQ(pace.Wait(Ip(10, 0, 0, 1), 1000), 30001u);
  EXPECT_EQ(pace.Wait(Ip(10, 0, 0, 1), 21000), 10001u);
  EXPECT_EQ(pace.Wait(O, 1000), 0u);
  // An address that still owes is never forgotten, however many come
  // after it: the table hands over only entries that owe nothing, and the
  // addresses that find none share one entry.
  pace.Reset();
  for (int m = 0; m < 300; ++m)
    for (int i = 0; i < 9; ++i) pace.Seated(Ip(10, 1, m / 250, m % 250), 1000);
  for (int m = 0; m < 300; ++m) EXPECT_FALSE(pace.May(Ip(10, 1, m / 250, m % 250), 1100)) << m;
  EXPECT_FALSE(pace.May(Ip(10, 2, 0, 1), 1100)) << "a newcomer shares the last entry";
  // Once their costs have run out, every entry is free again.
  EXPECT_TRUE(pace.May(Ip(10, 2, 0, 1), 1000 + 4 * 8 * 7500));
  for (int m = 0; m < 300; ++m) EXPECT_TRUE(pace.May(Ip(10, 1, m / 250, m % 250), 1000 + 4 * 8 * 7500)) << m;
  char text[16];
  VNetSeatPace::Text(Ip(10, 78, 0, 5), text);
  EXPECT_STREQ(text, "10.78.0.5");
}

// A machine that seats a player and drops it at once, ten times a second for
// ten minutes: a few lines a minute, after the first, and a line in the log
// for the first of the refused and a few more for many; nothing else of the
// refused shows or is sent.
TEST_F(SeatPace, AMachineThatSeatsAndDropsPlayersOverAndOverPutsAFewLinesAMinute) {
  MakeHost();
  TakeCalls();
  TakeSent();
  std::vector<int> perMinute(10, 0);
  std::uint32_t dpid = 0x10000;
  int refused = 0;
  // What the first word of a run of refusals said: the seat comes when it
  // said (the first join a whole second after it said is too late).
  std::uint32_t toldAt = 0, toldSeconds = 0;
  std::vector<SentMessage> others;
  std::vector<Word> words;
  for (std::uint32_t ms = 0; ms < 600000; ms += 100, clock_->AdvanceMs(100)) {
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) set.ResetPing(slot);
    ++dpid;
    if (Joins(dpid, kMachine)) {
      if (toldSeconds) {
        EXPECT_GT(ms - toldAt, (toldSeconds - 1) * 1000) << ms;
        EXPECT_LE(ms - toldAt, toldSeconds * 1000 + 100) << ms;
      }
      toldSeconds = 0;
      Leaves(dpid);
    } else {
      ++refused;
      ASSERT_EQ(session.destroyed.back(), dpid);
    }
    for (const Word& w : Words(&others)) {
      words.push_back(w);
      if (toldSeconds) continue;
      toldAt = ms;
      toldSeconds = w.word.seconds;
    }
    perMinute[ms / 60000] += Lines();
  }
  for (int minute = 0; minute < 10; ++minute) std::printf("%d ", perMinute[minute]);
  std::printf("lines a minute from one address\n");
  EXPECT_LE(perMinute[0], 10);
  for (int minute = 1; minute < 10; ++minute) EXPECT_LE(perMinute[minute], 6) << minute;
  EXPECT_GT(perMinute[9], 0) << "it still comes in now and then";
  EXPECT_EQ(static_cast<int>(session.destroyed.size()), refused);
  const std::string log = DebugLogText();
  const int logged = Count(log, "from 10.78.0.5, which seats players too often: dropped");
  EXPECT_GE(logged, 1);
  EXPECT_LE(logged, 14);
  // What was sent: 1002 and 1001 for the seated alone, and to each refused
  // the word of the pace, with when to try again.
  int told = 0;
  for (const SentMessage& m : others) told += m.Type() == 1001;
  EXPECT_EQ(told, 6000 - refused);
  ASSERT_EQ(static_cast<int>(words.size()), refused);
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i].to, session.destroyed[i]);
    EXPECT_EQ(words[i].word.reason, NetJoinRefusal::Pace);
    EXPECT_GE(words[i].word.seconds, 1u);
    EXPECT_LE(words[i].word.seconds, 30u);
  }
}

// Twenty addresses of one machine (its aliases, each with a cookie of its
// own) take turns at joining and leaving at once, twenty joins a second for
// ten minutes: after the first burst (a seat each), a few lines a minute in
// all, as from one address. Meanwhile seven game instances of another
// machine join at once, and one of them whose game broke takes its seat
// back at once.
TEST_F(SeatPace, ManyAddressesOfOneMachineChurnNoFasterThanOne) {
  constexpr int kAliases = 20;
  MakeHost();
  Leaves(kLocal);
  Leaves(kOther);
  TakeCalls();
  TakeSent();
  std::vector<int> perMinute(10, 0);
  std::uint32_t dpid = 0x10000;
  for (std::uint32_t ms = 0; ms < 600000; ms += 50, clock_->AdvanceMs(50)) {
    Pinged();
    ++dpid;
    if (Joins(dpid, Ip(10, 78, 0, 100 + static_cast<int>(dpid % kAliases)))) Leaves(dpid);
    perMinute[ms / 60000] += Lines();
  }
  for (int minute = 0; minute < 10; ++minute) std::printf("%d ", perMinute[minute]);
  std::printf("lines a minute from twenty addresses\n");
  EXPECT_LE(perMinute[0], 2 * kAliases + 2);
  int later = 0;
  for (int minute = 1; minute < 10; ++minute) {
    EXPECT_LE(perMinute[minute], 6) << minute;
    later += perMinute[minute];
  }
  EXPECT_GT(later, 0) << "it still comes in now and then";
  // Seven instances of a machine that never gave a seat up.
  for (std::uint32_t id = 0x1001; id <= 0x1007; ++id)
    EXPECT_TRUE(Joins(id, kOtherMachine, "Inst" + std::to_string(id))) << id;
  // One of them breaks: silent, it is taken over by its own name.
  clock_->AdvanceMs(VNetPlayerSet::kSilentSeatMs);
  EXPECT_TRUE(Joins(0x1103, kOtherMachine, "Inst" + std::to_string(0x1003)));
  EXPECT_LT(set.FindSlot(0x1003), 0);
}

// Eight game instances of one machine join at once, and players of other
// machines meanwhile; the host's own machine is held to nothing, one nobody
// knows is paced as any other.
TEST_F(SeatPace, SeveralInstancesOfOneMachineJoinAtOnce) {
  MakeHost();
  // The two seated by the fixture leave: seven seats are free.
  Leaves(kLocal);
  Leaves(kOther);
  for (std::uint32_t id = 0x1001; id <= 0x1007; ++id) EXPECT_TRUE(Joins(id, kMachine)) << id;
  EXPECT_EQ(set.FindFreeSlot(), -1);
  // One of them breaks and comes back a minute later.
  clock_->AdvanceMs(60000);
  for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) set.ResetPing(slot);
  Leaves(0x1003);
  EXPECT_TRUE(Joins(0x1103, kMachine));
  EXPECT_TRUE(session.destroyed.empty());
  for (const std::uint32_t machine : {Ip(127, 0, 0, 1), 0u}) {
    SetUp();
    MakeHost();
    int seated = 0;
    for (std::uint32_t id = 0x2000; id < 0x2000 + 50; ++id) {
      if (Joins(id, machine)) ++seated;
      Leaves(id);
    }
    if (machine) {
      EXPECT_EQ(seated, 50);
      EXPECT_TRUE(session.destroyed.empty());
    } else {
      // Twice seated and gone at once, as one machine.
      EXPECT_EQ(seated, 2);
      EXPECT_EQ(session.destroyed.size(), 48u);
    }
  }
  // Another machine joins while one is held to its pace.
  SetUp();
  MakeHost();
  for (std::uint32_t id = 0x3000; id < 0x3000 + 10; ++id) {
    Joins(id, kMachine);
    Leaves(id);
  }
  EXPECT_FALSE(Joins(0x3100, kMachine));
  EXPECT_TRUE(Joins(0x3101, kOtherMachine));
}

}  // namespace
}  // namespace nettest
