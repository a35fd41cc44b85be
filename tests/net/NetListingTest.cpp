// A session's discovery through the service's sockets, inside this test
// program's own network namespace with a network of its own (a veth pair,
// 10.77.0.1/24 on its first end): what the host answers a first contact, a
// lister that gives back its proof, a second source of the address meanwhile
// and a query from outside its networks; what a list gives back and hears.
#include "platform/Net.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/NetTestSupport.h"
#include "platform/common/NetCore.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using plat::NetResult;
using plat::NetService;
namespace netcore = plat::netcore;

const plat::NetGuid kApp{{0x42, 0x43}};

// A UDP socket bound to address:port (host order port), non-blocking.
int Bound(const char* address, std::uint16_t port = 0, bool shared = false) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  if (shared) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr(address);
  a.sin_port = htons(port);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << address;
  return fd;
}

void SendTo(int fd, const netcore::Bytes& b, const char* address, std::uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = inet_addr(address);
  to.sin_port = htons(port);
  sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// The next answer the socket receives, within a scaled 5 s.
bool NextAnswer(int fd, netcore::Answer& a) {
  std::uint8_t buf[512];
  for (testsupport::Patience patience(5000); patience.Going();) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n > 0 && netcore::ParseAnswer(buf, static_cast<std::size_t>(n), a)) return true;
    if (n <= 0) std::this_thread::sleep_for(2ms);
  }
  return false;
}

bool Waiting(int fd) {
  std::uint8_t buf[512];
  return recv(fd, buf, sizeof buf, MSG_PEEK) > 0;
}

// A query carries the proofs a list holds, 1 to 32 of them, or none; an
// answer its cookie and its proof. Any other length or count is refused.
TEST(NetDiscoveryProofs, AQueryCarriesUpTo32ProofsAndAnAnswerItsProof) {
  netcore::Proofs proofs;
  for (std::uint32_t i = 0; i < netcore::kQueryProofs; ++i) proofs.proof[proofs.count++] = 0x1000 + i;
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, netcore::kQueryProofs}) {
    SCOPED_TRACE(count);
    netcore::Proofs given = proofs;
    given.count = count;
    const netcore::Bytes q = netcore::Query(kApp, given);
    EXPECT_EQ(q.size(), count ? netcore::kQuerySize + 1 + 4 * count : netcore::kQuerySize);
    plat::NetGuid app;
    netcore::Proofs back;
    ASSERT_TRUE(netcore::ParseQuery(q.data(), q.size(), app, back));
    EXPECT_EQ(app, kApp);
    ASSERT_EQ(back.count, count);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(back.proof[i], 0x1000 + i);
  }
  const netcore::Bytes two = [&] {
    netcore::Proofs p = proofs;
    p.count = 2;
    return netcore::Query(kApp, p);
  }();
  auto refused = [&](auto edit) {
    netcore::Bytes c = two;
    edit(c);
    plat::NetGuid app;
    netcore::Proofs back;
    return !netcore::ParseQuery(c.data(), c.size(), app, back);
  };
  EXPECT_TRUE(refused([](netcore::Bytes& c) { c.pop_back(); }));                   // a proof cut short
  EXPECT_TRUE(refused([](netcore::Bytes& c) { c.push_back(0); }));                 // a byte beyond them
  EXPECT_TRUE(refused([](netcore::Bytes& c) { c[netcore::kQuerySize] = 0; }));     // a count of none
  EXPECT_TRUE(refused([](netcore::Bytes& c) { c[netcore::kQuerySize] = 3; }));     // more than it holds
  EXPECT_TRUE(refused([](netcore::Bytes& c) { c.resize(netcore::kQuerySize + 1 + 4 * 33, 0), c[netcore::kQuerySize] = 33; }));
  EXPECT_TRUE(refused([](netcore::Bytes& c) { c.resize(netcore::kQuerySize + 1); }));  // a count alone
  netcore::Answer a;
  a.application = kApp;
  a.port = 4000;
  a.maxPlayers = 8;
  std::snprintf(a.name, sizeof a.name, "Wolf&Map1&2&20");
  a.cookie = 0x89abcdef;
  a.proof = 0x01234567;
  const netcore::Bytes b = netcore::MakeAnswer(a);
  EXPECT_EQ(b.size(), 50 + std::strlen(a.name));
  netcore::Answer back;
  ASSERT_TRUE(netcore::ParseAnswer(b.data(), b.size(), back));
  EXPECT_EQ(back.cookie, a.cookie);
  EXPECT_EQ(back.proof, a.proof);
  EXPECT_FALSE(netcore::ParseAnswer(b.data(), b.size() - 4, back));
}

