// The session protocol's host and member state machines, wired together in
// memory (no sockets): roster, stamping, refusals, departures.
#include "platform/common/NetCore.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace plat::netcore;
using plat::NetGuid;
using plat::NetPlayerName;
using plat::NetResult;

const NetGuid kApp{{1, 2, 3}};
const NetGuid kInstance{{9, 9, 9}};

struct Got {
  std::uint32_t from;
  Bytes data;
  std::uint32_t Type() const { return data.size() >= 4 ? GetU32(data.data()) : 0; }
  std::uint32_t Id() const { return data.size() >= 12 ? GetU32(data.data() + 8) : 0; }
};

NetPlayerName Name(const std::string& s, char figure = '0') {
  NetPlayerName n;
  std::snprintf(n.shortName, sizeof n.shortName, "%s", s.c_str());
  n.longName[0] = figure;
  return n;
}

// A star in memory: frames wait in queues until Run() carries them.
class Star {
 public:
  struct Frame {
    int peer;  // host side: the member; -1 toward the host
    int channel;
    Bytes data;
  };

  class HostOut : public Output {
   public:
    explicit HostOut(Star& s) : s_(s) {}
    void SendFrame(int peer, int channel, const Bytes& f) override { s_.toMembers.push_back({peer, channel, f}); }
    void DropPeer(int peer) override { s_.dropped.push_back(peer); }
    void DropPeerNow(int peer) override { s_.ended.push_back(peer); }
    void Notice(const char* line) override { s_.notices.push_back(line); }
    void Deliver(std::uint32_t from, const std::uint8_t* d, std::size_t n) override {
      s_.hostGot.push_back({from, Bytes(d, d + n)});
    }
    Star& s_;
  };
  class MemberOut : public Output {
   public:
    MemberOut(Star& s, int peer) : s_(s), peer_(peer) {}
    void SendFrame(int, int channel, const Bytes& f) override { s_.toHost.push_back({peer_, channel, f}); }
    void DropPeer(int) override {}
    void Deliver(std::uint32_t from, const std::uint8_t* d, std::size_t n) override {
      s_.memberGot[peer_].push_back({from, Bytes(d, d + n)});
    }
    Star& s_;
    int peer_;
  };

  Star() : hostOut(*this), host(hostOut, kApp, kInstance, 8, 500) {}

  int AddMember() {
    const int peer = static_cast<int>(members.size());
    outs.push_back(std::make_unique<MemberOut>(*this, peer));
    members.push_back(std::make_unique<MemberCore>(*outs.back(), kApp, kInstance));
    memberGot.emplace_back();
    host.OnConnect(peer, now);
    members.back()->OnConnected();
    Run();
    return peer;
  }
  std::uint32_t AddPlayer(const std::string& name) {
    const int peer = AddMember();
    EXPECT_EQ(members[peer]->RequestCreate(Name(name)), NetResult::Ok);
    Run();
    return members[peer]->LocalPlayer();
  }
  void Run() {
    while (!toHost.empty() || !toMembers.empty()) {
      while (!toHost.empty()) {
        Frame f = toHost.front();
        toHost.pop_front();
        host.OnFrame(f.peer, f.channel, f.data.data(), f.data.size(), now);
      }
      while (!toMembers.empty()) {
        Frame f = toMembers.front();
        toMembers.pop_front();
        members[f.peer]->OnFrame(f.channel, f.data.data(), f.data.size());
      }
    }
  }
  void Raw(int peer, int channel, const Bytes& f) {
    toHost.push_back({peer, channel, f});
    Run();
  }

  std::uint32_t now = 0;  // the host's clock, in ms
  std::deque<Frame> toHost, toMembers;
  std::vector<int> dropped;        // sent what is queued, then disconnected
  std::vector<int> ended;          // disconnected at once
  std::vector<std::string> notices;
  std::vector<Got> hostGot;
  std::vector<std::vector<Got>> memberGot;
  HostOut hostOut;
  HostCore host;
  std::vector<std::unique_ptr<MemberOut>> outs;
  std::vector<std::unique_ptr<MemberCore>> members;
};

