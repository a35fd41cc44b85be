#include "platform/common/NetWire.h"

#include <arpa/inet.h>
#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <random>

namespace plat::netwire {
namespace {

std::uint64_t Rotl(std::uint64_t v, int b) { return (v << b) | (v >> (64 - b)); }

// SipHash-2-4 over bytes given in pieces.
class SipHash {
 public:
  SipHash(std::uint64_t k0, std::uint64_t k1)
      : v0_(k0 ^ 0x736f6d6570736575ULL),
        v1_(k1 ^ 0x646f72616e646f6dULL),
        v2_(k0 ^ 0x6c7967656e657261ULL),
        v3_(k1 ^ 0x7465646279746573ULL) {}

  void Add(const std::uint8_t* p, std::size_t n) {
    total_ += n;
    while (n > 0) {
      if (fill_ == 0 && n >= 8) {
        std::uint64_t m = 0;
        for (int i = 0; i < 8; ++i) m |= std::uint64_t{p[i]} << (8 * i);
        Block(m);
        p += 8;
        n -= 8;
        continue;
      }
      tail_ |= std::uint64_t{*p++} << (8 * fill_);
      --n;
      if (++fill_ == 8) {
        Block(tail_);
        tail_ = 0;
        fill_ = 0;
      }
    }
  }

