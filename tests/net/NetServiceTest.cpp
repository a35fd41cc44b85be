// The session service over real sockets, inside this test program's own
// network namespace (see NetTestSupport.h).
#include "platform/Net.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/NetTestSupport.h"
#include "support/TestSupport.h"
#include "platform/common/NetCore.h"

namespace {

using namespace std::chrono_literals;
using plat::NetResult;
using plat::NetService;

const plat::NetGuid kApp{{0x42, 0x42}};

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Connect(NetService& s) {
  std::uint8_t data[64];
  std::uint32_t size = sizeof data;
  ASSERT_EQ(plat::NetCreateCompoundAddress(plat::kNetProviderTcpIp, "", data, size), NetResult::Ok);
  ASSERT_EQ(s.InitializeConnection(data, size), NetResult::Ok);
}

plat::NetPlayerName Name(const char* n, char figure = '0') {
  plat::NetPlayerName r;
  std::snprintf(r.shortName, sizeof r.shortName, "%s", n);
  r.longName[0] = figure;
  return r;
}

struct Host {
  explicit Host(const char* name, plat::NetConfig c = nettest::Config()) : service(c) {
    Connect(service);
    desc.application = kApp;
    desc.maxPlayers = 8;
    std::snprintf(desc.name, sizeof desc.name, "%s&arena&0&15", name);
    EXPECT_EQ(service.Open(desc, plat::kNetOpenCreate), NetResult::Ok);
    EXPECT_EQ(service.CreatePlayer(id, Name(name), &event), NetResult::Ok);
  }
  plat::NetEvent event;  // first: it outlives the service that sets it
  NetService service;
  plat::NetSessionDesc desc;
  std::uint32_t id = 0;
};

struct Received {
  std::uint32_t from;
  std::vector<std::uint8_t> data;
  std::uint32_t Type() const { return data.size() >= 4 ? plat::netcore::GetU32(data.data()) : 0; }
  std::uint32_t Id() const { return data.size() >= 12 ? plat::netcore::GetU32(data.data() + 8) : 0; }
};

// Takes what waits for the player, waiting up to ms for at least `want`.
std::vector<Received> Drain(NetService& s, std::uint32_t player, std::size_t want = 0, int ms = 0) {
  std::vector<Received> out;
  const double end = Seconds() + testsupport::Scaled(ms) / 1000.0;
  for (;;) {
    while (s.GetMessageCount(player) > 0) {
      std::uint8_t buf[5000];
      std::uint32_t size = sizeof buf, from = 0, to = 0;
      if (s.Receive(from, to, buf, size) != NetResult::Ok) break;
      out.push_back({from, std::vector<std::uint8_t>(buf, buf + size)});
    }
    if (out.size() >= want || Seconds() >= end) return out;
    std::this_thread::sleep_for(2ms);
  }
}

std::vector<plat::NetSessionDesc> List(NetService& s, std::size_t want, double seconds) {
  std::vector<plat::NetSessionDesc> seen;
  const double end = Seconds() + seconds * testsupport::Slowness();
  while (Seconds() < end) {
    seen.clear();
    s.EnumSessions(kApp, [&](const plat::NetSessionDesc& d) {
      seen.push_back(d);
      return true;
    });
    if (seen.size() >= want) break;
    std::this_thread::sleep_for(50ms);
  }
  return seen;
}

TEST(NetService, IpxIsListedButRefused) {
  NetService s(nettest::Config());
  int rows = 0;
  std::vector<std::uint8_t> ipx;
  s.EnumConnections([&](const plat::NetGuid& p, const void* d, std::uint32_t n) {
    ++rows;
    if (p == plat::kNetProviderIpx) ipx.assign(static_cast<const std::uint8_t*>(d), static_cast<const std::uint8_t*>(d) + n);
    return true;
  });
  EXPECT_EQ(rows, 2);
  ASSERT_FALSE(ipx.empty());
  EXPECT_EQ(s.InitializeConnection(ipx.data(), static_cast<std::uint32_t>(ipx.size())), NetResult::Unsupported);
  plat::NetSessionDesc d;
  EXPECT_EQ(s.Open(d, plat::kNetOpenCreate), NetResult::NoConnection);
  std::uint8_t junk[30] = {1, 2, 3};
  EXPECT_EQ(s.InitializeConnection(junk, sizeof junk), NetResult::InvalidParams);
}

TEST(NetService, ThreeHostsOnOneMachineAreAllListedAndJoinable) {
  std::vector<std::unique_ptr<Host>> hosts;
  for (const char* n : {"Ann", "Bob", "Cid"}) hosts.push_back(std::make_unique<Host>(n));
  NetService lister(nettest::Config());
  Connect(lister);
  const auto seen = List(lister, 3, 5);
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& h : hosts) {
    plat::NetEvent e;
    NetService joiner(nettest::Config());
    Connect(joiner);
    ASSERT_EQ(List(joiner, 3, 5).size(), 3u);
    plat::NetSessionDesc d;
    d.instance = h->desc.instance;
    ASSERT_EQ(joiner.Open(d, plat::kNetOpenJoin), NetResult::Ok);
    EXPECT_STREQ(d.name, h->desc.name);
    EXPECT_EQ(joiner.HostPlayer(), h->id);
    std::uint32_t me = 0;
    ASSERT_EQ(joiner.CreatePlayer(me, Name("Joe"), &e), NetResult::Ok);
    const std::uint8_t hello[4] = {1, 2, 3, 4};
    ASSERT_EQ(joiner.Send(me, h->id, plat::kNetSendGuaranteed, hello, 4), NetResult::Ok);
    const auto got = Drain(h->service, h->id, 2, 3000);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Type(), 3u);
    EXPECT_EQ(got[0].Id(), me);
    EXPECT_EQ(got[1].from, me);
    EXPECT_EQ(got[1].data.size(), 4u);
  }
}

