// The session service against datagrams from sources that are no one
// machine's, sent in over a wire of this program's own namespace
// (VethFixture.h): each against the same datagram from a machine of the
// subnet, which is answered. Nothing is answered, begun or listed for
// them, and nothing is sent there.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "net/NetTestSupport.h"
#include "platform/Net.h"
#include "platform/VethFixture.h"
#include "platform/common/NetCore.h"

namespace {

using plat::NetResult;
using plat::NetService;
using vethtest::Datagram;

const plat::NetGuid kApp{{0x42, 0x43}};

// A session hosted on this machine, its host's player made.
struct Host {
  Host() : service(nettest::Config()) {
    EXPECT_TRUE(nettest::ConnectTcpIp(service));
    desc.application = kApp;
    desc.maxPlayers = 8;
    std::snprintf(desc.name, sizeof desc.name, "Ann&arena&0&15");
    EXPECT_EQ(service.Open(desc, plat::kNetOpenCreate), NetResult::Ok);
    plat::NetPlayerName name;
    std::snprintf(name.shortName, sizeof name.shortName, "Ann");
    name.longName[0] = '0';
    EXPECT_EQ(service.CreatePlayer(id, name, &event), NetResult::Ok);
  }
  plat::NetEvent event;
  NetService service;
  plat::NetSessionDesc desc;
  std::uint32_t id = 0;
};

std::uint32_t Address(const char* text) { return inet_addr(text); }

class NetServiceSources : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!veth_.Ready()) GTEST_SKIP() << "a wire of its own needs root and a namespace of its own";
  }
  // Sends each datagram, then the machine's until what `answered` looks
  // for is caught from it (the service reads in order: what came before is
  // then done with). What else this machine sent meanwhile goes to `caught`.
  bool SendThenControl(const std::vector<std::pair<std::string, std::uint16_t>>& sources, const char* to,
                       std::uint16_t port, const std::vector<std::uint8_t>& datagram, std::uint16_t controlPort,
                       std::vector<Datagram>& caught) {
    // Each sent three times, a tenth of a second apart, as a lister or a
    // joiner repeats its own.
    for (int round = 0; round < 3; ++round) {
      for (const auto& [from, fromPort] : sources)
        if (!veth_.Send(from.c_str(), fromPort, from == "0.0.0.0" ? "255.255.255.255" : to, port, datagram)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool answered = false;
    return vethtest::Until(10000, [&] {
      veth_.Send(vethtest::kMachine, controlPort, to, port, datagram);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      for (Datagram& d : veth_.Caught()) {
        if (d.to == Address(vethtest::kMachine) && d.toPort == controlPort) answered = true;
        else caught.push_back(std::move(d));
      }
      return answered;
    });
  }
  vethtest::Veth veth_;
};

// Discovery queries from the subnet's broadcast and network addresses, from
// 0.0.0.0 to everyone, and from a loopback address by the wire: no answer
// goes out (to the subnet's broadcast, where every machine would hear its
// cookie) or comes back to this machine (0.0.0.0 and 127/8 are here).
TEST_F(NetServiceSources, AQueryFromNoOneMachineIsAnsweredNowhere) {
  Host host;
  vethtest::Socket zero(5002), loop(5003);
  std::vector<Datagram> caught;
  ASSERT_TRUE(SendThenControl({{vethtest::kBroadcast, 5000}, {vethtest::kNetwork, 5001}, {"0.0.0.0", 5002}, {"127.0.0.9", 5003}},
                              vethtest::kHere, nettest::Config().discoveryPort, plat::netcore::Query(kApp), 5009, caught))
      << "the machine's query was never answered";
  for (const Datagram& d : caught) {
    plat::netcore::Answer a;
    EXPECT_FALSE(plat::netcore::ParseAnswer(d.payload.data(), d.payload.size(), a))
        << "an answer went to " << inet_ntoa(in_addr{d.to}) << ":" << d.toPort;
  }
  EXPECT_TRUE(zero.Received().empty()) << "an answer to 0.0.0.0 came back here";
  EXPECT_TRUE(loop.Received().empty()) << "an answer to 127.0.0.9 came back here";
}

// CONNECTs (each repeated, as a joiner without a cookie repeats its own)
// from the same sources: no connection is begun, no VERIFY_CONNECT goes
// anywhere; and a blind handshake from 0.0.0.0 has nothing to go on.
TEST_F(NetServiceSources, AConnectFromNoOneMachineBeginsNothing) {
  Host host;
  vethtest::Socket zero(5012), loop(5013);
  std::vector<Datagram> caught;
  std::vector<std::pair<std::string, std::uint16_t>> sources{
      {vethtest::kBroadcast, 5010}, {vethtest::kNetwork, 5011}, {"0.0.0.0", 5012}, {"127.0.0.9", 5013}};
  // Each its own connect id: one CONNECT repeated.
  std::uint32_t id = 0x7000;
  for (const auto& [from, port] : sources) {
    const std::vector<std::uint8_t> connect = vethtest::ConnectDatagram(++id);
    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(veth_.Send(from.c_str(), port, from == "0.0.0.0" ? "255.255.255.255" : vethtest::kHere,
                             host.service.HostPort(), connect));
  }
  ASSERT_TRUE(SendThenControl({}, vethtest::kHere, host.service.HostPort(), vethtest::ConnectDatagram(0x7777), 5019, caught))
      << "the machine's CONNECT was never answered";
  for (const Datagram& d : caught)
    EXPECT_FALSE(vethtest::IsVerify(d.payload)) << "a VERIFY_CONNECT went to " << inet_ntoa(in_addr{d.to}) << ":" << d.toPort;
  EXPECT_TRUE(zero.Received().empty()) << "a VERIFY_CONNECT to 0.0.0.0 came back here";
  EXPECT_TRUE(loop.Received().empty()) << "a VERIFY_CONNECT to 127.0.0.9 came back here";
}

// A session's answer "from" the subnet's broadcast address (anyone can
// forge one) is not listed: joining it would send to every machine. The
// same answer from a machine of the subnet is.
TEST_F(NetServiceSources, AnAnswerFromNoOneMachineIsNotListed) {
  NetService lister(nettest::Config());
  ASSERT_TRUE(nettest::ConnectTcpIp(lister));
  auto list = [&] {
    std::vector<std::string> names;
    lister.EnumSessions(kApp, [&](const plat::NetSessionDesc& d) {
      names.push_back(d.name);
      return true;
    });
    return names;
  };
  list();
  // The lister's queries go to every interface's broadcast: vsa hears its port.
  std::uint16_t port = 0;
  ASSERT_TRUE(vethtest::Until(10000, [&] {
    list();
    for (const Datagram& d : veth_.Caught())
      if (d.to == Address(vethtest::kBroadcast) && d.toPort == nettest::Config().discoveryPort) port = d.fromPort;
    return port != 0;
  }));
  auto answer = [](const char* name, std::uint8_t instance) {
    plat::netcore::Answer a;
    a.application = kApp;
    a.instance = plat::NetGuid{{instance}};
    a.port = 7000;
    a.maxPlayers = 8;
    a.currentPlayers = 1;
    std::snprintf(a.name, sizeof a.name, "%s&arena&0&15", name);
    a.cookie = 1;
    return plat::netcore::MakeAnswer(a);
  };
  const std::uint16_t from = nettest::Config().discoveryPort;
  std::vector<std::string> names;
  ASSERT_TRUE(vethtest::Until(10000, [&] {
    veth_.Send(vethtest::kBroadcast, from, vethtest::kHere, port, answer("Zed", 9));
    veth_.Send(vethtest::kNetwork, from, vethtest::kHere, port, answer("Yan", 8));
    veth_.Send(vethtest::kMachine, from, vethtest::kHere, port, answer("Bob", 7));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    names = list();
    return std::find(names.begin(), names.end(), "Bob&arena&0&15") != names.end();
  }));
  EXPECT_EQ(names, std::vector<std::string>{"Bob&arena&0&15"});
}

// An address added to an interface while the session runs: the host reads
// the interfaces again, and a query from the new network's broadcast is
// answered nowhere, while one from a machine of it is.
TEST_F(NetServiceSources, ANetworkAddedMeanwhileIsKnownAtOnce) {
  Host host;
  ASSERT_TRUE(vethtest::Veth::Run("ip addr add 10.8.8.1/24 broadcast 10.8.8.255 dev vsb"));
  ASSERT_TRUE(vethtest::Veth::Run("ip neigh replace 10.8.8.7 lladdr $(ip -br link show vsa | awk '{print $3}') dev vsb"));
  const std::uint16_t discovery = nettest::Config().discoveryPort;
  bool answered = false, broadcast = false;
  ASSERT_TRUE(vethtest::Until(10000, [&] {
    veth_.Send("10.8.8.255", 5100, "10.8.8.1", discovery, plat::netcore::Query(kApp));
    veth_.Send("10.8.8.7", 5101, "10.8.8.1", discovery, plat::netcore::Query(kApp));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const Datagram& d : veth_.Caught()) {
      answered = answered || (d.to == Address("10.8.8.7") && d.toPort == 5101);
      broadcast = broadcast || d.to == Address("10.8.8.255");
    }
    return answered;
  }));
  EXPECT_FALSE(broadcast) << "a query from 10.8.8.255 was answered there";
}

}  // namespace
