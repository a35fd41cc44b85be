// Which sources the session service's sockets take datagrams from: the
// rule on an address, the socket filter that holds it in the kernel (on a
// wire of this program's own namespace, VethFixture.h), and the watch that
// tells when the interfaces' addresses change.
#include "platform/common/NetSource.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/VethFixture.h"
#include "support/TestSupport.h"

namespace {

using plat::netsource::Interface;
using plat::netsource::Sources;

std::uint32_t Address(const char* text) { return inet_addr(text); }

Interface Of(const char* address, const char* mask, const char* broadcast, int index = 5, bool loopback = false) {
  return Interface{Address(address), Address(mask), broadcast ? Address(broadcast) : 0, index, loopback};
}

TEST(NetSource, OnlyOneMachinesUnicastAddressesAreSources) {
  const Sources sources({Of("127.0.0.1", "255.0.0.0", nullptr, 1, true), Of("10.78.0.1", "255.255.255.0", "10.78.0.255"),
                         // A second address on the subnet, and a network stated with another broadcast.
                         Of("10.78.0.9", "255.255.255.0", "10.78.0.255"), Of("172.16.4.1", "255.255.252.0", "172.16.4.127"),
                         // Point-to-point and single-address networks have no broadcast.
                         Of("192.0.2.6", "255.255.255.254", nullptr), Of("198.51.100.7", "255.255.255.255", nullptr)});
  struct Case {
    const char* address;
    bool oneMachine;
  } cases[] = {
      {"10.78.0.5", true},        {"10.78.0.1", true},        {"10.78.0.254", true},
      {"10.78.0.255", false},     {"10.78.0.0", false},       {"0.0.0.0", false},
      {"0.1.2.3", false},         {"255.255.255.255", false}, {"224.0.0.1", false},
      {"239.255.255.250", false}, {"127.0.0.1", true},        {"127.3.2.1", true},
      {"127.255.255.255", false}, {"127.0.0.0", false},       {"172.16.7.255", false},
      {"172.16.4.0", false},      {"172.16.4.127", false},    {"172.16.5.0", true},
      {"192.0.2.6", true},        {"192.0.2.7", true},        {"198.51.100.7", true},
      // A subnet this machine is not on: its broadcast is not known here.
      {"10.79.0.255", true},      {"240.0.0.1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(sources.OneMachine(Address(c.address)), c.oneMachine) << c.address;
  // Without interfaces, the rules of the address alone.
  const Sources none;
  EXPECT_FALSE(none.OneMachine(Address("0.0.0.0")));
  EXPECT_FALSE(none.OneMachine(Address("255.255.255.255")));
  EXPECT_FALSE(none.OneMachine(Address("224.1.2.3")));
  EXPECT_TRUE(none.OneMachine(Address("10.78.0.255")));
}

// The interfaces as this machine has them: the loopback's.
TEST(NetSource, TheInterfacesAreReadWithTheLoopbacksIndex) {
  bool loopback = false;
  for (const Interface& i : Sources::Interfaces()) {
    if (!i.loopback) continue;
    loopback = true;
    EXPECT_EQ(i.index, static_cast<int>(if_nametoindex("lo")));
  }
  EXPECT_TRUE(loopback);
  EXPECT_FALSE(Sources(Sources::Interfaces()).OneMachine(Address("127.255.255.255")));
}

// Datagrams into this machine from a machine of the subnet, from the
// subnet's broadcast and network addresses, from 0.0.0.0 to everyone, and
// with a loopback source from the wire: a socket without the filter takes
// every one (the kernel lets them all through here), the filtered one only
// the machine's, and its own machine's over loopback.
TEST(NetSource, TheFilterDropsWhatNoMachineSendsInTheKernel) {
  vethtest::Veth veth;
  if (!veth.Ready()) GTEST_SKIP() << "a wire of its own needs root and a namespace of its own";
  vethtest::Socket open, filtered;
  ASSERT_TRUE(Sources(Sources::Interfaces()).Attach(filtered.fd()));
  struct Case {
    const char* from;
    const char* to;
    bool taken;
  } cases[] = {
      {vethtest::kMachine, vethtest::kHere, true},
      {vethtest::kBroadcast, vethtest::kHere, false},
      {vethtest::kNetwork, vethtest::kHere, false},
      {"0.0.0.0", "255.255.255.255", false},
      {"127.0.0.9", vethtest::kHere, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<std::uint8_t> payload{static_cast<std::uint8_t>('a' + i)};
    for (const vethtest::Socket* s : {&open, &filtered})
      ASSERT_TRUE(veth.Send(cases[i].from, 4000, cases[i].to, s->Port(), payload)) << cases[i].from;
  }
  // And this machine's own, by loopback.
  vethtest::Socket self;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = Address("127.0.0.1");
  for (const vethtest::Socket* s : {&open, &filtered}) {
    to.sin_port = htons(s->Port());
    ASSERT_EQ(sendto(self.fd(), "L", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 1);
  }
  // The last: once it came, every one before it came or was dropped.
  for (const vethtest::Socket* s : {&open, &filtered})
    ASSERT_TRUE(veth.Send(vethtest::kMachine, 4000, vethtest::kHere, s->Port(), {'z'}));
  std::string gotOpen, gotFiltered;
  ASSERT_TRUE(vethtest::Until(5000, [&] {
    for (const auto& d : open.Received()) gotOpen += static_cast<char>(d.at(0));
    for (const auto& d : filtered.Received()) gotFiltered += static_cast<char>(d.at(0));
    return gotOpen.find('z') != std::string::npos && gotFiltered.find('z') != std::string::npos;
  })) << gotOpen << " " << gotFiltered;
  std::string taken;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NE(gotOpen.find(static_cast<char>('a' + i)), std::string::npos) << "the kernel dropped " << cases[i].from;
    if (cases[i].taken) taken += static_cast<char>('a' + i);
  }
  std::string sorted = gotFiltered;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, "L" + taken + "z");
}

// A new address on an interface: the watch tells of it, and the rules read
// afterwards refuse its network's broadcast.
TEST(NetSource, AWatchTellsOfANewAddressAndItsBroadcastIsRefusedOnceReadAgain) {
  vethtest::Veth veth;
  if (!veth.Ready()) GTEST_SKIP() << "a wire of its own needs root and a namespace of its own";
  plat::netsource::Watch watch;
  ASSERT_GE(watch.Handle(), 0);
  EXPECT_FALSE(watch.Changed(0));
  EXPECT_TRUE(Sources(Sources::Interfaces()).OneMachine(Address("10.8.8.255")));
  ASSERT_TRUE(vethtest::Veth::Run("ip addr add 10.8.8.1/24 broadcast 10.8.8.255 dev vsb"));
  pollfd p{watch.Handle(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, testsupport::Scaled(5000)), 1);
  EXPECT_TRUE(watch.Changed(0));
  EXPECT_FALSE(watch.Changed(0)) << "told once";
  EXPECT_FALSE(Sources(Sources::Interfaces()).OneMachine(Address("10.8.8.255")));
  EXPECT_FALSE(Sources(Sources::Interfaces()).OneMachine(Address("10.8.8.0")));
}

}  // namespace