TEST(NetCore, JoinGivesTheRosterAndNewPlayersAreAnnounced) {
  Star s;
  std::uint32_t hostId = 0;
  ASSERT_EQ(s.host.CreateLocal(Name("Host"), hostId), NetResult::Ok);
  const std::uint32_t a = s.AddPlayer("Ann");
  ASSERT_NE(a, 0u);
  EXPECT_EQ(s.members[0]->HostPlayer(), hostId);
  ASSERT_EQ(s.members[0]->Roster().size(), 2u);
  // The host hears of Ann: a 16-byte 3 with her id at offset 8.
  ASSERT_EQ(s.hostGot.size(), 1u);
  EXPECT_EQ(s.hostGot[0].from, 0u);
  EXPECT_EQ(s.hostGot[0].Type(), 3u);
  EXPECT_EQ(s.hostGot[0].data.size(), 16u);
  EXPECT_EQ(s.hostGot[0].Id(), a);
  EXPECT_TRUE(s.memberGot[0].empty());  // nothing about herself
  const std::uint32_t b = s.AddPlayer("Bob");
  // Ann gets Bob's name record, then his 3.
  ASSERT_EQ(s.memberGot[0].size(), 1u);
  EXPECT_EQ(s.memberGot[0][0].Type(), 3u);
  EXPECT_EQ(s.memberGot[0][0].Id(), b);
  NetPlayerName n;
  bool named = false;
  for (const auto& e : s.members[0]->Roster())
    if (e.id == b) {
      named = e.named;
      n = e.name;
    }
  EXPECT_TRUE(named);
  EXPECT_STREQ(n.shortName, "Bob");
}

TEST(NetCore, EveryRelayedMessageCarriesItsSendersRealId) {
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  const std::uint32_t a = s.AddPlayer("Ann");
  const std::uint32_t b = s.AddPlayer("Bob");
  s.memberGot[0].clear();
  s.memberGot[1].clear();
  s.hostGot.clear();
  // Ann claims to be Bob in every way a frame allows.
  Bytes data{kFrameData};
  PutU32(data, 0);
  PutU32(data, 1504);
  PutU32(data, b);
  s.Raw(0, kChannelOrdered, data);
  Bytes deliver{kFrameDeliver};
  PutU32(deliver, b);
  PutU32(deliver, 1504);
  s.Raw(0, kChannelOrdered, deliver);
  Bytes system{kFrameSystem};
  PutU32(system, 5);
  PutU32(system, hostId);
  s.Raw(0, kChannelOrdered, system);
  ASSERT_EQ(s.memberGot[1].size(), 1u);
  EXPECT_EQ(s.memberGot[1][0].from, a);
  ASSERT_EQ(s.hostGot.size(), 1u);
  EXPECT_EQ(s.hostGot[0].from, a);
  EXPECT_TRUE(s.memberGot[0].empty());  // "to all" skips the sender
}

TEST(NetCore, ANinthPlayerIsRefused) {
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  for (int i = 0; i < 7; ++i) ASSERT_NE(s.AddPlayer("P" + std::to_string(i)), 0u);
  EXPECT_EQ(s.host.PlayerCount(), 8u);
  // A member joined before the session filled up asks in vain.
  const int late = s.AddMember();
  EXPECT_EQ(s.members[late]->GetState(), MemberCore::State::Refused);
  s.host.DestroyLocal();
  const int waiting = s.AddMember();
  ASSERT_EQ(s.members[waiting]->GetState(), MemberCore::State::Joined);
  std::uint32_t again = 0;
  ASSERT_EQ(s.host.CreateLocal(Name("Host"), again), NetResult::Ok);
  EXPECT_EQ(s.members[waiting]->RequestCreate(Name("Ninth")), NetResult::Ok);
  s.Run();
  EXPECT_TRUE(s.members[waiting]->CreateRefused());
  EXPECT_EQ(s.members[waiting]->LocalPlayer(), 0u);
  EXPECT_NE(again, hostId);  // ids are never reused
}

