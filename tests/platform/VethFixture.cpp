/*
 * Builds a veth pair in a private network namespace so that tests can put datagrams with forged
 * sources on a wire and see what this machine sends back. The constructor sets up the links, then
 * a sender and a packet socket, both on vsa. What is sent at vsa arrives through vsb as if from
 * another machine, and the kernel's replies leave by vsb and are caught at vsa. Plain UDP sockets
 * stand beside this to show what reaches local ports, and a polling helper waits for either.
 */
#include "platform/VethFixture.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "net/NetTestSupport.h"
#include "netpeer/Forge.h"
#include "support/TestSupport.h"

namespace vethtest {

bool Veth::Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

Veth::Veth() {
  if (!nettest::PrivateNamespace()) return;
  // A pair left over would make the add below fail; with none there this fails harmlessly, so its
  // result is ignored.
  Run("ip link del vsa");
  // The kernel applies the larger of the "all" and per-interface rp_filter values, so both must be
  // 0 or forged sources are dropped. route_localnet lets 127/8 sources in from the wire.
  if (!Run("ip link add vsa type veth peer name vsb && ip link set vsa up && ip link set vsb up && "
           "ip addr add 10.9.9.1/24 broadcast 10.9.9.255 dev vsb && "
           "sysctl -qw net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.vsb.rp_filter=0 "
           "net.ipv4.conf.vsb.route_localnet=1"))
    return;
  // 10.9.9.7 answers at vsa (sysfs shows another namespace's links: ask
  // the kernel).
  ifreq r{};
  std::strncpy(r.ifr_name, "vsa", IFNAMSIZ - 1);
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const bool mac = fd >= 0 && ioctl(fd, SIOCGIFHWADDR, &r) == 0;
  if (fd >= 0) close(fd);
  char lladdr[32];
  const auto* m = reinterpret_cast<const unsigned char*>(r.ifr_hwaddr.sa_data);
  std::snprintf(lladdr, sizeof lladdr, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  if (!mac || !Run(std::string("ip neigh replace 10.9.9.7 lladdr ") + lladdr + " dev vsb")) return;
  index_ = static_cast<int>(if_nametoindex("vsa"));
  send_ = std::make_unique<netpeer::Forger>(index_);
  // SOCK_DGRAM strips the link header, so Caught() finds the IP header at offset 0.
  catch_ = socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, htons(ETH_P_IP));
  sockaddr_ll at{};
  at.sll_family = AF_PACKET;
  at.sll_protocol = htons(ETH_P_IP);
  at.sll_ifindex = index_;
  ready_ = send_->Valid() && catch_ >= 0 && bind(catch_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
}

Veth::~Veth() {
  if (catch_ >= 0) close(catch_);
  if (index_ > 0) Run("ip link del vsa");
}

bool Veth::Send(const char* from, std::uint16_t fromPort, const char* to, std::uint16_t toPort,
                const std::vector<std::uint8_t>& payload) const {
  return send_ && send_->Send(inet_addr(from), fromPort, inet_addr(to), toPort, payload, true);
}

std::vector<Datagram> Veth::Caught() const {
  std::vector<Datagram> out;
  std::uint8_t buf[2048];
  for (;;) {
    sockaddr_ll from{};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(catch_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return out;
    // Only what came in at vsa: this machine's, not what the test sent.
    if (from.sll_pkttype == PACKET_OUTGOING || n < 28 || buf[9] != IPPROTO_UDP) continue;
    // The length is in 32-bit words: 0x45 gives 5 * 4 = 20, so ports start at byte 20 and payload
    // at 28. With options it is longer, hence the second size check.
    const std::size_t ihl = static_cast<std::size_t>(buf[0] & 0x0F) * 4;
    if (static_cast<std::size_t>(n) < ihl + 8) continue;
    Datagram d;
    // Addresses stay in network order, to compare with inet_addr(); ports become host order.
    std::memcpy(&d.from, buf + 12, 4);
    std::memcpy(&d.to, buf + 16, 4);
    d.fromPort = static_cast<std::uint16_t>(buf[ihl] << 8 | buf[ihl + 1]);
    d.toPort = static_cast<std::uint16_t>(buf[ihl + 2] << 8 | buf[ihl + 3]);
    d.payload.assign(buf + ihl + 8, buf + n);
    out.push_back(std::move(d));
  }
}

Socket::Socket(std::uint16_t port) {
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

Socket::~Socket() {
  if (fd_ >= 0) close(fd_);
}

// Tells which port the kernel chose after binding to 0; an unbound socket gives 0.
std::uint16_t Socket::Port() const {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

std::vector<std::vector<std::uint8_t>> Socket::Received() const {
  std::vector<std::vector<std::uint8_t>> out;
  std::uint8_t buf[2048];
  // A length of 0 is an empty datagram and is kept; only a negative result ends the loop.
  for (ssize_t n; fd_ >= 0 && (n = recv(fd_, buf, sizeof buf, 0)) >= 0;) out.emplace_back(buf, buf + n);
  return out;
}

std::vector<std::uint8_t> ConnectDatagram(std::uint32_t connectId, std::uint32_t data) {
  return netpeer::CheckedConnect(connectId, 0, data);
}

bool IsVerify(const std::vector<std::uint8_t>& d) { return netpeer::IsVerify(d.data(), d.size()); }

// The condition is tested before the deadline, so it runs at least once.
bool Until(int ms, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::Scaled(ms));
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace vethtest
