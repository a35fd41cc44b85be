// An ENet host for the doorway's tests, never serviced: the test sets its
// peers to the states a host would be in and its last datagram's source.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <enet/enet.h>

#include <cstdint>

#include "platform/common/NetWire.h"

namespace doortest {

using plat::netwire::Doorway;

inline enet_uint32 Address(const char* text) { return inet_addr(text); }

// An ENet host whose peers and last datagram the test sets.
struct Host {
  explicit Host(std::size_t peers = 32) {
    EXPECT_EQ(enet_initialize(), 0);
    h = enet_host_create(nullptr, peers, 2, 0, 0);
  }
  ~Host() { enet_host_destroy(h); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // A datagram from address:port just arrived.
  void From(enet_uint32 address, enet_uint16 port) {
    h->receivedAddress.host = address;
    h->receivedAddress.port = port;
  }
  // What ENet does with a CONNECT it takes: a peer begins the connection.
  void Begin(enet_uint32 address, enet_uint16 port, std::uint32_t connectId, std::uint32_t cookie) {
    for (std::size_t i = 0; i < h->peerCount; ++i) {
      ENetPeer& p = h->peers[i];
      if (p.state != ENET_PEER_STATE_DISCONNECTED) continue;
      p.state = ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
      p.address.host = address;
      p.address.port = port;
      p.connectID = connectId;
      p.eventData = cookie;
      return;
    }
  }
  // The peer of a connection begun or made, null for none.
  ENetPeer* Find(enet_uint32 address, enet_uint16 port, std::uint32_t connectId) const {
    for (std::size_t i = 0; i < h->peerCount; ++i) {
      ENetPeer& p = h->peers[i];
      if (p.state != ENET_PEER_STATE_DISCONNECTED && p.address.host == address && p.address.port == port &&
          p.connectID == connectId)
        return &p;
    }
    return nullptr;
  }
  // A CONNECT arrives: true when it was let in (and ENet then begins it).
  bool Connect(Doorway& door, enet_uint32 address, enet_uint16 port, std::uint32_t connectId, std::uint32_t cookie,
               std::uint32_t nowMs) {
    From(address, port);
    if (!door.Admit(h, connectId, cookie, nowMs)) return false;
    if (!Find(address, port, connectId)) Begin(address, port, connectId, cookie);
    // The housekeeping that follows at once notes when it began.
    door.Expire(h, nowMs, 5000);
    return true;
  }
  ENetHost* h;
};

}  // namespace doortest