TEST(NetCore, NameRecordsAreChecked) {
  Star s;
  std::uint32_t hostId = 0;
  EXPECT_EQ(s.host.CreateLocal(Name("Host", '4'), hostId), NetResult::InvalidParams);
  ASSERT_EQ(s.host.CreateLocal(Name("Host"), hostId), NetResult::Ok);
  const int peer = s.AddMember();
  const Bytes bad[] = {
      {kFrameCreate, 32},                            // short name of 32 bytes, truncated
      {kFrameCreate, 2, 'a', 0, 1, '1'},             // a NUL inside
      {kFrameCreate, 1, 'a', 1, '7'},                // no class
      {kFrameCreate, 1, 'a', 2, '1', '1'},           // long name of two bytes
      {kFrameCreate, 1, 'a', 1, '1', 'x'},           // trailing bytes
  };
  for (const Bytes& f : bad) s.Raw(peer, kChannelOrdered, f);
  EXPECT_EQ(s.host.PlayerCount(), 1u);
  // A member takes a bad record from the host as "no name".
  Bytes name{kFrameName};
  PutU32(name, 777);
  name.insert(name.end(), {1, 'z', 1, '9'});
  s.members[peer]->OnFrame(kChannelOrdered, name.data(), name.size());
  bool found = false;
  for (const auto& e : s.members[peer]->Roster())
    if (e.id == 777) found = !e.named;
  EXPECT_TRUE(found);
}

TEST(NetCore, AKickedPlayerHearsItsOwnDepartureThenTheLossAndTheOthersTheDeparture) {
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  const std::uint32_t a = s.AddPlayer("Ann");
  s.AddPlayer("Bob");
  s.memberGot[0].clear();
  s.memberGot[1].clear();
  s.hostGot.clear();
  ASSERT_EQ(s.host.Kick(a), NetResult::Ok);
  s.Run();
  ASSERT_EQ(s.memberGot[0].size(), 2u);
  EXPECT_EQ(s.memberGot[0][0].Type(), 5u);
  EXPECT_EQ(s.memberGot[0][0].Id(), a);
  EXPECT_EQ(s.memberGot[0][1].Type(), 49u);
  ASSERT_EQ(s.memberGot[1].size(), 1u);
  EXPECT_EQ(s.memberGot[1][0].Id(), a);
  ASSERT_EQ(s.hostGot.size(), 1u);
  EXPECT_EQ(s.hostGot[0].Id(), a);
  EXPECT_EQ(s.dropped, std::vector<int>{0});
}

TEST(NetCore, LosingTheHostGivesItsDepartureThenTheLoss) {
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  s.AddPlayer("Ann");
  s.members[0]->OnDisconnect();
  ASSERT_EQ(s.memberGot[0].size(), 2u);
  EXPECT_EQ(s.memberGot[0][0].Type(), 5u);
  EXPECT_EQ(s.memberGot[0][0].Id(), hostId);
  EXPECT_EQ(s.memberGot[0][1].Type(), 49u);
  s.members[0]->OnDisconnect();  // only once
  EXPECT_EQ(s.memberGot[0].size(), 2u);
}

TEST(NetCore, ALeavingMemberIsAnnouncedAndControlFramesNeedTheOrderedChannel) {
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  const std::uint32_t a = s.AddPlayer("Ann");
  const int b = s.AddMember();
  Bytes create{kFrameCreate};
  PutName(create, Name("Bob"));
  s.Raw(b, kChannelUnreliable, create);
  EXPECT_EQ(s.host.PlayerOfPeer(b), 0u);
  ASSERT_EQ(s.members[b]->RequestCreate(Name("Bob")), NetResult::Ok);
  s.Run();
  EXPECT_NE(s.host.PlayerOfPeer(b), 0u);
  s.hostGot.clear();
  s.memberGot[b].clear();
  s.host.OnDisconnect(0);
  s.Run();
  ASSERT_EQ(s.hostGot.size(), 1u);
  EXPECT_EQ(s.hostGot[0].Type(), 5u);
  EXPECT_EQ(s.hostGot[0].Id(), a);
  ASSERT_EQ(s.memberGot[b].size(), 1u);
  EXPECT_EQ(s.memberGot[b][0].Id(), a);
}

TEST(NetCore, MembersThatNeverJoinAreDropped) {
  Star s;
  s.host.OnConnect(3, 1000);
  s.host.Tick(5000, 5000);
  EXPECT_TRUE(s.ended.empty());
  s.host.Tick(6001, 5000);
  EXPECT_EQ(s.ended, std::vector<int>{3});
  s.host.Tick(12000, 5000);
  EXPECT_EQ(s.ended, std::vector<int>{3}) << "once";
}

