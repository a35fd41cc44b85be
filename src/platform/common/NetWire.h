// What binds an ENet datagram to its connection. Stock ENet trusts a
// datagram that names a peer's address, port, peer id and two-bit session
// id, all of which a stranger on the network can guess or sweep; and the
// connect id it picks for a connection is a counter seeded from the clock.
// Here every connection's id is drawn from the system's random source by
// the side that connects (it travels only in the CONNECT and VERIFY_CONNECT
// of the handshake), and every datagram carries a 32-bit check over its
// bytes and that id, in the checksum field ENet reserves in its header: a
// stranger who did not see the handshake cannot make a datagram that
// passes. The check is SipHash-2-4 (its 64 bits folded to 32) over the
// datagram with the connect id in the field (0 before the host's VERIFY
// names the peer, as ENet fills it).
//
// Every host of the session's services and tools is Secure(); a connection
// starts with Connect(). Check() is what an intercept calls first: it finds
// the peer a datagram belongs to and tests the check, before ENet reads
// anything of it.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::netwire {

// 32 bits from the system's random source (getrandom).
std::uint32_t Random32();

// The check of one datagram given as ENet's buffers (what ENet calls as the
// host's checksum).
std::uint32_t Checksum(const ENetBuffer* buffers, std::size_t count);

// Makes the host put the check on every datagram it sends and ask for it on
// every one it receives.
void Secure(ENetHost* host);

// enet_host_connect with a connect id from the system's random source
// (never 0, the value of datagrams outside a connection). Null when ENet
// has no free peer.
ENetPeer* Connect(ENetHost* host, const ENetAddress& address, std::size_t channels, std::uint32_t data);

struct Verdict {
  enum Kind {
    Stranger,        // no proof: drop it unread
    Connectionless,  // a datagram outside any connection (a CONNECT), its check right
    Peer,            // a datagram of the connection `peer`, its check right
  } kind = Stranger;
  int peer = -1;
};
// Judges the datagram the host has just received (host->receivedData), as
// an intercept sees it. A datagram judged right is not checked again when
// ENet then asks for its check.
Verdict Check(ENetHost* host);

// True when the connectionless datagram just received begins with a
// CONNECT; its connect id goes to connectId.
bool IsConnect(const ENetHost* host, std::uint32_t& connectId);

// The connections a host has begun (a CONNECT answered with a VERIFY) that
// were never completed. A stranger can begin them by the thousand without
// ever answering, and ENet keeps each for up to half a minute: here at most
// perAddress of them come from one address and at most `total` at a time,
// the oldest ending first, and none lives longer than a join may take.
class Doorway {
 public:
  Doorway(std::size_t perAddress, std::size_t total) : perAddress_(perAddress), total_(total) {}
  // A CONNECT with a right check has just arrived at the host: makes room
  // for it under the bounds (unless it repeats one under way).
  void Admit(ENetHost* host, std::uint32_t connectId, std::uint32_t nowMs);
  // Ends the begun connections older than limitMs.
  void Expire(ENetHost* host, std::uint32_t nowMs, std::uint32_t limitMs);
  // The connections begun and not completed (for tests and tools).
  static std::size_t Pending(const ENetHost* host);

 private:
  struct Entry {
    bool pending = false;
    std::uint32_t connectId = 0;
    enet_uint32 address = 0;
    enet_uint16 port = 0;
    std::uint32_t since = 0;
  };
  void Refresh(ENetHost* host, std::uint32_t nowMs);
  // Ends the oldest begun connection (of the address, when one is given).
  void EndOldest(ENetHost* host, const enet_uint32* address);

  std::size_t perAddress_;
  std::size_t total_;
  std::vector<Entry> entries_;
};

}  // namespace plat::netwire
