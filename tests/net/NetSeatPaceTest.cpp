// How often one machine may seat a new player on the host: eight of its
// game instances join at once, a machine that seats and drops players over
// and over puts a few join and leave lines a minute on the screens, and a
// joiner it refuses shows nowhere.
#include <cstring>
#include <map>
#include <string>

#include "engine/WvDebug.h"
#include "net/NetGameFixture.h"
#include "net/NetSeatPace.h"
#include "support/TestSupport.h"

namespace nettest {
namespace {

using testsupport::Count;

std::uint32_t Ip(int a, int b, int c, int d) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                                 static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)};
  std::uint32_t address = 0;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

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
  auto then = [](std::vector<Event> v, std::initializer_list<Event> more) {
    v.insert(v.end(), more);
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
      // The host's own machine, and a machine nobody knows: no pace.
      {"loopback", then(seats(Ip(127, 0, 0, 1), 20), {{1000, '?', Ip(127, 0, 0, 1), true}})},
      {"unknown", then(seats(0, 20), {{1000, '?', 0, true}})},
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
  // Sixteen machines are kept; a seventeenth takes the place of the one that
  // costs least now.
  VNetSeatPace pace;
  for (int m = 1; m <= 16; ++m)
    for (int i = 0; i < 9; ++i) pace.Seated(Ip(10, 0, 0, m), 1000 + static_cast<std::uint32_t>(m));
  pace.Seated(Ip(10, 0, 0, 99), 1100);
  EXPECT_TRUE(pace.May(Ip(10, 0, 0, 1), 1100));
  for (int m = 2; m <= 16; ++m) EXPECT_FALSE(pace.May(Ip(10, 0, 0, m), 1100)) << m;
  char text[16];
  VNetSeatPace::Text(Ip(10, 78, 0, 5), text);
  EXPECT_STREQ(text, "10.78.0.5");
}

// The host's seating, the joiners' machines as the session tells them.
class SeatPace : public NetGameTest {
 protected:
  void SetUp() override {
    NetGameTest::SetUp();
    DebugLogClear();
    addresses_.clear();
    set.SetAddressHook(&Address);
  }
  void TearDown() override {
    set.SetAddressHook(nullptr);
    DebugLogClear();
    NetGameTest::TearDown();
  }
  static std::uint32_t Address(void*, std::uint32_t dpid) {
    const auto it = addresses_.find(dpid);
    return it == addresses_.end() ? 0 : it->second;
  }
  // A player of the machine joins (the session's 3 for it); true when it
  // was seated.
  bool Joins(std::uint32_t dpid, std::uint32_t machine) {
    addresses_[dpid] = machine;
    session.names[dpid] = {"Z" + std::to_string(dpid), 1};
    ArriveAndDispatch(B(16).u32(0, 3).u32(4, 1).u32(8, dpid).u32(12, 4), 0);
    return set.FindSlot(dpid) >= 0;
  }
  void Leaves(std::uint32_t dpid) { ArriveAndDispatch(B(12).u32(0, 5).u32(8, dpid), 0); }
  // The red join and leave lines of the host's screen since the last look.
  int Lines() {
    int n = 0;
    for (const std::string& call : TakeCalls())
      n += call.rfind("chat red 1 ", 0) == 0 &&
           (call.find("进入了游戏"_gb) != std::string::npos || call.find("离开了游戏"_gb) != std::string::npos);
    return n;
  }

  static inline std::map<std::uint32_t, std::uint32_t> addresses_;
};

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
  for (std::uint32_t ms = 0; ms < 600000; ms += 100, clock_->AdvanceMs(100)) {
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) set.ResetPing(slot);
    ++dpid;
    if (Joins(dpid, kMachine)) {
      Leaves(dpid);
    } else {
      ++refused;
      ASSERT_EQ(session.destroyed.back(), dpid);
    }
    perMinute[ms / 60000] += Lines();
  }
  EXPECT_LE(perMinute[0], 10);
  for (int minute = 1; minute < 10; ++minute) EXPECT_LE(perMinute[minute], 6) << minute;
  EXPECT_GT(perMinute[9], 0) << "it still comes in now and then";
  EXPECT_EQ(static_cast<int>(session.destroyed.size()), refused);
  const std::string log = DebugLogText();
  const int logged = Count(log, "from 10.78.0.5, which seats players too often: dropped");
  EXPECT_GE(logged, 1);
  EXPECT_LE(logged, 14);
  // What was sent: 1002 and 1001 for the seated alone.
  int told = 0;
  for (const SentMessage& m : TakeSent()) told += m.Type() == 1001;
  EXPECT_EQ(told, 6000 - refused);
}

// Eight game instances of one machine join at once, and players of other
// machines meanwhile; the host's own machine and one nobody knows are held
// to nothing.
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
    EXPECT_EQ(seated, 50) << machine;
    EXPECT_TRUE(session.destroyed.empty()) << machine;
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
