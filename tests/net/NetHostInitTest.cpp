// The session-init message from one machine to another: the host seats a
// joiner and sends it 1001; the joiner applies it in its join wait and has
// the same game. Broken forms leave the joiner unjoined.
#include <functional>
#include <thread>

#include "net/NetGameFixture.h"

namespace nettest {
namespace {

using Calls = std::vector<std::string>;

class HostInit : public NetGameTest {
 protected:
  void SetUp() override {
    NetGameTest::SetUp();
    joiner_ = std::make_unique<VNetPlayerSet>(nullptr);
    joinerSession_.names = session.names;
    Attach(*joiner_, joinerSession_);
    // The joiner's local player exists; the session names the host.
    joiner_->SetHost(false, kHost);
    joiner_->SetLocal(-1, kFourth);
  }

  // The host (team battle, limit 20, two objects away) seats Fourth and
  // sends it the message.
  Bytes HostSends() {
    MakeHost(NetGameMode::TeamBattle);
    set.SetKillLimit(20);
    set.Player(1).kills = 2;
    set.Player(2).kills = -1;
    Present(100, 5, 6);
    World().away = {{3, 1000}, {7, 16000}, {9, 15000}};
    ArriveAndDispatch(B(16).u32(0, 3).u32(4, 1).u32(8, kFourth).u32(12, 4), 0);
    const auto sent = TakeSent();
    EXPECT_FALSE(sent.empty());
    if (sent.empty()) return {};
    // The joiner's is the last: the others hear of it first.
    EXPECT_EQ(sent.back().receiver, kFourth);
    EXPECT_EQ(sent.back().flags, plat::kNetSendGuaranteed);
    World().calls.clear();
    return sent.back().data;
  }

  int Apply(const Bytes& m, std::uint32_t sender = kHost) {
    return joiner_->OnSessionHostInit(m.data(), static_cast<std::uint32_t>(m.size()), sender);
  }

  std::unique_ptr<VNetPlayerSet> joiner_;
  TestSession joinerSession_;
};

TEST_F(HostInit, TheJoinerHasTheHostsGame) {
  const Bytes m = HostSends();
  // Header 116 and a record of 9 + 3 objects + 4 players.
  ASSERT_EQ(m.size(), 116u + 9 + 5 * 3 + 8 * 4);
  EXPECT_EQ(netmsg::Get32(m.data(), 112), 56u);

  joiner_->PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), kHost);
  // What comes meanwhile waits for the seats.
  const Bytes walk = B(12).u32(0, 1502).u32(4, 3).u32(8, 4);
  joiner_->PushMessage(walk.data(), 12, kOther);
  std::unique_ptr<std::uint8_t[]> kept;
  std::uint32_t size = 0, sender = 0;
  ASSERT_TRUE(joiner_->TakeSessionHostInit(kept, size, sender));
  EXPECT_FALSE(joiner_->TakeSessionHostInit(kept, size, sender)) << "once";
  ASSERT_EQ(joiner_->OnSessionHostInit(m.data(), size, sender), 1);

  VNetPlayerSet& j = *joiner_;
  EXPECT_TRUE(j.IsJoined());
  EXPECT_FALSE(j.IsHost());
  EXPECT_EQ(j.LocalSlot(), 3);
  EXPECT_EQ(j.HostDpid(), kHost);
  EXPECT_EQ(j.GameMode(), NetGameMode::TeamBattle);
  EXPECT_EQ(j.KillLimit(), 20);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(j.Player(i).Dpid(), set.Player(i).Dpid()) << i;
    EXPECT_EQ(j.Player(i).team, set.Player(i).team) << i;
    EXPECT_EQ(j.Player(i).kills, set.Player(i).kills) << i;
    EXPECT_EQ(j.Player(i).character, set.Player(i).character) << i;
    EXPECT_STREQ(j.Player(i).name, set.Player(i).name) << i;
  }
  EXPECT_EQ(j.Player(3).kind, 1);
  EXPECT_EQ(j.Player(0).kind, 2);
  EXPECT_EQ(j.Player(3).pingWindowStart, plat::GetTickCount());
  EXPECT_EQ(TakeCalls(), (Calls{"local Player3.ini 103", "away 3 for 14000", "away 7 for 0", "away 9 for 0",
                                "figure 100 0", "place 100 5 6", "figure 101 1", "place 101 10 10", "figure 102 2",
                                "place 102 12 20", "local at 5 6"}));
  EXPECT_EQ(j.Player(2).queue.Count(), 1);
  // A later one is refused.
  EXPECT_EQ(Apply(m), 0);
}

TEST_F(HostInit, ThePartsRecordOfOneObjectAndTwoPlayersIsThirtyBytes) {
  set.SetHost(true, kHost);
  set.SetLocal(0, kHost);
  set.SetPlayer(0, kHost, 1, 0, 0);
  set.SetPlayer(1, kLocal, 2, 0, 0);
  World().away = {{4, 10}};
  set.SendHostInit(kLocal, 1, 3, 4, 0);
  const auto sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u) << "the joiner and the host get no 1002";
  EXPECT_EQ(sent[0].data.size(), 116u + 30);
  EXPECT_EQ(netmsg::Get32(sent[0].data.data(), 112), 30u);
}

