// A machine that falls behind (one message of each slot a frame, and more
// arriving): a client keeps every guaranteed message the host relays,
// however many wait, in the slots' queues and wherever messages wait to be
// routed, and takes more than one a frame of a slot it has fallen far
// behind on; what the game sends without a guarantee may be dropped beyond
// a bound, with a few log lines. The host drops a member whose queue
// overflows instead, whole.
#include <functional>

#include "engine/WvDebug.h"
#include "net/NetGameFixture.h"

namespace nettest {
namespace {

// Three times what a slot's queue holds of messages that may be lost.
constexpr int kMany = 3 * VNetMsgQueue::kLimit;

// A transfer (guaranteed) carrying its number in its column.
Bytes Transfer(int i) { return B(12).u32(0, 1504).u32(4, static_cast<std::uint32_t>(i)).u32(8, 5); }
Bytes ChatLine() { return B(11).u32(0, 2210).u8(4, 2).text(5, "hi"); }

// Takes every message of a queue; the numbers of the transfers in order.
std::vector<std::uint32_t> Drain(VNetMsgQueue& q) {
  std::vector<std::uint32_t> out;
  std::unique_ptr<std::uint8_t[]> d;
  std::uint32_t size = 0, sender = 0;
  while (q.Pop(d, size, sender)) out.push_back(size == 12 ? netmsg::Get32(d.get(), 4) : 0);
  return out;
}

bool Numbered(const std::vector<std::uint32_t>& got, int from) {
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != static_cast<std::uint32_t>(from) + i) return false;
  return true;
}

class Backlog : public NetGameTest {};

TEST_F(Backlog, AClientKeepsEveryGuaranteedMessageAndTheHostDropsWhoFloods) {
  struct Case {
    const char* what;
    bool host;
    std::function<Bytes(int)> message;
    std::uint32_t sender;
    int slot;         // the queue it waits in
    int kept;         // of kMany
    bool kick;        // the host drops the sender
    const char* log;  // a line of the debug log, or ""
  };
  const Case cases[] = {
      {"a member's transfers on a client", false, Transfer, kOther, 2, kMany, false, "2048 waiting, all kept"},
      {"the host's pings on a client", false, [](int) { return Bytes(B(4).u32(0, 2500)); }, kHost, 0, kMany, false,
       ""},
      {"a member's chat lines on a client", false, [](int) { return ChatLine(); }, kOther, 2, VNetMsgQueue::kLimit,
       false, "Full, "},
      // The kill limit is sent without a guarantee too.
      {"the host's kill limits on a client", false, [](int i) { return Bytes(B(8).u32(0, 2300).u32(4, 20 + i)); },
       kHost, 0, VNetMsgQueue::kLimit, false, "Full, "},
      {"a member's transfers on the host", true, Transfer, kOther, 2, VNetMsgQueue::kLimit, true, ""},
      {"the session's reports on the host", true,
       [](int) { return Bytes(B(16).u32(0, 3).u32(4, 1).u32(8, kFourth).u32(12, 4)); }, 0, 0, kMany, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    DebugLogClear();
    if (c.host) MakeHost();
    else MakeClient();
    for (int i = 0; i < kMany; ++i) Arrive(c.message(i), c.sender);
    EXPECT_EQ(set.Player(c.slot).queue.Count(), c.kept);
    EXPECT_EQ(set.KickPending(c.slot), c.kick ? c.sender : 0u);
    if (*c.log) {
      EXPECT_NE(DebugLogText().find(c.log), std::string::npos) << DebugLogText();
    }
    const auto got = Drain(set.Player(c.slot).queue);
    EXPECT_EQ(got.size(), static_cast<std::size_t>(c.kept));
    if (c.message(1).size() == 12) {
      EXPECT_TRUE(Numbered(got, 0));
    }
  }
}

// Each frame applies one, and while more wait than a member's queue holds
// on the host, as many more as wait beyond that; until the backlog is gone:
// nothing of it is lost.
TEST_F(Backlog, EveryKeptMessageIsApplied) {
  MakeClient();
  for (int i = 0; i < kMany; ++i) Arrive(Transfer(i % 2 ? 14 : 16), kOther);
  const auto placed = [this] {
    int n = 0;
    for (const std::string& call : TakeCalls()) n += call.rfind("place 102 ", 0) == 0;
    return n;
  };
  Frame();
  EXPECT_EQ(placed(), kMany - VNetMsgQueue::kLimit);
  EXPECT_EQ(set.Player(2).queue.Count(), VNetMsgQueue::kLimit);
  int later = 0;
  for (int frame = 0; frame < VNetMsgQueue::kLimit; ++frame) {
    Frame();
    const int now = placed();
    EXPECT_EQ(now, 1) << frame;
    later += now;
  }
  EXPECT_EQ(later, VNetMsgQueue::kLimit);
  EXPECT_EQ(set.Player(2).queue.Count(), 0);
}

// Messages that come before they can be routed (after the session-init
// message and before it is applied; from a player announced and not yet
// seated) wait, the guaranteed ones however many.
TEST_F(Backlog, WhatWaitsToBeRoutedKeepsEveryGuaranteedMessage) {
  struct Case {
    const char* what;
    bool announced;
  };
  for (const Case c : {Case{"the join's wait", false}, Case{"a seat announced", true}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    DebugLogClear();
    std::unique_ptr<VNetPlayerSet> joiner;
    TestSession joinerSession;
    VNetPlayerSet* at = &set;
    std::uint32_t sender = kFourth;
    int slot = 3;
    if (c.announced) {
      MakeClient();
      Arrive(B(20).u32(0, 1002).u8(4, 3).u32(8, kFourth).u16(12, 7).u16(14, 8).u32(16, 1), kHost);
    } else {
      // The host's session-init message for Fourth, who waits for it.
      MakeHost();
      set.SetPlayer(3, kFourth, 2, NetTeam::White, 0);
      ASSERT_EQ(set.SendHostInit(kFourth, 3, 7, 8, NetTeam::White), 1);
      const Bytes init = TakeSent().back().data;
      joiner = std::make_unique<VNetPlayerSet>(nullptr);
      joinerSession.names = session.names;
      Attach(*joiner, joinerSession);
      joiner->SetHost(false, kHost);
      joiner->SetLocal(-1, kFourth);
      joiner->PushMessage(init.data(), static_cast<std::uint32_t>(init.size()), kHost);
      at = joiner.get();
      sender = kOther;
      slot = 2;
    }
    for (int i = 0; i < kMany; ++i) {
      const Bytes m = Transfer(i);
      at->PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), sender);
    }
    const Bytes chat = ChatLine();
    at->PushMessage(chat.data(), static_cast<std::uint32_t>(chat.size()), sender);
    EXPECT_NE(DebugLogText().find("Message 2210 from " + std::to_string(sender) + " came while 3072 waited"),
              std::string::npos)
        << DebugLogText();
    int first = 0;
    if (c.announced) {
      // The frame that seats Fourth takes the first of his, and those that
      // wait beyond what a member's queue holds on the host, in order (those
      // that move his character off the map move it nowhere).
      TakeCalls();
      Frame();
      first = kMany - VNetMsgQueue::kLimit;
      int placed = 0;
      for (const std::string& call : TakeCalls())
        placed += call == "place 103 " + std::to_string(placed) + " 5";
      EXPECT_EQ(placed, World().columns);
    } else {
      std::unique_ptr<std::uint8_t[]> init;
      std::uint32_t size = 0, from = 0;
      ASSERT_TRUE(joiner->TakeSessionHostInit(init, size, from));
      ASSERT_EQ(joiner->OnSessionHostInit(init.get(), size, from), 1);
    }
    const auto got = Drain(at->Player(slot).queue);
    EXPECT_EQ(got.size(), static_cast<std::size_t>(kMany - first));
    EXPECT_TRUE(Numbered(got, first));
  }
}

}  // namespace
}  // namespace nettest