TEST(NetService, AClosedSessionLeavesTheListAfterThreeSeconds) {
  auto host = std::make_unique<Host>("Ann");
  NetService lister(nettest::Config());
  Connect(lister);
  ASSERT_EQ(List(lister, 1, 5).size(), 1u);
  host->service.Close();
  const double closed = Seconds();
  while (!List(lister, 1, 0.01).empty() && Seconds() - closed < 6 * testsupport::Slowness()) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(List(lister, 1, 0.01).empty());
  EXPECT_GE(Seconds() - closed, 2.5);
}

// Client A -> host -> client B at 20% loss on every machine's receiving side.
TEST(NetService, GuaranteedMessagesArriveWholeAndInOrderAtTwentyPercentLoss) {
  // Every machine follows the process-wide loss, switched on once all have
  // joined.
  plat::NetConfig lossy = nettest::Config();
  lossy.lossPercent = -1;
  // A stream far above what a player sends: the host relays it whole.
  lossy.relay.messages = 0;
  lossy.relay.bytes = 0;
  Host host("Hub", lossy);
  auto join = [&](NetService& s, plat::NetEvent& e, const char* name) {
    Connect(s);
    ASSERT_EQ(List(s, 1, 5).size(), 1u);
    plat::NetSessionDesc d;
    d.instance = host.desc.instance;
    ASSERT_EQ(s.Open(d, plat::kNetOpenJoin), NetResult::Ok);
    std::uint32_t id = 0;
    ASSERT_EQ(s.CreatePlayer(id, Name(name), &e), NetResult::Ok);
  };
  plat::NetEvent ea, eb;
  NetService a(lossy), b(lossy);
  join(a, ea, "A");
  join(b, eb, "B");
  std::uint32_t aId = 0;
  a.EnumPlayers([&](std::uint32_t id, const plat::NetPlayerName* n) {
    if (n && std::strcmp(n->shortName, "A") == 0) aId = id;
    return true;
  });
  std::uint32_t bId = 0;
  b.EnumPlayers([&](std::uint32_t id, const plat::NetPlayerName* n) {
    if (n && std::strcmp(n->shortName, "B") == 0) bId = id;
    return true;
  });
  Drain(b, bId, 0, 200);  // the 3s of the others
  plat::NetSetIncomingLoss(20);
  struct Restore {
    ~Restore() { plat::NetSetIncomingLoss(0); }
  } restore;
  constexpr std::uint32_t kCount = 10000;
  std::uint32_t unreliable = 0;
  // B reads while A sends, as the receive thread does.
  std::uint32_t next = 0;
  std::int64_t lastUnreliable = -1;
  std::uint32_t unreliableSeen = 0;
  std::string fault;
  std::thread reader([&] {
    const double end = Seconds() + 90 * testsupport::Slowness();
    while (next < kCount && fault.empty() && Seconds() < end) {
      for (const auto& r : Drain(b, bId, 1, 100)) {
        std::uint32_t seq, check;
        if (r.from != aId || r.data.size() != 16) {
          fault = "type " + std::to_string(r.Type()) + " from " + std::to_string(r.from) + " after " +
                  std::to_string(next);
          break;
        }
        std::memcpy(&seq, r.data.data(), 4);
        std::memcpy(&check, r.data.data() + 4, 4);
        if (check != seq * 2654435761u) fault = "altered";
        if (r.data[8] == 0x5A) {
          if (static_cast<std::int64_t>(seq) <= lastUnreliable || seq % 4 != 0) fault = "unreliable doubled";
          lastUnreliable = seq;
          ++unreliableSeen;
          continue;
        }
        if (r.data[8] != 0xA5) fault = "altered";
        if (seq != next) fault = "guaranteed " + std::to_string(seq) + " in place of " + std::to_string(next);
        ++next;
      }
    }
  });
  for (std::uint32_t i = 0; i < kCount; ++i) {
    std::uint8_t m[16];
    std::memcpy(m, &i, 4);
    const std::uint32_t check = i * 2654435761u;
    std::memcpy(m + 4, &check, 4);
    std::memset(m + 8, 0xA5, 8);
    ASSERT_EQ(a.Send(aId, 0, plat::kNetSendGuaranteed, m, 16), NetResult::Ok);
    if (i % 4 == 0) {
      m[8] = 0x5A;
      a.Send(aId, 0, 0, m, 16);
      ++unreliable;
    }
    // 500 a second: what a peer may keep waiting behind a resend gap is
    // bounded (see NetService.cpp).
    if (i % 5 == 4) std::this_thread::sleep_for(10ms);
  }
  reader.join();
  EXPECT_EQ(fault, "");
  EXPECT_EQ(next, kCount);
  EXPECT_GT(unreliableSeen, 0u);
  EXPECT_LE(unreliableSeen, unreliable);
}

