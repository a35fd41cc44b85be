// The doorway on a real ENet host, fed real CONNECTs over the loopback
// (each address of 127/8 a machine of its own, proven as the loopback is):
// a CONNECT sent again, as a joiner's ENet does when its VERIFY_CONNECT is
// lost or late, is the connection already begun, whatever ENet keeps of
// its connect id. It ends no other connection and costs its address
// nothing. The doorway's clock is the test's (simulated milliseconds).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/VethFixture.h"
#include "platform/common/NetWire.h"

namespace {

using plat::netwire::Doorway;

std::uint32_t g_now = 100000;
Doorway* g_door = nullptr;
bool g_marker = false;  // the datagram that follows the test's last one came

// What the session service's intercept does with what comes outside a
// connection.
int ENET_CALLBACK Screen(ENetHost* h, ENetEvent*) {
  if (h->receivedDataLength == 1) {
    g_marker = true;
    return 1;
  }
  const plat::netwire::Verdict v = plat::netwire::Check(h);
  if (v.kind != plat::netwire::Verdict::Connectionless) return v.kind == plat::netwire::Verdict::Peer ? 0 : 1;
  std::uint32_t connectId = 0, cookie = 0;
  if (!plat::netwire::IsConnect(h, connectId, cookie)) return 1;
  return g_door->Admit(h, connectId, cookie, g_now) ? 0 : 1;
}

// A machine of the loopback that sends CONNECTs and never answers.
struct Sender {
  explicit Sender(const std::string& address) {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(address.c_str());
    bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Sender() {
    if (fd >= 0) close(fd);
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  void Send(const std::vector<std::uint8_t>& d, std::uint16_t port) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  int fd = -1;
  bool bound = false;
};

class NetDoorResend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(enet_initialize(), 0);
    const ENetAddress any{ENET_HOST_ANY, 0};
    host_ = enet_host_create(&any, 32, 2, 0, 0);
    ASSERT_NE(host_, nullptr);
    plat::netwire::Secure(host_);
    host_->intercept = Screen;
    g_door = &door_;
  }
  void TearDown() override {
    if (host_) enet_host_destroy(host_);
    g_door = nullptr;
  }
  // Services the host until `done` holds (the doorway then notes when each
  // connection began, as the service's housekeeping does).
  bool ServiceUntil(const std::function<bool()>& done) {
    return vethtest::Until(10000, [&] {
      ENetEvent ev;
      while (enet_host_service(host_, &ev, 1) > 0) {
      }
      door_.Expire(host_, g_now, 5000);
      return done();
    });
  }
  bool Begun(const Sender& s, std::uint32_t connectId) const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(s.fd, reinterpret_cast<sockaddr*>(&a), &len);
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
      const ENetPeer& p = host_->peers[i];
      if (plat::netwire::Pending(p) && p.address.host == a.sin_addr.s_addr && p.address.port == ntohs(a.sin_port) &&
          p.connectID == connectId)
        return true;
    }
    return false;
  }

  Doorway door_{4, 8};
  ENetHost* host_ = nullptr;
};

// Eight connections begun, from eight machines, all slots taken; a second
// later (past the grace of a young connection) the first sends its
// CONNECT again: all eight are still begun, the first's among them.
TEST_F(NetDoorResend, ACONNECTSentAgainIsItsOwnConnectionAndEndsNoOther) {
  std::vector<std::unique_ptr<Sender>> senders;
  std::vector<std::vector<std::uint8_t>> connects;
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 8; ++i) {
    senders.push_back(std::make_unique<Sender>("127.0.0." + std::to_string(i + 2)));
    ASSERT_TRUE(senders.back()->bound);
    connects.push_back(vethtest::ConnectDatagram(0x5EC0DD00u + static_cast<std::uint32_t>(i)));
    // ENet keeps the connect id as the CONNECT's bytes hold it.
    std::uint32_t id = 0;
    std::memcpy(&id, connects.back().data() + connects.back().size() - 8, 4);
    ids.push_back(id);
    senders.back()->Send(connects.back(), host_->address.port);
  }
  auto allBegun = [&] {
    for (std::size_t i = 0; i < senders.size(); ++i)
      if (!Begun(*senders[i], ids[i])) return false;
    return true;
  };
  ASSERT_TRUE(ServiceUntil(allBegun)) << Doorway::Pending(host_) << " begun";
  ASSERT_EQ(Doorway::Pending(host_), 8u);

  g_now += 1000;
  g_marker = false;
  senders[0]->Send(connects[0], host_->address.port);
  senders[0]->Send({0}, host_->address.port);
  ASSERT_TRUE(ServiceUntil([] { return g_marker; }));
  EXPECT_TRUE(allBegun());
  EXPECT_EQ(Doorway::Pending(host_), 8u);
}

}  // namespace
