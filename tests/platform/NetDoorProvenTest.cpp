// The doorway's proven connections, its cookies and its hold-backs, on a
// host whose peers the test sets (DoorFixture.h), in simulated
// milliseconds.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/DoorFixture.h"
#include "platform/common/NetWire.h"

namespace {

using doortest::Address;
using doortest::Host;
using plat::netwire::Doorway;

// A joiner as the game's: it sends its CONNECT with its address's cookie
// every 200 ms until the host begins its connection, and completes it
// (its last step, the answer to the VERIFY_CONNECT) `lateMs` after. Its
// join fails when the host ends the begun connection before.
struct Joiner {
  enet_uint32 address;
  std::uint32_t startMs, lateMs;
  std::uint32_t connectId = 0x0A11CE;
  enet_uint16 port = 41000;
  std::uint32_t nextTry = 0, begunAt = 0, seatedAt = 0;
  bool begun = false, failed = false;

  // One millisecond of the joiner.
  void Step(Host& host, Doorway& door, std::uint32_t now) {
    if (seatedAt || failed || now < startMs) return;
    if (begun) {
      ENetPeer* p = host.Find(address, port, connectId);
      if (!p) {
        failed = true;
      } else if (now - begunAt >= lateMs) {
        p->state = ENET_PEER_STATE_CONNECTED;
        seatedAt = now;
      }
      return;
    }
    if (now < nextTry) return;
    nextTry = now + 200;
    if (host.Connect(door, address, port, connectId, door.Cookie(address, now), now)) {
      begun = true;
      begunAt = now;
    }
  }
};

// A spray of proven CONNECTs (each with the cookie of its address, a new
// connect id and port, never completed) from a machine's own address and
// its aliases, 36,000 a second, and a joiner from another machine whose
// last step comes 1 to 50 ms late, setting out at several moments of the
// spray: the joiner is seated within three seconds, its begun connection
// never ended by the spray; without the spray, at once. The spray's own
// connections (each a VERIFY_CONNECT the host sends) stay few.
TEST(NetDoorProven, AProvenJoinerIsNotEndedByAnotherAddresssConnects) {
  struct Case {
    const char* what;
    int addresses;  // of the spray: 0 for none
    std::uint32_t startMs, lateMs;
  } cases[] = {
      {"no spray", 0, 100, 50},
      {"its own address", 1, 300, 50},
      {"its own and an alias", 2, 300, 50},
      {"its own and 20 aliases, at once", 21, 5, 1},
      {"its own and 20 aliases, at once, late", 21, 5, 50},
      {"its own and 20 aliases, a second on", 21, 1000, 50},
      {"its own and 20 aliases, 2.5 s on", 21, 2500, 50},
  };
  std::uint32_t worst = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    Doorway door(4, 8);
    std::mt19937 rng(11);
    const std::uint32_t base = 200000;
    Joiner joiner{Address("10.78.0.5"), base + c.startMs, c.lateMs};
    std::vector<enet_uint32> spray;
    for (int i = 0; i < c.addresses; ++i) spray.push_back(htonl(ntohl(Address("10.78.0.3")) + (i ? 146 + i : 0)));
    std::size_t next = 0;
    int begun = 0;
    std::uint32_t now = base;
    for (; now < joiner.startMs + 4000 && !joiner.seatedAt && !joiner.failed; ++now) {
      for (int i = 0; i < 36 && !spray.empty(); ++i) {
        const enet_uint32 from = spray[next++ % spray.size()];
        begun += host.Connect(door, from, static_cast<enet_uint16>(1024 + rng() % 60000), rng() | 1,
                              door.Cookie(from, now), now);
      }
      joiner.Step(host, door, now);
      if (now % 5 == 0) door.Expire(host.h, now, 5000);
      ASSERT_LE(Doorway::Pending(host.h), 8u);
    }
    EXPECT_FALSE(joiner.failed) << "its begun connection was ended at " << joiner.begunAt - joiner.startMs << " ms";
    ASSERT_TRUE(joiner.seatedAt) << "never let in";
    const std::uint32_t took = joiner.seatedAt - joiner.startMs;
    EXPECT_LE(took, 3000u);
    if (c.addresses == 0) {
      EXPECT_EQ(took, c.lateMs);
    }
    worst = std::max(worst, took);
    // The spray gets a few hundred connections begun as its addresses
    // fail, then a few a second: each sends a VERIFY_CONNECT.
    EXPECT_LE(begun, 350 + 40 * static_cast<int>((now - base) / 1000));
    std::printf("[ proven   ] %s: %d connections begun for the spray in %u ms\n", c.what, begun, now - base);
  }
  std::printf("[ proven   ] the joiner's handshake done within %u simulated ms of its first CONNECT\n", worst);
}

