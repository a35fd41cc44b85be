// A joiner the host turns away is told why (and when it may try again)
// before it is dropped, and its game takes that word from the host alone
// while it waits for its seat; a joiner from the machine of a silent seat
// of its very name takes that seat over, and no other can.
#include <string>
#include <vector>

#include "engine/WvDebug.h"
#include "net/NetJoinRefusal.h"
#include "net/SeatFixture.h"
#include "support/TestSupport.h"

namespace nettest {
namespace {

using testsupport::Count;

const std::uint32_t kMachine = Ip(10, 78, 0, 5), kOtherMachine = Ip(10, 78, 0, 6);
constexpr std::uint32_t kBob = 0x500, kJoiner = 0x600;

Bytes WordMessage(std::uint32_t reason, std::uint32_t seconds, std::size_t size = kNetSizeJoinRefused) {
  Bytes m(size, 0);
  if (size >= 4) netmsg::Put32(m.data(), 0, MSG_JOINREFUSED);
  if (size >= 8) netmsg::Put32(m.data(), 4, reason);
  if (size >= 12) netmsg::Put32(m.data(), 8, seconds);
  return m;
}

TEST(NetJoinRefused, AWordIsWholeOfAKnownReasonAndANearWait) {
  struct Case {
    Bytes m;
    bool read;
  };
  const Case cases[] = {
      {WordMessage(1, 30), true},
      {WordMessage(2, 0), true},
      {WordMessage(3, 0), true},
      {WordMessage(4, 0), true},
      {WordMessage(1, kNetMaxJoinWaitSeconds), true},
      {WordMessage(1, kNetMaxJoinWaitSeconds + 1), false},
      {WordMessage(0, 0), false},
      {WordMessage(5, 0), false},
      {WordMessage(1, 30, 11), false},
      {WordMessage(1, 30, 13), false},
      {WordMessage(1, 30, 0), false},
  };
  for (const Case& c : cases) {
    NetJoinRefused w;
    EXPECT_EQ(NetReadJoinRefused(c.m.data(), static_cast<std::uint32_t>(c.m.size()), w), c.read)
        << c.m.size() << " " << (c.m.size() >= 12 ? netmsg::Get32(c.m.data(), 4) : 0);
  }
  std::uint8_t out[kNetSizeJoinRefused];
  NetWriteJoinRefused({NetJoinRefusal::Pace, 31}, out);
  NetJoinRefused back;
  ASSERT_TRUE(NetReadJoinRefused(out, sizeof out, back));
  EXPECT_EQ(back.reason, NetJoinRefusal::Pace);
  EXPECT_EQ(back.seconds, 31u);
  EXPECT_FALSE(NetReadJoinRefused(nullptr, 12, back));
}

class JoinRefusal : public SeatPace {
 protected:
  // Players of the machine seated and gone at once, twice: one more seat
  // and its cost is beyond what it may have now.
  void Churned(std::uint32_t machine) {
    for (std::uint32_t id = 0x7000; id < 0x7002; ++id) {
      ASSERT_TRUE(Joins(id, machine));
      Leaves(id);
    }
    TakeCalls();
  }
};

// Every joiner the host turns away is sent the word of why first (the
// pace's with when to try again), then dropped; nothing else of it is sent
// or shows.
TEST_F(JoinRefusal, AJoinerTurnedAwayIsToldWhyBeforeItIsDropped) {
  struct Case {
    const char* what;
    std::string name;
    NetJoinRefusal reason;
    std::uint32_t seconds;  // the pace's: at least one
    const char* logged;
  };
  const Case cases[] = {
      {"a seated player's name", "Other", NetJoinRefusal::NameInUse, 0, "the name of a seated player: dropped"},
      {"one that shows as it", "Other ", NetJoinRefusal::NameInUse, 0, "the name of a seated player: dropped"},
      {"a name no screen makes", "Bad\x01", NetJoinRefusal::NameNotMade, 0, "a name no character screen makes: dropped"},
      {"a machine that seats too often", "Ninth", NetJoinRefusal::Pace, 1, "which seats players too often: dropped"},
      {"no seat free", "Ninth", NetJoinRefusal::Full, 0, "no seat free: dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeHost();
    if (c.reason == NetJoinRefusal::Pace) Churned(kMachine);
    if (c.reason == NetJoinRefusal::Full) {
      for (int slot = 3; slot < VNetPlayerSet::kSlots; ++slot) set.SetPlayer(slot, 0x1000u + slot, 2, 0, 0);
    }
    TakeCalls();
    TakeSent();
    EXPECT_FALSE(Joins(kJoiner, kMachine, c.name));
    const std::vector<Word> words = Words();
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].to, kJoiner);
    EXPECT_EQ(words[0].word.reason, c.reason);
    if (c.reason == NetJoinRefusal::Pace) EXPECT_GE(words[0].word.seconds, c.seconds);
    else EXPECT_EQ(words[0].word.seconds, c.seconds);
    ASSERT_EQ(session.destroyed, std::vector<std::uint32_t>{kJoiner});
    EXPECT_EQ(session.sentBeforeDestroy.back(), 1u) << "the word goes first";
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(Count(DebugLogText(), c.logged), 1) << DebugLogText();
  }
}

// What the joiner's machine takes: the host's word, while it waits for its
// seat; nothing of another, of a seated machine or of the host itself. It
// reaches no queue, and a new game starts without it.
TEST_F(JoinRefusal, AJoinerTakesTheWordOfItsHostAloneWhileItWaits) {
  struct Case {
    const char* what;
    std::uint32_t sender;
    bool joined, host;
    Bytes m;
    bool taken;
  };
  const Case cases[] = {
      {"the host's", kHost, false, false, WordMessage(1, 30), true},
      {"the host's, of a name", kHost, false, false, WordMessage(2, 0), true},
      {"another player's", kOther, false, false, WordMessage(1, 30), false},
      {"the session layer's", 0, false, false, WordMessage(1, 30), false},
      {"once seated", kHost, true, false, WordMessage(1, 30), false},
      {"on the host", kOther, false, true, WordMessage(1, 30), false},
      {"cut short", kHost, false, false, WordMessage(1, 30, 8), false},
      {"too long", kHost, false, false, WordMessage(1, 30, 16), false},
      {"of no reason", kHost, false, false, WordMessage(9, 30), false},
      {"of a wait beyond an hour", kHost, false, false, WordMessage(1, 7200), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.host) {
      MakeHost();
    } else {
      set.SetHost(false, kHost);
      set.SetLocal(-1, kLocal);
      set.SetJoined(c.joined);
    }
    ArriveAndDispatch(c.m, c.sender);
    NetJoinRefused w;
    EXPECT_EQ(set.JoinRefusal(w), c.taken);
    if (c.taken) {
      EXPECT_EQ(static_cast<std::uint32_t>(w.reason), netmsg::Get32(c.m.data(), 4));
      EXPECT_EQ(w.seconds, netmsg::Get32(c.m.data(), 8));
    }
    for (int slot = 0; slot < VNetPlayerSet::kSlots; ++slot) EXPECT_EQ(set.Player(slot).queue.Count(), 0) << slot;
    EXPECT_TRUE(TakeCalls().empty());
  }
  set.ResetSession();
  NetJoinRefused w;
  EXPECT_FALSE(set.JoinRefusal(w));
}

// Bob plays from his machine; a joiner comes under a name while Bob's seat
// has been silent for a while. Only his very name from his machine, with
// his seat silent, takes it over; a seat that speaks again keeps it.
TEST_F(JoinRefusal, ABrokenGameTakesItsSilentSeatBackAndNoOtherCan) {
  struct Case {
    const char* what;
    std::string name;
    std::uint32_t machine;
    std::uint32_t silentMs;     // Bob's silence when the joiner comes
    std::uint32_t speaksAfter;  // Bob speaks this long after (0: never)
    const char* outcome;        // "takes", "refused", "beside" (seated too)
  };
  const std::uint32_t S = VNetPlayerSet::kSilentSeatMs;
  const Case cases[] = {
      {"his name, his machine, silent", "Bob", kMachine, S, 0, "takes"},
      {"his name, his machine, silent long", "Bob", kMachine, 4 * S, 0, "takes"},
      {"silent a moment: waits for the silence", "Bob", kMachine, 100, 0, "takes"},
      {"silent a moment, then speaks", "Bob", kMachine, 100, 500, "refused"},
      {"another machine", "Bob", kOtherMachine, S, 0, "refused"},
      {"a machine nobody knows", "Bob", 0, S, 0, "refused"},
      {"a name that shows as his", "Bob ", kMachine, S, 0, "refused"},
      {"his name in another case: another name", "bob", kMachine, S, 0, "beside"},
      {"the host's name", "Host", kMachine, S, 0, "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeHost();
    ASSERT_TRUE(Joins(kBob, kMachine, "Bob"));
    const int bobSlot = set.FindSlot(kBob);
    // In a game the host hears every machine many times a second.
    Speaks(kBob);
    clock_->AdvanceMs(c.silentMs);
    Pinged();
    TakeCalls();
    TakeSent();
    session.destroyed.clear();
    // Seated at once, or when the seat has been silent long enough.
    std::int64_t seatedAt = Joins(kJoiner, c.machine, c.name) ? 0 : -1;
    // Frames go by, Bob silent or speaking.
    for (std::uint32_t ms = 0; ms < 2 * S; ms += 50) {
      clock_->AdvanceMs(50);
      Pinged();
      if (c.speaksAfter && ms + 50 == c.speaksAfter) Speaks(kBob);
      Frame();
      if (seatedAt < 0 && set.FindSlot(kJoiner) >= 0) seatedAt = ms + 50;
    }
    const std::string outcome = c.outcome;
    if (outcome != "refused") {
      EXPECT_EQ(seatedAt, c.silentMs >= S || outcome == "beside" ? 0 : std::int64_t{S} - c.silentMs);
    }
    EXPECT_EQ(set.FindSlot(kJoiner) >= 0, outcome != "refused");
    EXPECT_EQ(set.FindSlot(kBob) >= 0, outcome != "takes");
    const std::vector<Word> words = Words();
    if (outcome == "refused") {
      ASSERT_EQ(words.size(), 1u);
      EXPECT_EQ(words[0].word.reason, NetJoinRefusal::NameInUse);
      EXPECT_EQ(session.destroyed, std::vector<std::uint32_t>{kJoiner});
      EXPECT_EQ(Lines(), 0);
    } else if (outcome == "takes") {
      // Bob's old seat ends (its connection with it), and his game is
      // seated anew in the seat it left: a line that he left and one that
      // he came, as when any player comes back.
      EXPECT_TRUE(words.empty());
      EXPECT_EQ(session.destroyed, std::vector<std::uint32_t>{kBob});
      EXPECT_EQ(set.FindSlot(kJoiner), bobSlot);
      EXPECT_EQ(Lines(), 2);
      EXPECT_EQ(Count(DebugLogText(), "it takes the seat over from " + std::to_string(kBob)), 1) << DebugLogText();
    } else {
      EXPECT_TRUE(words.empty());
      EXPECT_TRUE(session.destroyed.empty());
      EXPECT_EQ(Lines(), 1);
    }
  }
}

// A joiner that waits for a silent seat and leaves meanwhile is done with;
// one from a machine held to its pace is told so at once, and the seat
// stays; and joiners of a seat's name never wait beyond the seats there are.
TEST_F(JoinRefusal, AJoinerThatWaitsForASilentSeat) {
  MakeHost();
  ASSERT_TRUE(Joins(kBob, kMachine, "Bob"));
  Speaks(kBob);
  TakeCalls();
  TakeSent();
  Joins(kJoiner, kMachine, "Bob");
  session.names.erase(kJoiner);
  clock_->AdvanceMs(3 * VNetPlayerSet::kSilentSeatMs);
  Pinged();
  Frame();
  EXPECT_GE(set.FindSlot(kBob), 0);
  EXPECT_TRUE(session.destroyed.empty());
  EXPECT_TRUE(Words().empty());
  EXPECT_EQ(Lines(), 0);

  // Held to its pace (it took seats over and over): told when to try again.
  SetUp();
  MakeHost();
  ASSERT_TRUE(Joins(kBob, kMachine, "Bob"));
  Churned(kMachine);
  clock_->AdvanceMs(VNetPlayerSet::kSilentSeatMs);
  Pinged();
  TakeSent();
  EXPECT_FALSE(Joins(kJoiner, kMachine, "Bob"));
  const std::vector<Word> words = Words();
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].word.reason, NetJoinRefusal::Pace);
  EXPECT_GE(set.FindSlot(kBob), 0);

  // Nine joiners under Bob's name while his seat is silent a moment: eight
  // wait, the ninth is refused; the first takes the seat, the rest find it
  // alive (just seated) and are refused.
  SetUp();
  MakeHost();
  ASSERT_TRUE(Joins(kBob, kMachine, "Bob"));
  Speaks(kBob);
  TakeSent();
  for (std::uint32_t j = 0; j < 9; ++j) Joins(kJoiner + j, kMachine, "Bob");
  EXPECT_EQ(Words().size(), 1u);
  clock_->AdvanceMs(VNetPlayerSet::kSilentSeatMs);
  Pinged();
  Frame();
  EXPECT_GE(set.FindSlot(kJoiner), 0);
  EXPECT_EQ(Words().size(), 7u);
  for (std::uint32_t j = 1; j < 9; ++j) EXPECT_LT(set.FindSlot(kJoiner + j), 0) << j;
}

}  // namespace
}  // namespace nettest