TEST(NetCore, MembersThatJoinButNeverCreateAPlayerAreDroppedAfterTheSameTime) {
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  s.now = 1000;
  const int idle = s.AddMember();        // joined at 1000, no player
  const std::uint32_t ann = s.AddPlayer("Ann");
  ASSERT_EQ(s.members[idle]->GetState(), MemberCore::State::Joined);
  s.host.Tick(6000, 5000);
  EXPECT_TRUE(s.ended.empty());
  s.host.Tick(6001, 5000);
  EXPECT_EQ(s.ended, std::vector<int>{idle});
  // A player that is given up starts the time again.
  s.now = 7000;
  const int annPeer = 1;
  s.Raw(annPeer, kChannelOrdered, Bytes{kFrameDestroy});
  EXPECT_EQ(s.host.PlayerOfPeer(annPeer), 0u);
  s.host.Tick(12000, 5000);
  EXPECT_EQ(s.ended, std::vector<int>{idle});
  s.host.Tick(12001, 5000);
  EXPECT_EQ(s.ended, (std::vector<int>{idle, annPeer}));
  EXPECT_TRUE(s.dropped.empty());
  EXPECT_NE(ann, 0u);
}

TEST(NetCore, TheTimeWithoutAPlayerStartsAgainAtTheJoin) {
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  // Connected at 1000, joined at 4000: it has until 9000.
  const int peer = 0;
  s.outs.push_back(std::make_unique<Star::MemberOut>(s, peer));
  s.members.push_back(std::make_unique<MemberCore>(*s.outs.back(), kApp, kInstance));
  s.memberGot.emplace_back();
  s.host.OnConnect(peer, 1000);
  s.now = 4000;
  s.members[peer]->OnConnected();
  s.Run();
  ASSERT_EQ(s.members[peer]->GetState(), MemberCore::State::Joined);
  s.host.Tick(9000, 5000);
  EXPECT_TRUE(s.ended.empty());
  s.host.Tick(9001, 5000);
  EXPECT_EQ(s.ended, std::vector<int>{peer});
}

TEST(NetCore, AConnectionOwnsOnePlayerInItsLife) {
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  const std::uint32_t ann = s.AddPlayer("Ann");
  ASSERT_NE(ann, 0u);
  const int bob = s.AddMember();
  ASSERT_EQ(s.members[bob]->RequestCreate(Name("Bob")), NetResult::Ok);
  s.Run();
  s.hostGot.clear();
  s.memberGot[bob].clear();
  // Ann gives her player up and asks again and again: one departure, and
  // no new player, so nobody hears of it.
  ASSERT_EQ(s.members[0]->DestroyLocal(), NetResult::Ok);
  s.Run();
  for (int i = 0; i < 90; ++i) {
    ASSERT_EQ(s.members[0]->RequestCreate(Name("Ann")), NetResult::Ok) << i;
    s.Run();
    EXPECT_TRUE(s.members[0]->CreateRefused()) << i;
    EXPECT_EQ(s.members[0]->LocalPlayer(), 0u);
  }
  ASSERT_EQ(s.hostGot.size(), 1u);
  EXPECT_EQ(s.hostGot[0].Type(), 5u);
  EXPECT_EQ(s.hostGot[0].Id(), ann);
  ASSERT_EQ(s.memberGot[bob].size(), 1u);
  EXPECT_EQ(s.memberGot[bob][0].Id(), ann);
  EXPECT_EQ(s.host.PlayerCount(), 2u);
}

