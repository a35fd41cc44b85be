#include "platform/common/NetSource.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/filter.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace plat::netsource {
namespace {

// What no machine sends from, on the address alone (host order): this
// network (0/8, 0.0.0.0 above all), the limited broadcast, multicast.
bool NoMachine(std::uint32_t a) {
  const std::uint32_t top = a >> 24;
  return a == 0xFFFFFFFFu || top == 0 || (top >= 224 && top < 240);
}

// Networks of 31 and 32 bits have neither a network address nor a
// broadcast: both their addresses are machines'.
constexpr int kLongestWithBroadcast = 30;

// The addresses a filter lists one by one (two instructions each, of the
// kernel's 4096); what a machine with more has is left to OneMachine.
constexpr std::size_t kFilterAddresses = 1500;

int IndexOf(const char* name) {
  std::string n = name;
  // An address's label ("e0:1") names its interface before the colon.
  if (const auto colon = n.find(':'); colon != std::string::npos) n.resize(colon);
  return static_cast<int>(if_nametoindex(n.c_str()));
}

}  // namespace

bool Loopback(std::uint32_t address) { return (ntohl(address) >> 24) == 127; }

Sources::Sources(const std::vector<Interface>& interfaces) {
  std::vector<std::uint32_t> own;
  for (const Interface& i : interfaces) {
    const std::uint32_t a = ntohl(i.address), m = ntohl(i.mask);
    own.push_back(a);
    if (i.loopback && i.index > 0 && std::find(loopbacks_.begin(), loopbacks_.end(), i.index) == loopbacks_.end())
      loopbacks_.push_back(i.index);
    if (__builtin_popcount(m) <= kLongestWithBroadcast) {
      refused_.push_back(a & m);
      refused_.push_back(a | ~m);
    }
    if (i.broadcast) refused_.push_back(ntohl(i.broadcast));
  }
  // This machine's own addresses are a machine's, whatever another
  // interface's network says.
  std::sort(own.begin(), own.end());
  refused_.erase(std::remove_if(refused_.begin(), refused_.end(),
                                [&](std::uint32_t a) { return NoMachine(a) || std::binary_search(own.begin(), own.end(), a); }),
                 refused_.end());
  std::sort(refused_.begin(), refused_.end());
  refused_.erase(std::unique(refused_.begin(), refused_.end()), refused_.end());
}

std::vector<Interface> Sources::Interfaces() {
  std::vector<Interface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    Interface f;
    f.address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
    f.mask = i->ifa_netmask ? reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr : 0xFFFFFFFFu;
    // The same field holds a point-to-point link's far end.
    if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr)
      f.broadcast = reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr;
    f.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    f.up = (i->ifa_flags & IFF_UP) != 0;
    if (f.loopback) f.index = IndexOf(i->ifa_name);
    out.push_back(f);
  }
  freeifaddrs(list);
  return out;
}

bool Sources::OneMachine(std::uint32_t address) const {
  const std::uint32_t a = ntohl(address);
  return !NoMachine(a) && !std::binary_search(refused_.begin(), refused_.end(), a);
}

bool Sources::Attach(int fd) const {
  std::vector<sock_filter> p;
  auto op = [&](std::uint16_t code, std::uint32_t k) { p.push_back(sock_filter{code, 0, 0, k}); };
  // A test whose next instruction runs when it holds: jumps over it when not.
  auto when = [&](std::uint16_t test, std::uint32_t k) {
    p.push_back(sock_filter{static_cast<std::uint16_t>(BPF_JMP | test | BPF_K), 0, 1, k});
  };
  constexpr std::uint32_t kKeep = 0xFFFFFFFFu, kDrop = 0;
  // The source address, as the IP header holds it (the filter reads it in
  // host order).
  op(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(SKF_NET_OFF + 12));
  for (std::size_t i = 0; i < refused_.size() && i < kFilterAddresses; ++i) {
    when(BPF_JEQ, refused_[i]);
    op(BPF_RET | BPF_K, kDrop);
  }
  when(BPF_JEQ, 0xFFFFFFFFu);
  op(BPF_RET | BPF_K, kDrop);
  op(BPF_ALU | BPF_RSH | BPF_K, 24);
  when(BPF_JEQ, 0);
  op(BPF_RET | BPF_K, kDrop);
  when(BPF_JGE, 240);
  op(BPF_RET | BPF_K, kKeep);
  when(BPF_JGE, 224);
  op(BPF_RET | BPF_K, kDrop);
  // 127/8 only by a loopback interface (any interface, when none is
  // known: the kernel's own rule then holds).
  if (!loopbacks_.empty()) {
    p.push_back(sock_filter{static_cast<std::uint16_t>(BPF_JMP | BPF_JEQ | BPF_K), 1, 0, 127});
    op(BPF_RET | BPF_K, kKeep);
    op(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(SKF_AD_OFF + SKF_AD_IFINDEX));
    for (const int index : loopbacks_) {
      when(BPF_JEQ, static_cast<std::uint32_t>(index));
      op(BPF_RET | BPF_K, kKeep);
    }
    op(BPF_RET | BPF_K, kDrop);
  } else {
    op(BPF_RET | BPF_K, kKeep);
  }
  sock_fprog program{static_cast<unsigned short>(p.size()), p.data()};
  return setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

Watch::Watch() {
  fd_ = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd_ < 0) return;
  sockaddr_nl a{};
  a.nl_family = AF_NETLINK;
  a.nl_groups = RTMGRP_IPV4_IFADDR;
  if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

Watch::~Watch() {
  if (fd_ >= 0) close(fd_);
}

bool Watch::Changed(std::uint32_t nowMs) {
  if (fd_ < 0) {
    if (nowMs - lastMs_ < 1000) return false;
    lastMs_ = nowMs;
    return true;
  }
  bool changed = false;
  char buf[4096];
  for (;;) {
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    // A notice, or more of them than the socket held.
    if (n > 0 || (n < 0 && errno == ENOBUFS)) {
      changed = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return changed;
  }
}

}  // namespace plat::netsource