TEST_F(HostInit, BrokenFormsLeaveTheJoinerUnjoined) {
  const Bytes good = HostSends();
  ASSERT_FALSE(good.empty());
  const std::size_t level = 116;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    std::uint32_t sender = kHost;
  };
  const Case cases[] = {
      {"no seat of ours", [](Bytes& m) { netmsg::Put32(m.data(), 4 + 4 * 3, 0x777); }},
      {"ours twice", [](Bytes& m) { netmsg::Put32(m.data(), 4 + 4 * 5, kFourth); }},
      {"another twice", [](Bytes& m) { netmsg::Put32(m.data(), 4 + 4 * 5, kOther); }},
      {"mode 3", [](Bytes& m) { netmsg::Put32(m.data(), 108, 3); }},
      {"limit 0", [](Bytes& m) { netmsg::Put32(m.data(), 104, 0); }},
      {"team 2", [](Bytes& m) { netmsg::Put32(m.data(), 68 + 4 * 1, 2); }},
      {"another host named", [](Bytes& m) { netmsg::Put32(m.data(), 100, kOther); }},
      {"from a client", [](Bytes&) {}, kOther},
      {"the level tag", [=](Bytes& m) { netmsg::Put16(m.data(), level, 1004); }},
      {"object 0", [=](Bytes& m) { netmsg::Put8(m.data(), level + 9, 0); }},
      {"object count beyond the record", [=](Bytes& m) { netmsg::Put8(m.data(), level + 5, 4); }},
      {"length off by one", [](Bytes& m) { m.push_back(0); }},
      {"header only", [](Bytes& m) { m.resize(116); }},
  };
  for (const Case& c : cases) {
    SetUp();
    Bytes m = good;
    c.change(m);
    // Neither the routing keeps it nor does the join take it.
    joiner_->PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), c.sender);
    std::unique_ptr<std::uint8_t[]> kept;
    std::uint32_t size = 0, sender = 0;
    EXPECT_FALSE(joiner_->TakeSessionHostInit(kept, size, sender)) << c.what;
    World().calls.clear();
    EXPECT_EQ(Apply(m, c.sender), 0) << c.what;
    EXPECT_FALSE(joiner_->IsJoined()) << c.what;
    EXPECT_EQ(joiner_->LocalSlot(), -1) << c.what;
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(joiner_->Player(i).Occupied()) << c.what << " " << i;
    EXPECT_TRUE(TakeCalls().empty()) << c.what;
    // The good one still seats it.
    EXPECT_EQ(Apply(good), 1) << c.what;
  }
  // Not on the host, and not once joined.
  SetUp();
  joiner_->SetHost(true, kHost);
  EXPECT_EQ(Apply(good), 0);
  SetUp();
  EXPECT_EQ(Apply(good), 1);
  EXPECT_EQ(Apply(good), 0);
}

TEST_F(HostInit, ARefusedOneDropsWhatWaitedAndTheWaitEndsUnjoined) {
  Bytes m = HostSends();
  joiner_->PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), kHost);
  const Bytes walk = B(12).u32(0, 1502).u32(4, 3).u32(8, 4);
  joiner_->PushMessage(walk.data(), 12, kOther);
  std::unique_ptr<std::uint8_t[]> kept;
  std::uint32_t size = 0, sender = 0;
  ASSERT_TRUE(joiner_->TakeSessionHostInit(kept, size, sender));
  // Changed after the routing took it (the join checks it again).
  netmsg::Put32(kept.get(), 4 + 4 * 3, 0x777);
  EXPECT_EQ(joiner_->OnSessionHostInit(kept.get(), size, sender), 0);
  EXPECT_FALSE(joiner_->IsJoined());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(joiner_->Player(i).queue.Count(), 0) << i;
  // Nothing more is kept: the wait runs out.
  joiner_->PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), kHost);
  EXPECT_FALSE(joiner_->TakeSessionHostInit(kept, size, sender));
}

TEST_F(HostInit, WhatArrivesWhileTheJoinIsAppliedIsRoutedAfterItInOrder) {
  const Bytes m = HostSends();
  ASSERT_FALSE(m.empty());
  // The receive thread brings the message and then Other's walks; the main
  // thread applies the message meanwhile.
  std::thread receiver([&] {
    joiner_->PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), kHost);
    for (std::uint32_t i = 0; i < 600; ++i) {
      const Bytes walk = B(12).u32(0, 1502).u32(4, i).u32(8, 4);
      joiner_->PushMessage(walk.data(), 12, kOther);
    }
  });
  std::unique_ptr<std::uint8_t[]> kept;
  std::uint32_t size = 0, sender = 0;
  while (!joiner_->TakeSessionHostInit(kept, size, sender)) std::this_thread::yield();
  ASSERT_EQ(joiner_->OnSessionHostInit(kept.get(), size, sender), 1);
  receiver.join();
  VNetMsgQueue& q = joiner_->Player(2).queue;
  ASSERT_EQ(q.Count(), 600);
  for (std::uint32_t i = 0; i < 600; ++i) {
    std::unique_ptr<std::uint8_t[]> walk;
    std::uint32_t n = 0, from = 0;
    ASSERT_EQ(q.Pop(walk, n, from), 1);
    EXPECT_EQ(netmsg::Get32(walk.get(), 4), i);
    EXPECT_EQ(from, kOther);
  }
}

}  // namespace
}  // namespace nettest