// A proven connection keeps its room past the second an unproven one has,
// and its address is not held back by it; one left uncompleted for the
// join's time ends, and then its address has failed: its unproven repeats
// wait, as after an unproven one that ended.
TEST(NetDoorProven, AProvenConnectionLivesTheJoinsTimeAndAnUnprovenOneASecond) {
  struct Case {
    const char* what;
    bool cookie;
    std::uint32_t at;  // when the housekeeping looks, after it began
    bool alive;
  } cases[] = {
      {"proven, 1.5 s on", true, 1500, true},
      {"proven, 4.9 s on", true, 4900, true},
      {"proven, 5.1 s on", true, 5100, false},
      {"unproven, 0.9 s on", false, 900, true},
      {"unproven, 1.1 s on", false, 1100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    Doorway door(4, 8);
    const enet_uint32 a = Address("10.78.0.40");
    const std::uint32_t now = 70000;
    const std::uint32_t cookie = c.cookie ? door.Cookie(a, now) : 0;
    if (!c.cookie) {
      ASSERT_FALSE(host.Connect(door, a, 5000, 1, 0, now));
    }
    ASSERT_TRUE(host.Connect(door, a, 5000, 1, cookie, now));
    door.Expire(host.h, now + c.at, 5000);
    EXPECT_EQ(Doorway::Pending(host.h), c.alive ? 1u : 0u);
    // An unproven CONNECT of its own, repeated, is let in beside a proven
    // one alive: not beside an unproven one, nor once its address failed.
    const std::uint32_t later = now + c.at + 10;
    host.Connect(door, a, 5001, 2, 0, later);
    EXPECT_EQ(host.Connect(door, a, 5001, 2, 0, later + 50), c.cookie && c.alive);
  }
}

// The cookies' key is drawn for each host: a cookie one host made proves
// nothing at another, and no two give the same.
TEST(NetDoorProven, EachHostsCookiesAreItsOwn) {
  Doorway first(4, 8), second(4, 8);
  const std::uint32_t now = 90000;
  int same = 0;
  for (int i = 0; i < 16; ++i) {
    const enet_uint32 a = htonl(ntohl(Address("10.78.0.10")) + static_cast<std::uint32_t>(i));
    same += first.Cookie(a, now) == second.Cookie(a, now);
  }
  EXPECT_EQ(same, 0);
  Host host;
  const enet_uint32 a = Address("10.78.0.10");
  EXPECT_FALSE(host.Connect(second, a, 6000, 5, first.Cookie(a, now), now)) << "the other host's cookie";
  EXPECT_TRUE(host.Connect(first, a, 6001, 6, first.Cookie(a, now), now));
}

// A cookie is good in the 16.384 s epoch it was made in and the next one,
// not after: one made in an epoch's last millisecond proves its address
// in the next epoch, up to its last millisecond.
TEST(NetDoorProven, ACookieIsGoodInTheNextEpochAndNotAfter) {
  constexpr std::uint32_t kEpoch = 1u << 14;
  const enet_uint32 a = Address("10.78.0.11");
  const std::uint32_t made = 5 * kEpoch - 1;
  struct Case {
    std::uint32_t at;
    bool proven;
  } cases[] = {{made, true}, {made + 1, true}, {6 * kEpoch - 1, true}, {6 * kEpoch, false}, {7 * kEpoch, false}};
  for (const Case& c : cases) {
    Host host;
    Doorway door(4, 8);
    // A doorway of its own for each look.
    const std::uint32_t cookie = door.Cookie(a, made);
    EXPECT_EQ(host.Connect(door, a, 6100, 7, cookie, c.at), c.proven) << c.at - made << " ms after";
  }
}

// An address whose unproven connections never complete waits 2 s, then 4,
// 8, 16, 32 s, and from then on a minute, however often it fails; once a
// minute has passed after its last hold, it starts over at 2 s.
TEST(NetDoorProven, AHoldBackLastsAMinuteAtMost) {
  Host host;
  Doorway door(4, 8);
  const enet_uint32 a = Address("10.78.0.12");
  std::uint32_t now = 100000, id = 1;
  // Tries (the CONNECT and its repeat) every 100 ms until one is let in;
  // the wait since the last failure.
  auto letIn = [&]() {
    const std::uint32_t from = now;
    for (; now - from < 200000; now += 100) {
      ++id;
      host.Connect(door, a, 7000, id, 0, now);
      if (host.Connect(door, a, 7000, id, 0, now + 50)) return now - from;
    }
    return now - from;
  };
  letIn();
  const std::uint32_t expected[] = {2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000, 60000};
  for (const std::uint32_t hold : expected) {
    // Never completed: it ends after a second, and the address fails.
    now += 1100;
    door.Expire(host.h, now, 5000);
    ASSERT_EQ(Doorway::Pending(host.h), 0u);
    const std::uint32_t waited = letIn();
    EXPECT_GE(waited, hold - 100);
    EXPECT_LE(waited, hold + 100);
  }
  // Let in, it completes; a minute and more after its hold ended it fails
  // again: 2 s.
  for (std::size_t i = 0; i < host.h->peerCount; ++i)
    if (host.h->peers[i].state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) host.h->peers[i].state = ENET_PEER_STATE_CONNECTED;
  door.Expire(host.h, now, 5000);
  now += 61000;
  for (std::size_t i = 0; i < host.h->peerCount; ++i) enet_peer_reset(&host.h->peers[i]);
  letIn();
  now += 1100;
  door.Expire(host.h, now, 5000);
  const std::uint32_t waited = letIn();
  EXPECT_GE(waited, 1900u);
  EXPECT_LE(waited, 2100u);
}

// Four begun connections from one address at most, proven or not: with
// four proven ones under way, its unproven CONNECT waits, though repeated.
TEST(NetDoorProven, AnAddressHoldsFourBegunConnectionsAtMost) {
  Host host;
  Doorway door(4, 8);
  const enet_uint32 a = Address("10.78.0.13");
  const std::uint32_t now = 110000;
  for (std::uint32_t id = 1; id <= 4; ++id) ASSERT_TRUE(host.Connect(door, a, 8000, id, door.Cookie(a, now), now));
  EXPECT_FALSE(host.Connect(door, a, 8001, 9, 0, now + 10));
  EXPECT_FALSE(host.Connect(door, a, 8001, 9, 0, now + 60));
  EXPECT_EQ(Doorway::Pending(host.h), 4u);
}

}  // namespace