TEST(NetCore, ConnectionsWithoutAPlayerNeverTakeTheRoomOfAFullGame) {
  Star s;
  s.host.SetPlayerlessLimit(16);
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  // Seven players, and 16 members that joined and hold no player.
  for (int i = 0; i < 7; ++i) ASSERT_NE(s.AddPlayer("P" + std::to_string(i)), 0u);
  std::vector<int> idle;
  for (int i = 0; i < 16; ++i) {
    s.now = 100 + i;
    idle.push_back(s.AddMember());
  }
  EXPECT_TRUE(s.ended.empty());
  // One more: the oldest without a player goes at once, no player does.
  s.now = 200;
  s.host.DestroyLocal();
  const int late = s.AddMember();
  EXPECT_EQ(s.ended, std::vector<int>{idle[0]});
  EXPECT_EQ(s.host.PlayerCount(), 7u);
  // It takes the eighth seat.
  ASSERT_EQ(s.members[late]->RequestCreate(Name("Eighth")), NetResult::Ok);
  s.Run();
  EXPECT_NE(s.members[late]->LocalPlayer(), 0u);
  EXPECT_EQ(s.host.PlayerCount(), 8u);
}

TEST(NetCore, AMemberThatGivesUpItsPlayerCountsAmongThoseWithout) {
  Star s;
  s.host.SetPlayerlessLimit(16);
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  const std::uint32_t ann = s.AddPlayer("Ann");
  ASSERT_NE(ann, 0u);
  std::vector<int> idle;
  for (int i = 0; i < 16; ++i) {
    s.now = 100 + i;
    idle.push_back(s.AddMember());
  }
  ASSERT_TRUE(s.ended.empty());
  // The seventeenth without a player: the oldest of the others goes.
  s.now = 200;
  s.Raw(0, kChannelOrdered, Bytes{kFrameDestroy});
  EXPECT_EQ(s.ended, std::vector<int>{idle[0]});
}

// A member's data frames to all, as many as asked, of `size` bytes of
// payload, one every `everyMs` on the host's clock.
void SendData(Star& s, int peer, int count, std::size_t size, std::uint32_t everyMs) {
  for (int i = 0; i < count; ++i) {
    Bytes f{kFrameData};
    PutU32(f, 0);
    f.resize(5 + size, 0x11);
    s.toHost.push_back({peer, kChannelUnreliable, f});
    s.Run();
    s.now += everyMs;
  }
}

TEST(NetCore, TheHostRelaysAMembersShareAndDropsAMemberThatKeepsExceedingIt) {
  struct Case {
    const char* what;
    int count;
    std::size_t size;
    std::uint32_t everyMs;
    std::size_t relayed;  // to the other member
    bool kicked;
  };
  // The budget: 200 frames and 16384 bytes of frames a second, two seconds
  // of it at once, dropped after three seconds over it. A data frame is its
  // message and 5 bytes.
  const Case cases[] = {
      {"a player's traffic: 40 small messages a second for a minute", 2400, 20, 25, 2400, false},
      {"400 at once, then quiet", 400, 20, 0, 400, false},
      {"401 at once", 401, 20, 0, 400, false},
      {"4000-byte messages, 4 a second", 60, 4000, 250, 60, false},
      {"a flood: 4000-byte messages, 1000 a second", 5000, 4000, 1, 0, true},
      {"a flood of small messages: 1000 a second", 5000, 4, 1, 0, true},
  };
  for (const Case& c : cases) {
    Star s;
    std::uint32_t hostId = 0;
    s.host.CreateLocal(Name("Host"), hostId);
    const std::uint32_t a = s.AddPlayer("Ann");
    s.AddPlayer("Bob");
    s.memberGot[1].clear();
    s.hostGot.clear();
    s.now = 10000;
    SendData(s, 0, c.count, c.size, c.everyMs);
    std::size_t relayed = 0;
    for (const Got& g : s.memberGot[1]) relayed += g.from == a;
    std::size_t delivered = 0;
    for (const Got& g : s.hostGot) delivered += g.from == a;
    EXPECT_EQ(delivered, relayed) << c.what;
    EXPECT_EQ(s.host.PlayerOfPeer(0) == 0, c.kicked) << c.what;
    if (c.kicked) {
      // What its budget allowed reached the others (a burst, then 200 a
      // second until three seconds after its first drop); then it went,
      // as a kick does, with a notice.
      EXPECT_LE(relayed, 400u + 4u * 200u) << c.what;
      ASSERT_EQ(s.notices.size(), 1u) << c.what;
      EXPECT_NE(s.notices[0].find("player " + std::to_string(a)), std::string::npos) << s.notices[0];
      EXPECT_EQ(s.dropped, std::vector<int>{0}) << c.what;
      EXPECT_EQ(s.host.PlayerCount(), 2u) << c.what;
      continue;
    }
    EXPECT_EQ(relayed, c.relayed) << c.what;
    EXPECT_TRUE(s.notices.empty()) << c.what;
    EXPECT_TRUE(s.dropped.empty()) << c.what;
  }
}

