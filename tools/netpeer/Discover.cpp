#include "netpeer/Discover.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "net/DPlay.h"

namespace netpeer {

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The loopback broadcast and every interface's, as the game asks.
std::vector<in_addr_t> BroadcastTargets() {
  std::vector<in_addr_t> targets{htonl(0x7FFFFFFF)};
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* i = list; i; i = i->ifa_next)
      if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr)
        targets.push_back(reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr);
    freeifaddrs(list);
  }
  return targets;
}

}  // namespace

bool Discover(std::uint16_t port, const std::string& session, double end, Heard& out) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  const plat::netcore::Bytes query = plat::netcore::Query(kVarloApplicationGuid);
  const std::vector<in_addr_t> targets = BroadcastTargets();
  bool found = false;
  while (!found && Now() < end) {
    for (const in_addr_t target : targets) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = target;
      sendto(fd, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::uint8_t buf[512];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n;
    while (!found && (n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len)) > 0) {
      plat::netcore::Answer a;
      if (!plat::netcore::ParseAnswer(buf, static_cast<std::size_t>(n), a)) continue;
      if (!session.empty() && std::string(a.name).rfind(session + "&", 0) != 0) continue;
      out.address = from.sin_addr.s_addr;
      out.answer = a;
      out.datagram.assign(buf, buf + n);
      found = true;
    }
  }
  // As the game's list does with its next query: the answer's proof goes
  // back, so the host knows this address is there (an address answered
  // that never proves it is held back from first contacts a while).
  if (found && out.answer.proof) {
    plat::netcore::Proofs proofs;
    proofs.count = 1;
    proofs.proof[0] = out.answer.proof;
    const plat::netcore::Bytes back = plat::netcore::Query(kVarloApplicationGuid, proofs);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = out.address;
    sendto(fd, back.data(), back.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  close(fd);
  return found;
}

}  // namespace netpeer
