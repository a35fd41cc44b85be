// The host's door fed arbitrary datagrams and events: what a socket of the
// session service hears, through the source rule, the check and the
// doorway, as the intercept takes it, with peers completing or ending at
// the input's will. Input: a run of records {u8 op, u8 source, u16 port,
// u32 value, u8 milliseconds, u8 length, bytes}: op 0..2 a CONNECT from
// the source (no cookie, the source's right cookie, `value` as its cookie)
// with connect id `value`; 3 the peer value % 32 completes its connection;
// 4 it ends; 5 the record's bytes arrive as a datagram from the source.
// The bounds must hold after every record: at most eight connections
// begun, four from one address, none from an address that is no one
// machine's.
#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/common/NetSource.h"
#include "platform/common/NetWire.h"

namespace {

using plat::netwire::Doorway;
using plat::netwire::Pending;

const char* const kSources[] = {"10.78.0.5",   "10.78.0.6",   "10.78.0.150", "127.0.0.1",
                                "10.78.0.255", "10.78.0.0",   "0.0.0.0",     "224.0.0.1"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = enet_initialize() == 0;
  if (!ready) return 0;
  static const plat::netsource::Sources sources({{inet_addr("10.78.0.1"), inet_addr("255.255.255.0"),
                                                  inet_addr("10.78.0.255"), 2, false},
                                                 {inet_addr("127.0.0.1"), inet_addr("255.0.0.0"), 0, 1, true}});
  ENetHost* host = enet_host_create(nullptr, 32, 2, 0, 0);
  if (!host) return 0;
  plat::netwire::Secure(host);
  Doorway door(4, 8);
  std::uint32_t now = 100000;
  std::vector<std::uint8_t> datagram;
  auto arrive = [&](enet_uint32 from, enet_uint16 port, std::uint32_t id, std::uint32_t cookie) {
    host->receivedAddress.host = from;
    host->receivedAddress.port = port;
    if (!sources.OneMachine(from) || !door.Admit(host, id, cookie, now)) return;
    // What ENet does with a CONNECT it takes.
    for (std::size_t i = 0; i < host->peerCount; ++i) {
      ENetPeer& p = host->peers[i];
      if (p.state != ENET_PEER_STATE_DISCONNECTED && p.address.host == from && p.address.port == port &&
          p.connectID == id)
        return;
    }
    for (std::size_t i = 0; i < host->peerCount; ++i) {
      ENetPeer& p = host->peers[i];
      if (p.state != ENET_PEER_STATE_DISCONNECTED) continue;
      p.state = ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
      p.address.host = from;
      p.address.port = port;
      p.connectID = id;
      p.eventData = cookie;
      return;
    }
  };
  std::size_t at = 0;
  while (size - at >= 10) {
    const std::uint8_t op = data[at] % 6;
    const enet_uint32 from = inet_addr(kSources[data[at + 1] % 8]);
    const auto port = static_cast<enet_uint16>(data[at + 2] | data[at + 3] << 8);
    std::uint32_t value;
    std::memcpy(&value, data + at + 4, 4);
    now += data[at + 8];
    const std::size_t n = std::min<std::size_t>(data[at + 9], size - at - 10);
    const std::uint8_t* bytes = data + at + 10;
    at += 10 + n;
    ENetPeer& peer = host->peers[value % host->peerCount];
    switch (op) {
      case 0:
      case 1:
      case 2:
        arrive(from, port, value, op == 0 ? 0 : op == 1 ? door.Cookie(from, now) : value);
        break;
      case 3:
        if (Pending(peer)) peer.state = ENET_PEER_STATE_CONNECTED;
        break;
      case 4:
        enet_peer_reset(&peer);
        break;
      default: {
        datagram.assign(bytes, bytes + n);
        host->receivedData = datagram.data();
        host->receivedDataLength = datagram.size();
        host->receivedAddress.host = from;
        host->receivedAddress.port = port;
        std::uint32_t id = 0, cookie = 0;
        if (sources.OneMachine(from) &&
            plat::netwire::Check(host).kind == plat::netwire::Verdict::Connectionless &&
            plat::netwire::IsConnect(host, id, cookie))
          arrive(from, port, id, cookie);
        host->receivedData = nullptr;
        host->receivedDataLength = 0;
        break;
      }
    }
    door.Expire(host, now, 5000);
    std::size_t begun = 0;
    for (std::size_t i = 0; i < host->peerCount; ++i) {
      const ENetPeer& p = host->peers[i];
      if (!Pending(p)) continue;
      ++begun;
      if (!sources.OneMachine(p.address.host)) std::abort();
      std::size_t same = 0;
      for (std::size_t j = 0; j < host->peerCount; ++j) same += Pending(host->peers[j]) && host->peers[j].address.host == p.address.host;
      if (same > 4) std::abort();
    }
    if (begun > 8 || begun != Doorway::Pending(host)) std::abort();
  }
  enet_host_destroy(host);
  return 0;
}
