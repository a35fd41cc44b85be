// The local player's inbox of the session service, over real sockets in
// this test program's own network namespace: a player that takes nothing
// for a while (a machine that falls behind) finds every guaranteed message
// waiting, however many came.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "net/NetTestSupport.h"
#include "platform/Net.h"
#include "support/TestSupport.h"

namespace {

using plat::NetResult;
using plat::NetService;

const plat::NetGuid kApp{{0x49, 0x4e}};

void Connect(NetService& s) {
  std::uint8_t data[64];
  std::uint32_t size = sizeof data;
  ASSERT_EQ(plat::NetCreateCompoundAddress(plat::kNetProviderTcpIp, "", data, size), NetResult::Ok);
  ASSERT_EQ(s.InitializeConnection(data, size), NetResult::Ok);
}

plat::NetPlayerName Name(const char* n) {
  plat::NetPlayerName r;
  std::snprintf(r.shortName, sizeof r.shortName, "%s", n);
  r.longName[0] = '0';
  return r;
}

TEST(NetInbox, EveryGuaranteedMessageWaitsForAPlayerThatTakesNone) {
  plat::NetEvent hostEvent, joeEvent;  // first: they outlive the services that set them
  NetService host(nettest::Config()), joe(nettest::Config());
  Connect(host);
  Connect(joe);
  plat::NetSessionDesc desc;
  desc.application = kApp;
  desc.maxPlayers = 8;
  std::snprintf(desc.name, sizeof desc.name, "Hub&arena&0&15");
  ASSERT_EQ(host.Open(desc, plat::kNetOpenCreate), NetResult::Ok);
  std::uint32_t hub = 0, me = 0;
  ASSERT_EQ(host.CreatePlayer(hub, Name("Hub"), &hostEvent), NetResult::Ok);
  bool listed = false;
  for (testsupport::Patience patience(5000); !listed && patience.Going();) {
    joe.EnumSessions(kApp, [&](const plat::NetSessionDesc& d) {
      listed = listed || d.instance == desc.instance;
      return true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(listed);
  plat::NetSessionDesc join;
  join.instance = desc.instance;
  ASSERT_EQ(joe.Open(join, plat::kNetOpenJoin), NetResult::Ok);
  ASSERT_EQ(joe.CreatePlayer(me, Name("Joe"), &joeEvent), NetResult::Ok);

  // Far more than the unguaranteed ones that may wait (8192); Joe takes
  // nothing meanwhile.
  constexpr std::uint32_t kCount = 12000, kTag = 0x5a5a1504;
  for (std::uint32_t i = 0; i < kCount; ++i) {
    std::uint8_t m[12] = {};
    std::memcpy(m, &kTag, 4);
    std::memcpy(m + 4, &i, 4);
    ASSERT_EQ(host.Send(hub, me, plat::kNetSendGuaranteed, m, sizeof m), NetResult::Ok) << i;
  }
  // They arrive while the count grows.
  std::uint32_t waiting = 0;
  for (testsupport::Patience patience(5000); waiting < kCount && patience.Going(waiting);) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    waiting = joe.GetMessageCount(me);
  }
  EXPECT_GE(waiting, kCount);
  std::uint32_t next = 0;
  std::uint8_t buf[64];
  std::uint32_t size = sizeof buf, from = 0, to = 0;
  while (joe.Receive(from, to, buf, size) == NetResult::Ok) {
    if (size == 12 && std::memcmp(buf, &kTag, 4) == 0) {
      std::uint32_t seq = 0;
      std::memcpy(&seq, buf + 4, 4);
      ASSERT_EQ(seq, next) << "guaranteed messages lost or out of order";
      EXPECT_EQ(from, hub);
      ++next;
    }
    size = sizeof buf;
  }
  EXPECT_EQ(next, kCount);
}

}  // namespace
