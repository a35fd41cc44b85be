// Where a datagram may come from. Every socket of the session service
// answers whatever address a datagram names as its source: a discovery
// answer with its cookie, a VERIFY_CONNECT, a whole handshake. A source
// that is no single machine's unicast address would turn each answer into
// a broadcast that every machine hears (a directed broadcast or the
// network address of an interface here, the limited broadcast), or into
// one that comes back to this machine (0.0.0.0). So a datagram is taken
// only from one machine's unicast address, and nothing is sent to any
// other: not 0.0.0.0/8, not 255.255.255.255, not multicast (224/4), not
// the network address or directed broadcast of any interface of this
// machine (prefixes of 30 bits or fewer), and 127/8 only as it arrives on
// a loopback interface. The kernel already drops most of these, but not
// 0.0.0.0 to 255.255.255.255 nor directed broadcasts as sources, and it
// drops 127/8 from other interfaces only while route_localnet is off:
// the socket filter (Attach) drops all of them in the kernel, whatever it
// is set to, and OneMachine() says the same of an address where the
// interface it came by is not known (what ENet hands its intercept, the
// address of a reply).
//
// The interfaces' addresses are read at once (Interfaces) and again when
// a Watch says they changed.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::netsource {

// One IPv4 address of an interface of this machine.
struct Interface {
  std::uint32_t address = 0;    // network order
  std::uint32_t mask = 0;       // network order
  std::uint32_t broadcast = 0;  // network order: the one the interface states, 0 for none
  int index = 0;                // the interface's index
  bool loopback = false;
  bool up = false;
};

// True for an address of 127/8 (network order): this machine's own, when
// it came by a loopback interface (which the sources' filter sees to).
bool Loopback(std::uint32_t address);

class Sources {
 public:
  // The rules that need no interface: every interface's own rules come
  // with the list.
  Sources() = default;
  explicit Sources(const std::vector<Interface>& interfaces);
  // This machine's interfaces now (empty when they cannot be read).
  static std::vector<Interface> Interfaces();

  // True when a datagram from `address` (network order) may be one
  // machine's, and a reply may go there.
  bool OneMachine(std::uint32_t address) const;
  // Puts the rules on the socket, as a filter the kernel runs on every
  // datagram before it reaches the socket (loopback sources are checked
  // for the interface they came by there). False when the kernel refused
  // it: then only OneMachine() holds.
  bool Attach(int fd) const;

 private:
  std::vector<std::uint32_t> refused_;  // host order, sorted: networks and broadcasts of the interfaces
  std::vector<int> loopbacks_;          // the loopback interfaces' indexes
};

// Tells when this machine's IPv4 addresses change: a netlink socket of the
// address notices, read without waiting.
class Watch {
 public:
  Watch();
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  // The socket to wait on, -1 when there is none.
  int Handle() const { return fd_; }
  // True when the addresses may have changed since the last call. Without
  // a netlink socket, once a second.
  bool Changed(std::uint32_t nowMs);

 private:
  int fd_ = -1;
  std::uint32_t lastMs_ = 0;
};

}  // namespace plat::netsource
