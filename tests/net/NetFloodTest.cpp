// A member that sends more than a client takes in (one message of a slot a
// frame) leaves that client behind: the host drops a member that keeps
// sending more than any game does, whole, so that every machine sheds it
// alike, and a client that falls as far behind on a slot as the host lets a
// member's queue grow takes more of it a frame, dropping none.
#include <string>

#include "engine/WvDebug.h"
#include "net/NetFlow.h"
#include "net/NetGameFixture.h"
#include "support/TestSupport.h"

namespace nettest {
namespace {

using testsupport::Count;

constexpr std::uint32_t kWalk = 1502, kRun = 1507, kAttack = 1503, kTransfer = 1504, kChat = 2210;

// The pace of what one member's messages cost: kRate a second, kBurst more
// at most.
TEST(NetFlow, AMemberMaySendNoMoreThanAGameDoesForLong) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> types;  // sent in turn, again and again
    double perSecond;
    std::uint32_t seconds;
    double overAfter;  // seconds; 0: never
  };
  const Case cases[] = {
      {"a game's attacks and walks", {kAttack, kWalk}, 6, 600, 0},
      {"just under the pace", {kTransfer}, 14.5, 600, 0},
      {"at the pace", {kTransfer}, 15, 600, 0},
      {"just over the pace", {kTransfer}, 16, 600, 450},
      {"just under a host's frames", {kTransfer}, 29, 600, 450.0 / 14},
      {"a hundred a second", {kAttack, kTransfer}, 100, 60, 450.0 / 85},
      // A walk after a walk is taken with it; after a run it is not.
      {"walks every frame", {kWalk}, 30, 600, 0},
      {"runs every frame", {kRun}, 30, 600, 0},
      {"walks and runs in turn", {kWalk, kRun}, 30, 600, 450.0 / 15},
      // Chat lines are dropped by a client that falls behind: no cost, but
      // they part a run of walks.
      {"chat lines", {kChat}, 190, 60, 0},
      {"walks between chat lines", {kWalk, kChat}, 60, 600, 450.0 / 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VNetFlow flow;
    const auto sent = static_cast<std::uint64_t>(c.perSecond * c.seconds);
    double over = 0;
    for (std::uint64_t i = 0; i < sent && over == 0; ++i) {
      const auto at = static_cast<std::uint32_t>(1000 + i * 1000 / c.perSecond);
      const std::uint32_t type = c.types[i % c.types.size()];
      if (!flow.Take(0x300, type, at, type != kChat)) over = (at - 1000) / 1000.0;
    }
    if (c.overAfter == 0) {
      EXPECT_EQ(over, 0);
    } else {
      EXPECT_NEAR(over, c.overAfter, 1.5);
    }
  }
  // A burst of the whole allowance at once, and one more.
  VNetFlow flow;
  for (std::uint32_t i = 0; i < VNetFlow::kBurst; ++i) EXPECT_TRUE(flow.Take(0x300, kTransfer, 5000)) << i;
  EXPECT_FALSE(flow.Take(0x300, kTransfer, 5000));
  EXPECT_FALSE(flow.Take(0x300, kTransfer, 5000 + 1000 / VNetFlow::kRate - 10));
  // Drained, it may go on at the pace; a new player in the slot starts over.
  EXPECT_TRUE(flow.Take(0x300, kTransfer, 5000 + 3000));
  for (std::uint32_t i = 0; i < VNetFlow::kBurst; ++i) EXPECT_TRUE(flow.Take(0x400, kTransfer, 8000)) << i;
  // Across the tick's wrap.
  VNetFlow wrap;
  for (std::uint32_t i = 0; i < 600; ++i) EXPECT_TRUE(wrap.Take(0x300, kTransfer, 0xFFFFF000u + i * 100)) << i;
}

class Flood : public NetGameLogTest {
 protected:
  // The moves of Other's character a machine applied in a frame.
  static int Applied() {
    int n = 0;
    for (const std::string& call : World().calls) n += call.rfind("command 102 0 ", 0) == 0;
    World().calls.clear();
    return n;
  }
};

// Other sends transfers to everyone just under the host's frame rate: the
// host keeps up, Me's machine (20 frames a second) and a third machine (30)
// apply them one a frame. A rate no game keeps for long: the host drops
// Other, and once the session tells every machine so, Other is gone from
// each, having applied all it sent; the slower client fell behind by no
// more than the pace allows. A member that keeps the pace of a game is
// never dropped, and every client keeps up with it.
TEST_F(Flood, TheHostDropsAMemberThatSendsMoreThanAnyGameAndEveryMachineShedsIt) {
  struct Case {
    const char* what;
    int perSecond;
    bool dropped;
  };
  for (const Case c : {Case{"just under the host's frames", 29, true}, Case{"a game's pace", 14, false}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    MakeHost();
    TestSession slowSession, fastSession;
    VNetPlayerSet slow{nullptr}, fast{nullptr};
    MakeClientSet(slow, slowSession);
    MakeClientSet(fast, fastSession);
    VNetPlayerSet* machines[] = {&set, &slow, &fast};
    const int fps[] = {30, 20, 30};
    int applied[3] = {}, sent = 0, most = 0;
    std::uint32_t droppedAt = 0;
    // Millisecond by millisecond for five minutes at most, or until the
    // session has told everyone of Other's departure and each has taken it.
    const std::uint32_t start = 1000;
    for (std::uint32_t t = 1; t <= 300000; ++t) {
      clock_->SetTick(start + t);
      if (!droppedAt && t * c.perSecond / 1000 != (t - 1) * c.perSecond / 1000) {
        const Bytes m = B(12).u32(0, 1504).u32(4, 3 + sent % 30).u32(8, 5);
        for (VNetPlayerSet* machine : machines) machine->PushMessage(m.data(), 12, kOther);
        ++sent;
      }
      for (int i = 0; i < 3; ++i) {
        if (t * fps[i] / 1000 == (t - 1) * fps[i] / 1000) continue;
        for (int slot = 0; slot < 3; ++slot) machines[i]->ResetPing(slot);
        World().calls.clear();
        machines[i]->DispatchAll();
        applied[i] += Applied();
      }
      most = std::max(most, slow.Player(2).queue.Count());
      if (!droppedAt && !session.destroyed.empty()) {
        droppedAt = t;
        ASSERT_EQ(session.destroyed, std::vector<std::uint32_t>{kOther});
        // The session tells everyone.
        const Bytes gone = B(12).u32(0, 5).u32(8, kOther);
        for (VNetPlayerSet* machine : machines) machine->PushMessage(gone.data(), 12, 0);
      }
      if (droppedAt && slow.FindSlot(kOther) < 0 && fast.FindSlot(kOther) < 0 && set.FindSlot(kOther) < 0) break;
    }
    if (!c.dropped) {
      EXPECT_EQ(droppedAt, 0u);
      EXPECT_LE(most, 30);
      EXPECT_EQ(Count(DebugLogText(), "more than any game sends: dropped"), 0);
      continue;
    }
    ASSERT_NE(droppedAt, 0u) << "never dropped; the slow client's queue held " << most;
    EXPECT_NEAR(droppedAt / 1000.0, 450.0 / (c.perSecond - 15), 2);
    EXPECT_LE(most, static_cast<int>(VNetFlow::kBurst));
    EXPECT_GT(most, 100) << "the slow client fell behind";
    for (int i = 0; i < 3; ++i) {
      EXPECT_LT(machines[i]->FindSlot(kOther), 0) << i;
      EXPECT_EQ(applied[i], sent) << i;
      EXPECT_EQ(machines[i]->Player(2).queue.Count(), 0) << i;
    }
    EXPECT_EQ(Count(DebugLogText(), "more than any game sends: dropped"), 1) << DebugLogText();
  }
}

// What Other sends to Me's machine alone the host never sees: Me's machine,
// at 20 frames a second, takes more of its queue a frame once as many wait
// as the host lets a member's queue hold, applying every one in order; no
// more wait after a frame.
TEST_F(Flood, AClientThatFallsFarBehindOnASlotTakesMoreOfItAFrame) {
  MakeClient();
  int sent = 0, applied = 0, most = 0;
  for (std::uint32_t t = 1; t <= 60000; ++t) {
    clock_->SetTick(1000 + t);
    if (t % 5 == 0) {
      Arrive(B(12).u32(0, 1504).u32(4, 3 + sent % 30).u32(8, 5), kOther);
      ++sent;
    }
    if (t % 50 != 0) continue;
    for (int slot = 0; slot < 3; ++slot) set.ResetPing(slot);
    World().calls.clear();
    Frame();
    applied += Applied();
    most = std::max(most, set.Player(2).queue.Count());
  }
  EXPECT_LE(most, VNetMsgQueue::kLimit);
  for (int frame = 0; frame < VNetMsgQueue::kLimit + 10; ++frame) {
    Frame();
    applied += Applied();
  }
  EXPECT_EQ(applied, sent);
  EXPECT_EQ(set.FindSlot(kOther), 2);
  EXPECT_TRUE(session.destroyed.empty());
}

}  // namespace
}  // namespace nettest