  std::uint64_t Final() {
    const std::uint64_t b = (std::uint64_t{total_ & 0xff} << 56) | tail_;
    Block(b);
    v2_ ^= 0xff;
    for (int i = 0; i < 4; ++i) Round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  void Round() {
    v0_ += v1_;
    v1_ = Rotl(v1_, 13);
    v1_ ^= v0_;
    v0_ = Rotl(v0_, 32);
    v2_ += v3_;
    v3_ = Rotl(v3_, 16);
    v3_ ^= v2_;
    v0_ += v3_;
    v3_ = Rotl(v3_, 21);
    v3_ ^= v0_;
    v2_ += v1_;
    v1_ = Rotl(v1_, 17);
    v1_ ^= v2_;
    v2_ = Rotl(v2_, 32);
  }
  void Block(std::uint64_t m) {
    v3_ ^= m;
    Round();
    Round();
    v0_ ^= m;
  }

  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;
  int fill_ = 0;
  std::uint64_t total_ = 0;
};

// Fixed, and no secret: the secret of a connection is its connect id in
// the datagram's checksum field. These keep the check apart from any other
// use of SipHash.
constexpr std::uint64_t kK0 = 0x56617276'6c6f3257ULL;
constexpr std::uint64_t kK1 = 0x69726550'726f6f66ULL;

std::uint32_t Fold(std::uint64_t v) { return static_cast<std::uint32_t>(v ^ (v >> 32)); }

// The datagram Check() has just found right, so that ENet's own test of it
// (the same bytes, the same connect id in the field) costs nothing more.
struct Checked {
  const void* data = nullptr;
  std::size_t size = 0;
  std::uint32_t sum = 0;
};
thread_local Checked t_checked;

enet_uint32 ENET_CALLBACK HostChecksum(const ENetBuffer* buffers, std::size_t count) {
  if (count == 1 && t_checked.data && buffers[0].data == t_checked.data && buffers[0].dataLength == t_checked.size) {
    t_checked.data = nullptr;
    return t_checked.sum;
  }
  return Checksum(buffers, count);
}

// The size of a datagram's protocol header, the checksum field included,
// from its first 16 bits.
std::size_t HeaderSize(unsigned word) {
  return ((word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2) + sizeof(enet_uint32);
}

bool Pending(const ENetPeer& p) {
  return p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || p.state == ENET_PEER_STATE_CONNECTION_PENDING;
}

}  // namespace

std::uint32_t Random32() {
  std::uint32_t v = 0;
  for (;;) {
    const ssize_t n = getrandom(&v, sizeof v, 0);
    if (n == static_cast<ssize_t>(sizeof v)) return v;
    if (n < 0 && errno != EINTR) break;
  }
  // A kernel without getrandom: the library's source reads the same pool.
  return static_cast<std::uint32_t>(std::random_device{}());
}

std::uint32_t Checksum(const ENetBuffer* buffers, std::size_t count) {
  SipHash h(kK0, kK1);
  for (std::size_t i = 0; i < count; ++i) h.Add(static_cast<const std::uint8_t*>(buffers[i].data), buffers[i].dataLength);
  return Fold(h.Final());
}

void Secure(ENetHost* host) {
  if (host) host->checksum = HostChecksum;
}

ENetPeer* Connect(ENetHost* host, const ENetAddress& address, std::size_t channels, std::uint32_t data) {
  std::uint32_t id = 0;
  while (id == 0) id = Random32();
  // ENet takes the connect id as the next value of the host's seed.
  host->randomSeed = id - 1;
  ENetPeer* peer = enet_host_connect(host, &address, channels, data);
  host->randomSeed = Random32();
  if (peer && peer->connectID != id) {
    // An ENet that chooses it otherwise: no connection rather than a
    // guessable one.
    enet_peer_reset(peer);
    return nullptr;
  }
  return peer;
}

Verdict Check(ENetHost* host) {
  t_checked.data = nullptr;
  std::uint8_t* data = host->receivedData;
  const std::size_t size = host->receivedDataLength;
  if (!data || size < 2) return {};
  const unsigned word = static_cast<unsigned>(data[0]) << 8 | data[1];
  // This program never compresses.
  if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return {};
  const std::size_t header = HeaderSize(word);
  if (size < header) return {};
  const unsigned id = word & ~static_cast<unsigned>(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  const unsigned session = (word & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
  const ENetPeer* peer = nullptr;
  if (id != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
    if (id >= host->peerCount) return {};
    peer = &host->peers[id];
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE ||
        peer->address.host != host->receivedAddress.host || peer->address.port != host->receivedAddress.port ||
        (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && session != peer->incomingSessionID))
      return {};
  }
  // The check as ENet makes it: the field holds the connect id meanwhile.
  std::uint8_t* field = data + header - sizeof(enet_uint32);
  std::uint32_t sent;
  std::memcpy(&sent, field, sizeof sent);
  const std::uint32_t key = peer ? peer->connectID : 0;
  std::memcpy(field, &key, sizeof key);
  ENetBuffer whole;
  whole.data = data;
  whole.dataLength = size;
  const std::uint32_t sum = Checksum(&whole, 1);
  std::memcpy(field, &sent, sizeof sent);
  if (sum != sent) return {};
  t_checked = Checked{data, size, sum};
  if (!peer) return {Verdict::Connectionless, -1};
  return {Verdict::Peer, static_cast<int>(id)};
}

bool IsConnect(const ENetHost* host, std::uint32_t& connectId) {
  const std::uint8_t* data = host->receivedData;
  const std::size_t size = host->receivedDataLength;
  if (!data || size < 2) return false;
  const unsigned word = static_cast<unsigned>(data[0]) << 8 | data[1];
  const std::size_t header = HeaderSize(word);
  if (size < header + sizeof(ENetProtocolConnect)) return false;
  if ((data[header] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return false;
  std::uint32_t id;
  std::memcpy(&id, data + header + offsetof(ENetProtocolConnect, connectID), sizeof id);
  connectId = ntohl(id);
  return true;
}

std::size_t Doorway::Pending(const ENetHost* host) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < host->peerCount; ++i) n += netwire::Pending(host->peers[i]);
  return n;
}

void Doorway::Refresh(ENetHost* host, std::uint32_t nowMs) {
  entries_.resize(host->peerCount);
  for (std::size_t i = 0; i < host->peerCount; ++i) {
    const ENetPeer& p = host->peers[i];
    Entry& e = entries_[i];
    if (!netwire::Pending(p)) {
      e = Entry{};
      continue;
    }
    if (e.pending && e.connectId == p.connectID && e.address == p.address.host && e.port == p.address.port) continue;
    e = Entry{true, p.connectID, p.address.host, p.address.port, nowMs};
  }
}

void Doorway::EndOldest(ENetHost* host, const enet_uint32* address) {
  Entry* oldest = nullptr;
  for (Entry& e : entries_) {
    if (!e.pending || (address && e.address != *address)) continue;
    if (!oldest || static_cast<std::int32_t>(e.since - oldest->since) < 0) oldest = &e;
  }
  if (!oldest) return;
  enet_peer_reset(&host->peers[oldest - entries_.data()]);
  *oldest = Entry{};
}

void Doorway::Admit(ENetHost* host, std::uint32_t connectId, std::uint32_t nowMs) {
  Refresh(host, nowMs);
  const enet_uint32 address = host->receivedAddress.host;
  for (const Entry& e : entries_)
    if (e.pending && e.address == address && e.port == host->receivedAddress.port && e.connectId == connectId) return;
  auto count = [&](const enet_uint32* from) {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.pending && (!from || e.address == *from);
    return n;
  };
  while (perAddress_ > 0 && count(&address) >= perAddress_) EndOldest(host, &address);
  while (total_ > 0 && count(nullptr) >= total_) EndOldest(host, nullptr);
}

void Doorway::Expire(ENetHost* host, std::uint32_t nowMs, std::uint32_t limitMs) {
  Refresh(host, nowMs);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.pending || nowMs - e.since <= limitMs) continue;
    enet_peer_reset(&host->peers[i]);
    e = Entry{};
  }
}

}  // namespace plat::netwire
