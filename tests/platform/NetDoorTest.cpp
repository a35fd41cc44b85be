// Who gets through the host's door: the check of a datagram against the
// peer it names, the connect ids, the doorway for CONNECTs (proven,
// repeated, held back) and a new member's
// first share of the wire. ENet hosts made here and never serviced: their
// peers are set by hand to the states a host would be in.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <enet/enet.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "platform/DoorFixture.h"
#include "platform/common/NetCore.h"
#include "platform/common/NetWire.h"

namespace {

using plat::netwire::Doorway;

using doortest::Address;
using doortest::Host;

// A spray of CONNECTs from 150 addresses of the subnet that nobody owns,
// random ports and connect ids, for ten seconds at 36,000 a second: sent
// once each, nothing is let in; sent twice each, at most four at a time,
// a second each, and an address that never answered waits before its
// next; a joiner with the cookie of its address is let in at once, the
// oldest unproven connection ending for it when all are taken, and so is
// this machine's own; one without a cookie gets in when the spray is not
// repeated.
TEST(NetDoor, ASprayFromAddressesNobodyOwnsIsAnsweredAFewTimesAtMost) {
  struct Case {
    const char* what;
    int repeat;
    int mostLetIn;
    bool plainJoinerIn;
  } cases[] = {
      {"each sent once", 1, 0, true},
      // Four at a time, a second each; a joiner without a cookie competes
      // with the spray for those four.
      {"each sent twice", 2, 4 * 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    Doorway door(4, 8);
    std::mt19937 rng(7);
    int letIn = 0;
    std::uint32_t now = 100000;
    bool joinerIn = false, plainJoinerIn = false, localIn = false;
    const enet_uint32 joiner = Address("10.78.0.5"), plain = Address("10.78.0.6");
    for (int ms = 0; ms < 10000; ++ms, ++now) {
      for (int i = 0; i < 36 / c.repeat; ++i) {
        const enet_uint32 from = htonl(ntohl(Address("10.78.0.100")) + rng() % 150);
        const auto port = static_cast<enet_uint16>(1024 + rng() % 60000);
        const std::uint32_t id = rng();
        for (int r = 0; r < c.repeat; ++r) letIn += host.Connect(door, from, port, id, 0, now);
        if (ms % 5 == 0 && i == 0) door.Expire(host.h, now, 5000);
      }
      // The joiners try every 200 ms, as a client resends its CONNECT.
      if (ms >= 2000 && ms % 200 == 0) {
        if (!joinerIn) joinerIn = host.Connect(door, joiner, 40000, 77, door.Cookie(joiner, now), now);
        if (!localIn) localIn = host.Connect(door, Address("127.0.0.1"), 40001, 78, 0, now);
        if (!plainJoinerIn) plainJoinerIn = host.Connect(door, plain, 40002, 79, 0, now);
      }
      ASSERT_LE(Doorway::Pending(host.h), 8u);
    }
    EXPECT_LE(letIn, c.mostLetIn);
    EXPECT_TRUE(joinerIn);
    EXPECT_TRUE(localIn);
    if (c.plainJoinerIn) {
      EXPECT_TRUE(plainJoinerIn);
    }
    EXPECT_LE(door.Bytes(), 300u * 1024);
  }
}

// An unproven connection that is not completed within a second ends, and
// its address waits 2 s, then 4 s, before it may begin another; a cookie
// proves only the address it was made for, for half a minute at most.
TEST(NetDoor, AnAddressThatNeverAnswersWaitsLongerEachTime) {
  Host host;
  Doorway door(4, 8);
  const enet_uint32 a = Address("10.78.0.150");
  std::uint32_t now = 50000, id = 1;
  // Its first CONNECT is only seen; the repeat is let in.
  EXPECT_FALSE(host.Connect(door, a, 5000, id, 0, now));
  EXPECT_TRUE(host.Connect(door, a, 5000, id, 0, now + 200));
  // One unproven at a time from an address.
  EXPECT_FALSE(host.Connect(door, a, 5001, 9, 0, now + 200));
  EXPECT_FALSE(host.Connect(door, a, 5001, 9, 0, now + 300));
  door.Expire(host.h, now + 1100, 5000);
  EXPECT_EQ(Doorway::Pending(host.h), 1u);
  door.Expire(host.h, now + 1300, 5000);
  EXPECT_EQ(Doorway::Pending(host.h), 0u);
  // Held back until +3300; its next, begun at +3450 and ended at +4500,
  // until +8500.
  for (const auto& [at, letIn] : std::vector<std::pair<std::uint32_t, bool>>{
           {now + 3200, false}, {now + 3400, true}, {now + 4500, false}, {now + 8300, false}, {now + 8600, true}}) {
    ++id;
    host.Connect(door, a, 5000, id, 0, at);
    EXPECT_EQ(host.Connect(door, a, 5000, id, 0, at + 50), letIn) << at - now;
    door.Expire(host.h, at + 1100, 5000);
  }
  // Cookies.
  const enet_uint32 b = Address("10.78.0.151");
  const std::uint32_t cookie = door.Cookie(b, now);
  EXPECT_NE(cookie, 0u);
  EXPECT_FALSE(host.Connect(door, Address("10.78.0.152"), 6000, 100, cookie, now)) << "another address's";
  EXPECT_FALSE(host.Connect(door, b, 6001, 101, cookie + 1, now)) << "a wrong one";
  EXPECT_FALSE(host.Connect(door, b, 6002, 102, cookie, now + 40000)) << "a stale one";
  EXPECT_TRUE(host.Connect(door, b, 6003, 103, cookie, now + 10000));
}

// A datagram is the member's only when its check is right with the
// member's connect id: with a wrong one, it names the member in vain; and
// a peer id past the host's peers names nobody.
TEST(NetDoor, ADatagramNamingAPeerIsItsOnlyWithTheRightCheckAndAPeerThatIsThere) {
  Host host(2);
  const enet_uint32 a = Address("10.78.0.2");
  for (std::size_t i = 0; i < 2; ++i) {
    ENetPeer& p = host.h->peers[i];
    p.state = ENET_PEER_STATE_CONNECTED;
    p.address.host = a;
    p.address.port = 7000;
    p.connectID = 0x5eed0000u + static_cast<std::uint32_t>(i);
    p.outgoingPeerID = 0;
    p.incomingSessionID = 1;
  }
  // The table ends after its first peer: the second lies beyond it.
  host.h->peerCount = 1;
  struct Case {
    const char* what;
    unsigned peer;
    std::uint32_t key;  // the connect id its check is made with
    bool mine;
  } cases[] = {
      {"the member's, its check right", 0, 0x5eed0000u, true},
      {"the member's, its check made with another id", 0, 0x5eed0001u, false},
      {"the member's, its check made as outside a connection", 0, 0, false},
      {"one past the peers", 1, 0x5eed0001u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> d = {static_cast<std::uint8_t>((c.peer >> 8) | (1 << 4)),
                                   static_cast<std::uint8_t>(c.peer), 0, 0, 0, 0,
                                   int{ENET_PROTOCOL_COMMAND_PING} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE}, 0xFF, 0, 1};
    std::memcpy(d.data() + 2, &c.key, 4);
    const ENetBuffer whole{d.data(), d.size()};
    const std::uint32_t sum = plat::netwire::Checksum(&whole, 1);
    std::memcpy(d.data() + 2, &sum, 4);
    host.h->receivedData = d.data();
    host.h->receivedDataLength = d.size();
    host.From(a, 7000);
    const plat::netwire::Verdict v = plat::netwire::Check(host.h);
    EXPECT_EQ(v.kind == plat::netwire::Verdict::Peer, c.mine);
    if (c.mine) {
      EXPECT_EQ(v.peer, static_cast<int>(c.peer));
    }
  }
  host.h->peerCount = 2;
  host.h->receivedData = nullptr;
}

// The connect ids come from the system's random source: never 0, not
// counted up from one to the next, not the clock's.
TEST(NetDoor, ConnectIdsAreDrawnAtRandom) {
  ASSERT_EQ(enet_initialize(), 0);
  std::vector<std::uint32_t> ids;
  for (int hosts = 0; hosts < 8; ++hosts) {
    ENetHost* h = enet_host_create(nullptr, 8, 2, 0, 0);
    ENetAddress to{htonl(INADDR_LOOPBACK), 9};
    for (int i = 0; i < 8; ++i) {
      ENetPeer* p = plat::netwire::Connect(h, to, 2, 0);
      ASSERT_NE(p, nullptr);
      ids.push_back(p->connectID);
    }
    enet_host_destroy(h);
  }
  std::set<std::uint32_t> tops;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(ids[i], 0u);
    if (i > 0) {
      EXPECT_GT(ids[i] - ids[i - 1] + 16, 32u) << "counted on from " << ids[i - 1];
    }
    tops.insert(ids[i] >> 24);
  }
  // 64 random ids share their top byte with a few others at most.
  EXPECT_GE(tops.size(), 32u);
}

// A new member may send four times its bytes' burst on the wire at once
// (ENet's own datagrams of a join come with its first frames), and not a
// byte more.
TEST(NetDoor, ANewMembersFirstShareOfTheWireIsFourTimesItsBurst) {
  struct Out : plat::netcore::Output {
    void SendFrame(int, int, const plat::netcore::Bytes&) override {}
    void DropPeer(int) override {}
    void Deliver(std::uint32_t, const std::uint8_t*, std::size_t) override {}
  };
  const plat::NetRelayBudget budget;
  const std::uint64_t burst = std::uint64_t{budget.bytes} * budget.burstMs / 1000;
  for (const auto& [bytes, over] : std::vector<std::pair<std::uint64_t, bool>>{
           {burst, false}, {2 * burst, false}, {4 * burst, false}, {4 * burst + 1, true}}) {
    Out out;
    plat::netcore::HostCore host(out, plat::NetGuid{{1}}, plat::NetGuid{{2}}, 8, 1);
    host.SetBudget(budget);
    host.OnConnect(3, 1000);
    host.OnWire(3, bytes, 1000);
    EXPECT_EQ(host.Over(3, 1000), over) << bytes << " bytes";
  }
}

}  // namespace
