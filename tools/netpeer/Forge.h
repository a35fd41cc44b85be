// Datagrams of netpeer's own making, below the session service, for its
// strangers (Raw.cpp, Door.cpp) and the platform's tests of the service
// (tests/platform/VethFixture.h): IPv4 and UDP headers written by hand, so
// that any source address goes out, and ENet's own datagrams.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "platform/common/NetCore.h"

namespace netpeer {

using plat::netcore::Bytes;

// Seconds of the steady clock.
double Now();

// Numbers as the IP, UDP and ENet headers hold them (big-endian).
void Put16(Bytes& b, unsigned v);
void Put32(Bytes& b, std::uint32_t v);

// IPv4 UDP datagrams from any source: through a raw socket (any source but
// 0.0.0.0, which the kernel fills in), or, given an interface's index,
// through a packet socket on it (any source at all, sent to every
// machine's link address). Ports in host order, addresses in network order.
class Forger {
 public:
  // Without a wire (-1), the raw socket alone; an index of 0 (no
  // interface found) makes no valid forger.
  explicit Forger(int wire = -1);
  ~Forger();
  Forger(const Forger&) = delete;
  Forger& operator=(const Forger&) = delete;
  // The raw socket, and the packet socket when an interface was given.
  bool Valid() const;
  bool Send(in_addr_t from, std::uint16_t fromPort, in_addr_t to, std::uint16_t toPort, const Bytes& payload,
            bool packet = false) const;

 private:
  int raw_, packet_ = -1, wire_;
};

// An ENet datagram with one command and this program's check, made with
// `key` (the connect id's four bytes as its CONNECT carried them; zeros
// outside a connection): a header naming the peer and session, the time.
Bytes CheckedDatagram(unsigned peer, unsigned session, const std::uint8_t key[4], const Bytes& command);

// ENet's CONNECT command: its own peer number, the connect id (its bytes
// big-endian) and the value given along (the cookie).
Bytes ConnectCommand(std::uint32_t connectId, std::uint16_t outgoingPeer, std::uint32_t data);

// A CONNECT outside any connection, with this program's check (the key
// of a datagram outside a connection: zeros), as a joiner sends it first.
Bytes CheckedConnect(std::uint32_t connectId, std::uint16_t outgoingPeer, std::uint32_t data);

// True when an ENet datagram of this program's form begins with a
// VERIFY_CONNECT.
bool IsVerify(const std::uint8_t* datagram, std::size_t size);

}  // namespace netpeer