class NetListing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!nettest::PrivateNamespace()) GTEST_SKIP() << "needs a network namespace of its own (root)";
    // A network of the namespace's own, and an address on the loopback that
    // no network of it holds.
    if (std::system("ip link add t0 type veth peer name t1 && ip addr add 10.77.0.1/24 dev t0 && "
                    "ip link set t0 up && ip link set t1 up && ip addr add 192.0.2.7/32 dev lo") != 0)
      GTEST_SKIP() << "no veth pair here";
  }
  // A session of "Ann" hosted here, its player created.
  void Host() {
    ASSERT_TRUE(nettest::ConnectTcpIp(host_));
    desc_.application = kApp;
    desc_.maxPlayers = 8;
    std::snprintf(desc_.name, sizeof desc_.name, "Ann&arena&0&15");
    ASSERT_EQ(host_.Open(desc_, plat::kNetOpenCreate), NetResult::Ok);
    std::uint32_t id = 0;
    plat::NetPlayerName name;
    std::snprintf(name.shortName, sizeof name.shortName, "Ann");
    name.longName[0] = '0';
    ASSERT_EQ(host_.CreatePlayer(id, name, &event_), NetResult::Ok);
  }
  void TearDown() override {
    [[maybe_unused]] const int r = std::system("ip link del t0 2>/dev/null; ip addr del 192.0.2.7/32 dev lo 2>/dev/null");
  }
  std::uint16_t port_ = nettest::Config().discoveryPort;
  plat::NetEvent event_;  // first: it outlives the service that sets it
  NetService host_{nettest::Config()};
  plat::NetSessionDesc desc_;
};

// A first contact from the network is answered with its cookie and proof;
// given back, the proof has it answered on every query; a second source of
// the same address meanwhile is not answered, and the session is announced
// to the lists' port instead; a query from outside every network of the
// host's is answered never.
TEST_F(NetListing, AFirstContactThenItsProofAreAnsweredAndTheRestHearAnAnnouncement) {
  Host();

  const int lists = Bound("0.0.0.0", plat::NetListPort(port_), true);
  const int first = Bound("10.77.0.1"), second = Bound("10.77.0.1"), outside = Bound("192.0.2.7");
  SendTo(outside, netcore::Query(kApp), "127.0.0.1", port_);
  SendTo(first, netcore::Query(kApp), "127.0.0.1", port_);
  netcore::Answer a;
  ASSERT_TRUE(NextAnswer(first, a));
  EXPECT_EQ(a.instance, desc_.instance);
  EXPECT_NE(a.cookie, 0u);
  EXPECT_NE(a.proof, 0u);
  // The second source asks while the first's address has yet to prove
  // itself: the session is announced, without cookie or proof.
  SendTo(second, netcore::Query(kApp), "127.0.0.1", port_);
  netcore::Answer heard;
  ASSERT_TRUE(NextAnswer(lists, heard));
  EXPECT_EQ(heard.instance, desc_.instance);
  EXPECT_EQ(heard.cookie, 0u);
  EXPECT_EQ(heard.proof, 0u);
  // With its proof, the first source is answered on every query (a list's
  // pace), each answer with a proof of its own.
  for (int i = 0; i < 4; ++i) {
    std::this_thread::sleep_for(250ms);
    netcore::Proofs proofs;
    proofs.proof[proofs.count++] = a.proof;
    SendTo(first, netcore::Query(kApp, proofs), "127.0.0.1", port_);
    ASSERT_TRUE(NextAnswer(first, a)) << i;
    EXPECT_NE(a.proof, 0u);
  }
  // By then the host had read the other two long before.
  EXPECT_FALSE(Waiting(second));
  EXPECT_FALSE(Waiting(outside));
  for (const int fd : {lists, first, second, outside}) close(fd);
}

// A list gives back the proof its host's answer gave it with its next
// queries (a socket sharing the discovery port hears the broadcasts), and
// lists a session it only ever heard announced.
TEST_F(NetListing, AListGivesBackItsProofAndListsAnAnnouncedSession) {
  Host();

  const int queries = Bound("0.0.0.0", port_, true);
  NetService lister(nettest::Config());
  ASSERT_TRUE(nettest::ConnectTcpIp(lister));
  auto listed = [&](const plat::NetGuid& instance) {
    bool found = false;
    lister.EnumSessions(kApp, [&](const plat::NetSessionDesc& d) {
      found = found || d.instance == instance;
      return true;
    });
    return found;
  };
  // Queries without proofs until the answer came; then with its proof.
  bool proved = false;
  for (testsupport::Patience patience(10000); !proved && patience.Going();) {
    listed(desc_.instance);
    std::uint8_t buf[512];
    ssize_t n;
    while ((n = recv(queries, buf, sizeof buf, 0)) > 0) {
      plat::NetGuid app;
      netcore::Proofs proofs;
      proved = proved || (netcore::ParseQuery(buf, static_cast<std::size_t>(n), app, proofs) && proofs.count == 1 &&
                          proofs.proof[0] != 0);
    }
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(proved);

  // A session nobody answers for, only announced.
  netcore::Answer a;
  a.application = kApp;
  a.instance = plat::NetGuid{{7, 7, 7}};
  a.port = 9;
  a.maxPlayers = 8;
  a.currentPlayers = 1;
  std::snprintf(a.name, sizeof a.name, "Zoe&arena&0&15");
  const int announcer = Bound("10.77.0.1");
  bool shown = false;
  for (testsupport::Patience patience(10000); !shown && patience.Going();) {
    SendTo(announcer, netcore::MakeAnswer(a), "10.77.0.255", plat::NetListPort(port_));
    std::this_thread::sleep_for(100ms);
    shown = listed(a.instance);
  }
  EXPECT_TRUE(shown);
  for (const int fd : {queries, announcer}) close(fd);
}

}  // namespace