TEST(NetService, TheScoreSentBeforeCloseArrivesBeforeTheHostsDeparture) {
  auto host = std::make_unique<Host>("Ann");
  plat::NetEvent e;
  NetService c(nettest::Config());
  Connect(c);
  ASSERT_EQ(List(c, 1, 5).size(), 1u);
  plat::NetSessionDesc d;
  d.instance = host->desc.instance;
  ASSERT_EQ(c.Open(d, plat::kNetOpenJoin), NetResult::Ok);
  std::uint32_t me = 0;
  ASSERT_EQ(c.CreatePlayer(me, Name("Joe"), &e), NetResult::Ok);
  std::uint8_t score[296] = {};
  score[0] = 0xF0;  // 2800
  score[1] = 0x0A;
  ASSERT_EQ(host->service.Send(host->id, 0, plat::kNetSendGuaranteed, score, sizeof score), NetResult::Ok);
  const double start = Seconds();
  host->service.Close();
  EXPECT_LT(Seconds() - start, 0.5);  // Close does not wait for the delivery
  const auto got = Drain(c, me, 3, 5000);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Type(), 2800u);
  EXPECT_EQ(got[0].from, host->id);
  EXPECT_EQ(got[1].Type(), 5u);
  EXPECT_EQ(got[1].Id(), host->id);
  EXPECT_EQ(got[2].Type(), 49u);
}

TEST(NetService, APeerGoneWithoutAWordIsDroppedWithinFiveSeconds) {
  plat::NetConfig hearsGlobal = nettest::Config();
  hearsGlobal.lossPercent = -1;  // follows NetSetIncomingLoss
  Host host("Ann", hearsGlobal);
  plat::NetEvent e;
  NetService c(nettest::Config());
  Connect(c);
  ASSERT_EQ(List(c, 1, 5).size(), 1u);
  plat::NetSessionDesc d;
  d.instance = host.desc.instance;
  ASSERT_EQ(c.Open(d, plat::kNetOpenJoin), NetResult::Ok);
  std::uint32_t me = 0;
  ASSERT_EQ(c.CreatePlayer(me, Name("Joe"), &e), NetResult::Ok);
  ASSERT_EQ(Drain(host.service, host.id, 1, 2000).size(), 1u);
  // From now on the host hears nothing at all from the client.
  plat::NetSetIncomingLoss(100);
  const double silent = Seconds();
  const auto got = Drain(host.service, host.id, 1, 9000);
  const double took = Seconds() - silent;
  plat::NetSetIncomingLoss(0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Type(), 5u);
  EXPECT_EQ(got[0].Id(), me);
  EXPECT_GE(took, 4.0);
  EXPECT_LE(took, 5 + 0.3 * testsupport::Slowness());
}

}  // namespace

namespace plat::headless {
bool HandleNetCommand(const std::vector<std::string>& words);
}

namespace {

TEST(HeadlessNetCommand, NetLossSetsTheShareOfDroppedDatagrams) {
  using plat::headless::HandleNetCommand;
  EXPECT_TRUE(HandleNetCommand({"net", "loss", "10"}));
  EXPECT_EQ(plat::NetIncomingLoss(), 10);
  EXPECT_TRUE(HandleNetCommand({"net", "loss", "250"}));
  EXPECT_EQ(plat::NetIncomingLoss(), 100);
  EXPECT_FALSE(HandleNetCommand({"net", "lag", "10"}));
  EXPECT_FALSE(HandleNetCommand({"sound", "fail", "open"}));
  plat::NetSetIncomingLoss(0);
}

}  // namespace