// A member's data frames as the service hands them over: every datagram
// counts on the wire, and while the member is over its budget there
// (Over) what it sends goes unread.
struct Phase {
  int count;
  std::size_t size;
  std::uint32_t everyMs;
  std::uint32_t thenQuietMs;
};
struct Outcome {
  std::size_t relayed = 0;
  std::int64_t firstDrop = -1;  // ms after the start
  std::int64_t kicked = -1;     // ms after the start
};
Outcome SendThroughService(Star& s, int peer, const std::vector<Phase>& phases) {
  Outcome o;
  const std::uint32_t start = s.now;
  const std::uint32_t player = s.host.PlayerOfPeer(peer);
  auto relayedNow = [&] {
    std::size_t n = 0;
    for (const Got& g : s.hostGot) n += g.from == player;
    return n;
  };
  for (const Phase& p : phases) {
    for (int i = 0; i < p.count && o.kicked < 0; ++i) {
      Bytes f{kFrameData};
      PutU32(f, 0);
      f.resize(5 + p.size, 0x11);
      const std::size_t before = relayedNow();
      // A datagram: the frame, ENet's header and its command.
      s.host.OnWire(peer, f.size() + 16, s.now);
      if (!s.host.Over(peer, s.now)) {
        s.toHost.push_back({peer, kChannelOrdered, f});
        s.Run();
      }
      if (relayedNow() == before && o.firstDrop < 0) o.firstDrop = s.now - start;
      if (s.host.PlayerOfPeer(peer) == 0) o.kicked = s.now - start;
      s.now += p.everyMs;
    }
    s.now += p.thenQuietMs;
  }
  o.relayed = relayedNow();
  return o;
}

TEST(NetCore, AMemberKeepingOverItsBudgetIsDroppedThreeSecondsAfterItsFirstDrop) {
  struct Case {
    const char* what;
    std::vector<Phase> phases;
    bool kicked;
    std::size_t relayed;  // when not kicked
  };
  const Case cases[] = {
      {"400 guaranteed messages a second, twice the budget", {{4000, 20, 2, 3000}}, true, 0},
      {"the bytes alone: 10 messages of 4000 bytes a second", {{200, 4000, 100, 3000}}, true, 0},
      // The join's two frames took their share of the first burst.
      {"two single overruns ten seconds apart", {{401, 20, 0, 10000}, {401, 20, 0, 3000}}, false, 398 + 400},
      {"a burst's worth at once, right after joining", {{400 - 2, 20, 0, 3000}}, false, 398},
  };
  for (const Case& c : cases) {
    Star s;
    std::uint32_t hostId = 0;
    s.host.CreateLocal(Name("Host"), hostId);
    // Joined (and asked for its player: two frames) at 10 s; it sends at
    // once.
    s.now = 10000;
    s.AddPlayer("Ann");
    s.hostGot.clear();
    const Outcome o = SendThroughService(s, 0, c.phases);
    EXPECT_EQ(o.kicked >= 0, c.kicked) << c.what;
    if (c.kicked) {
      ASSERT_GE(o.firstDrop, 0) << c.what;
      EXPECT_GE(o.kicked - o.firstDrop, 3000) << c.what;
      EXPECT_LE(o.kicked - o.firstDrop, 3100) << c.what;
      EXPECT_EQ(s.notices.size(), 1u) << c.what;
    } else {
      EXPECT_EQ(o.relayed, c.relayed) << c.what;
      EXPECT_TRUE(s.notices.empty()) << c.what;
    }
  }
}

// What ENet refuses of a flood never becomes a frame: the member's traffic
// on the wire counts as well, four times its bytes budget.
TEST(NetCore, AMemberFloodingTheWireIsDroppedAsOneOverItsBudget) {
  struct Case {
    const char* what;
    std::uint64_t bytesPerMs;
    bool kicked;
  };
  const Case cases[] = {
      {"a player's traffic with ENet's own: 2 KB a second", 2, false},
      {"just under four times the budget", 65, false},
      {"a flood: 25 MB a second", 25000, true},
  };
  for (const Case& c : cases) {
    Star s;
    std::uint32_t hostId = 0;
    s.host.CreateLocal(Name("Host"), hostId);
    s.AddPlayer("Ann");
    bool over = false;
    for (std::uint32_t now = 1; now <= 10000 && s.host.PlayerOfPeer(0); now += 5) {
      s.host.OnWire(0, 5 * c.bytesPerMs, now);
      over = over || s.host.Over(0, now);
    }
    EXPECT_EQ(s.host.PlayerOfPeer(0) == 0, c.kicked) << c.what;
    EXPECT_EQ(s.notices.size(), c.kicked ? 1u : 0u) << c.what;
    EXPECT_EQ(over, c.kicked) << c.what;
  }
  // Over while it floods, not a second after it stopped.
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  s.AddPlayer("Ann");
  for (std::uint32_t now = 1; now <= 1000; now += 5) s.host.OnWire(0, 5 * 25000, now);
  EXPECT_TRUE(s.host.Over(0, 1000));
  EXPECT_TRUE(s.host.Over(0, 1996));
  EXPECT_FALSE(s.host.Over(0, 2002));
  EXPECT_NE(s.host.PlayerOfPeer(0), 0u);
}

TEST(NetCore, AMemberDropsARelayedMessageThatClaimsSenderZero) {
  Star s;
  std::uint32_t hostId = 0;
  s.host.CreateLocal(Name("Host"), hostId);
  s.AddPlayer("Ann");
  s.memberGot[0].clear();
  for (std::uint32_t from : {0u, hostId}) {
    Bytes deliver{kFrameDeliver};
    PutU32(deliver, from);
    PutU32(deliver, 5);  // a departure's type, as if the service sent it
    PutU32(deliver, 1);
    PutU32(deliver, hostId);
    s.members[0]->OnFrame(kChannelOrdered, deliver.data(), deliver.size());
  }
  ASSERT_EQ(s.memberGot[0].size(), 1u);
  EXPECT_EQ(s.memberGot[0][0].from, hostId);
}

TEST(NetDiscovery, AnswersRoundTripAndBadOnesAreRefused) {
  Answer a;
  a.application = kApp;
  a.instance = kInstance;
  a.port = 4000;
  a.maxPlayers = 8;
  a.currentPlayers = 3;
  std::snprintf(a.name, sizeof a.name, "Wolf&Map1&2&20");
  a.cookie = 0x89abcdef;
  const Bytes b = MakeAnswer(a);
  Answer back;
  ASSERT_TRUE(ParseAnswer(b.data(), b.size(), back));
  EXPECT_STREQ(back.name, "Wolf&Map1&2&20");
  EXPECT_EQ(back.port, 4000);
  EXPECT_EQ(back.cookie, a.cookie);
  auto broken = [&](auto edit) {
    Bytes c = b;
    edit(c);
    Answer x;
    return !ParseAnswer(c.data(), c.size(), x);
  };
  EXPECT_TRUE(broken([](Bytes& c) { c[0] ^= 1; }));             // magic
  EXPECT_TRUE(broken([](Bytes& c) { c.pop_back(); }));          // no terminator
  EXPECT_TRUE(broken([](Bytes& c) { c[c.size() - 9] = 'x'; }));  // not terminated (the cookie and proof follow)
  EXPECT_TRUE(broken([](Bytes& c) { c[40] = 200; }));           // name longer than 127
  EXPECT_TRUE(broken([](Bytes& c) { c[38] = 9; }));             // nine players
  EXPECT_TRUE(broken([](Bytes& c) { c[39] = 9; }));             // more current than max
  EXPECT_TRUE(broken([](Bytes& c) { c[41] = 0; }));             // a NUL inside the name
  EXPECT_TRUE(broken([](Bytes& c) { c[36] = c[37] = 0; }));     // no port
  NetGuid app;
  const Bytes q = Query(kApp);
  ASSERT_TRUE(ParseQuery(q.data(), q.size(), app));
  EXPECT_EQ(app, kApp);
  EXPECT_FALSE(ParseQuery(q.data(), q.size() - 1, app));
}

}  // namespace
