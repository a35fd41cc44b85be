#include "platform/common/NetWire.h"

#include <arpa/inet.h>
#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <algorithm>
#include <random>

#include "platform/common/NetSource.h"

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

}  // namespace

bool Pending(const ENetPeer& p) {
  return p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || p.state == ENET_PEER_STATE_CONNECTION_PENDING;
}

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

bool IsConnect(const ENetHost* host, std::uint32_t& connectId, std::uint32_t& data) {
  const std::uint8_t* d = host->receivedData;
  const std::size_t size = host->receivedDataLength;
  if (!d || size < 2) return false;
  const unsigned word = static_cast<unsigned>(d[0]) << 8 | d[1];
  const std::size_t header = HeaderSize(word);
  if (size < header + sizeof(ENetProtocolConnect)) return false;
  if ((d[header] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return false;
  // ENet keeps the connect id as its bytes come (no byte order of its
  // own), and the value given along in network order.
  std::memcpy(&connectId, d + header + offsetof(ENetProtocolConnect, connectID), sizeof connectId);
  std::uint32_t v;
  std::memcpy(&v, d + header + offsetof(ENetProtocolConnect, data), sizeof v);
  data = ntohl(v);
  return true;
}

namespace {

void DrawKey(std::uint64_t& k0, std::uint64_t& k1) {
  while (k0 == 0 && k1 == 0) {
    k0 = std::uint64_t{Random32()} << 32 | Random32();
    k1 = std::uint64_t{Random32()} << 32 | Random32();
  }
}

std::uint64_t Keyed(std::uint64_t k0, std::uint64_t k1, const void* data, std::size_t size) {
  SipHash h(k0, k1);
  h.Add(static_cast<const std::uint8_t*>(data), size);
  return h.Final();
}

bool Later(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

// True once a hold that ends at `until` ended more than forgetMs ago: the
// failures before it count no more.
bool Forgotten(std::uint32_t until, std::uint32_t nowMs, std::uint32_t forgetMs) {
  return Later(nowMs, until) && nowMs - until > forgetMs;
}

// One more failure of an address whose last hold ends at `until`: counted
// (up to 16; afresh once the last are forgotten, maxMs after that hold).
// The end of its new hold: firstMs, doubled for each failure before, at
// most maxMs.
std::uint32_t HoldAfterFailure(std::uint32_t& failures, std::uint32_t until, std::uint32_t nowMs,
                               std::uint32_t firstMs, std::uint32_t maxMs) {
  if (failures > 0 && Forgotten(until, nowMs, maxMs)) failures = 0;
  failures = std::min<std::uint32_t>(failures + 1, 16);
  return nowMs + static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{firstMs} << (failures - 1), maxMs));
}

// The entry of an address in a table of at most `capacity` entries
// (reserved at once, so that none ever moves): its own, a new one, or, in
// a full table, the one `older` puts first, given to the address afresh.
template <class Entry, class Older>
Entry& EntryOf(std::vector<Entry>& table, std::size_t capacity, std::uint32_t address, const Entry& fresh,
               Older&& older) {
  if (table.capacity() < capacity) table.reserve(capacity);
  for (Entry& e : table)
    if (e.address == address) return e;
  if (table.size() < capacity) return table.emplace_back(fresh);
  Entry* oldest = &table[0];
  for (Entry& e : table)
    if (older(e, *oldest)) oldest = &e;
  *oldest = fresh;
  return *oldest;
}

}  // namespace

bool Sightings::Again(const void* key, std::size_t size, std::uint32_t nowMs, std::uint32_t windowMs) {
  constexpr std::size_t kWays = 4;
  if (table_.empty()) {
    DrawKey(k0_, k1_);
    table_.assign(std::max(slots_, kWays), Slot{});
  }
  const std::uint64_t v = Keyed(k0_, k1_, key, size);
  const std::size_t buckets = table_.size() / kWays;
  Slot* const bucket = table_.data() + (v % buckets) * kWays;
  const std::uint32_t print = static_cast<std::uint32_t>(v >> 32) | 1;
  // An empty slot, else the one seen longest ago, takes the key.
  auto before = [&](const Slot& a, const Slot& b) {
    if (a.print == 0 || b.print == 0) return a.print == 0 && b.print != 0;
    return Later(b.at, a.at);
  };
  Slot* victim = bucket;
  for (std::size_t i = 0; i < kWays; ++i) {
    Slot& slot = bucket[i];
    if (slot.print == print) {
      const bool again = nowMs - slot.at <= windowMs;
      slot.at = nowMs;
      return again;
    }
    if (before(slot, *victim)) victim = &slot;
  }
  *victim = Slot{print, nowMs};
  return false;
}

std::size_t Doorway::Pending(const ENetHost* host) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < host->peerCount; ++i) n += netwire::Pending(host->peers[i]);
  return n;
}

std::uint32_t Doorway::CookieOf(std::uint32_t address, std::uint32_t epoch) {
  DrawKey(k0_, k1_);
  const std::uint32_t words[2] = {address, epoch};
  const std::uint32_t c = Fold(Keyed(k0_, k1_, words, sizeof words));
  return c ? c : 1;
}

// A cookie is good for the epoch it was made in and the next: 16 to 32 s.
std::uint32_t Doorway::Cookie(std::uint32_t address, std::uint32_t nowMs) { return CookieOf(address, nowMs >> 14); }

bool Doorway::Proven(enet_uint32 address, std::uint32_t cookie, std::uint32_t nowMs) {
  // The sockets' filter takes a loopback source only as it came by a
  // loopback interface: from this machine.
  if (netsource::Loopback(address)) return true;
  if (cookie == 0) return false;
  const std::uint32_t epoch = nowMs >> 14;
  return cookie == CookieOf(address, epoch) || cookie == CookieOf(address, epoch - 1);
}

bool Doorway::HeldBack(enet_uint32 address, std::uint32_t nowMs) const {
  for (const Held& h : held_)
    if (h.address == address) return Later(h.until, nowMs);
  return false;
}

void Doorway::HoldBack(enet_uint32 address, std::uint32_t nowMs) {
  // The one whose hold ended longest ago makes room.
  Held* const slot = &EntryOf(held_, kAddresses, address, Held{address, 0, nowMs},
                              [](const Held& a, const Held& b) { return Later(b.until, a.until); });
  slot->until = HoldAfterFailure(slot->failures, slot->until, nowMs, kHoldMs, kHoldMaxMs);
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
    // ENet keeps the value a CONNECT gave along (the cookie) until the
    // connection's event.
    e = Entry{true, Proven(p.address.host, p.eventData, nowMs), p.connectID, p.address.host, p.address.port, nowMs};
  }
}

std::size_t Doorway::Count(const enet_uint32* address) const {
  std::size_t n = 0;
  for (const Entry& e : entries_) n += e.pending && (!address || e.address == *address);
  return n;
}

std::uint32_t Doorway::Failures(enet_uint32 address, std::uint32_t nowMs) const {
  for (const Held& h : held_) {
    if (h.address != address) continue;
    // Forgotten a minute after its hold ended, as HoldBack starts over.
    return Forgotten(h.until, nowMs, kHoldMaxMs) ? 0 : h.failures;
  }
  return 0;
}

Doorway::Entry* Doorway::RoomFor(enet_uint32 address, std::uint32_t nowMs, bool& failed) {
  const std::uint32_t mine = Failures(address, nowMs);
  const std::size_t have = Count(&address);
  Entry* best = nullptr;
  int bestRank = 0;
  for (Entry& e : entries_) {
    if (!e.pending || e.address == address) continue;
    int rank = 0;
    if (!e.proven) {
      rank = 1;
    } else {
      const std::uint32_t theirs = Failures(e.address, nowMs);
      if (theirs > mine) rank = 2;
      else if (mine == 0 && Count(&e.address) > have + 1) rank = 3;
      else if (theirs == mine && nowMs - e.since > kGraceMs) rank = 4;
      else continue;
    }
    if (!best || rank < bestRank || (rank == bestRank && Later(best->since, e.since))) {
      best = &e;
      bestRank = rank;
    }
  }
  failed = bestRank == 2 || bestRank == 4;
  return best;
}

void Doorway::End(ENetHost* host, Entry& e, std::uint32_t nowMs, bool failed) {
  if (failed) HoldBack(e.address, nowMs);
  enet_peer_reset(&host->peers[&e - entries_.data()]);
  e = Entry{};
}

bool Doorway::Admit(ENetHost* host, std::uint32_t connectId, std::uint32_t cookie, std::uint32_t nowMs) {
  const enet_uint32 address = host->receivedAddress.host;
  const enet_uint16 port = host->receivedAddress.port;
  const bool proven = Proven(address, cookie, nowMs);
  if (!proven) {
    // The cheap tests first: a spray that never repeats ends here.
    std::uint8_t key[10];
    std::memcpy(key, &address, 4);
    std::memcpy(key + 4, &port, 2);
    std::memcpy(key + 6, &connectId, 4);
    if (!seen_.Again(key, sizeof key, nowMs, kRepeatMs) || HeldBack(address, nowMs)) return false;
  }
  Refresh(host, nowMs);
  std::size_t unproven = 0;
  bool unprovenHere = false;
  for (const Entry& e : entries_) {
    if (!e.pending) continue;
    // One under way: ENet ignores its repeats.
    if (e.address == address && e.port == port && e.connectId == connectId) return true;
    if (!e.proven) {
      ++unproven;
      unprovenHere = unprovenHere || e.address == address;
    }
  }
  if (!proven)
    return !unprovenHere && unproven < kUnproven && (perAddress_ == 0 || Count(&address) < perAddress_) &&
           (total_ == 0 || Count(nullptr) < total_);
  // Another of its own before the last completed: its oldest ends, unless
  // the address failed lately (a spray of its own): then it waits for one
  // of them to end.
  if (perAddress_ > 0 && Count(&address) >= perAddress_ && Failures(address, nowMs) > 0) {
    HoldBack(address, nowMs);
    return false;
  }
  while (perAddress_ > 0 && Count(&address) >= perAddress_) {
    Entry* oldest = nullptr;
    for (Entry& e : entries_)
      if (e.pending && e.address == address && (!oldest || Later(oldest->since, e.since))) oldest = &e;
    End(host, *oldest, nowMs, true);
  }
  while (total_ > 0 && Count(nullptr) >= total_) {
    bool failed = false;
    Entry* room = RoomFor(address, nowMs, failed);
    if (!room) {
      // Another connect id while its own is under way: a spray.
      if (Count(&address) > 0) HoldBack(address, nowMs);
      return false;
    }
    End(host, *room, nowMs, failed);
  }
  return true;
}

void Doorway::Expire(ENetHost* host, std::uint32_t nowMs, std::uint32_t limitMs) {
  Refresh(host, nowMs);
  for (Entry& e : entries_) {
    if (!e.pending) continue;
    const std::uint32_t age = nowMs - e.since;
    // Nobody answered there (unproven, within a second), or nobody
    // completed the join in its time: the address failed.
    if ((!e.proven && age > kUnprovenMs) || age > limitMs) End(host, e, nowMs, true);
  }
}

std::uint32_t AnswerBudget::ProofOf(std::uint32_t address, std::uint16_t port, std::uint32_t epoch) {
  DrawKey(k0_, k1_);
  const std::uint32_t words[3] = {address, port, epoch};
  const std::uint32_t p = Fold(Keyed(k0_, k1_, words, sizeof words));
  return p ? p : 1;
}

// A proof is good for the epoch it was made in and the next: 16 to 32 s.
std::uint32_t AnswerBudget::Proof(std::uint32_t address, std::uint16_t port, std::uint32_t nowMs) {
  return ProofOf(address, port, nowMs >> 14);
}

bool AnswerBudget::Proven(std::uint32_t address, std::uint16_t port, const std::uint32_t* proofs, std::size_t count,
                          std::uint32_t nowMs) {
  if (!proofs || count == 0) return false;
  const std::uint32_t epoch = nowMs >> 14;
  const std::uint32_t now = ProofOf(address, port, epoch), before = ProofOf(address, port, epoch - 1);
  for (std::size_t i = 0; i < count; ++i)
    if (proofs[i] == now || proofs[i] == before) return true;
  return false;
}

AnswerBudget::Verdict AnswerBudget::Judge(std::uint32_t address, std::uint16_t port, const std::uint32_t* proofs,
                                          std::size_t count, bool local, std::uint32_t nowMs) {
  if (local) return AnswerProven(address, port, nowMs);
  if (!Proven(address, port, proofs, count, nowMs)) return FirstContact(address, port, nowMs);
  // The address is there: whatever its first contacts owed is forgiven,
  // and its others come first.
  if (Contact* c = FindContact(address)) {
    *c = Contact{address, nowMs};
    c->proved = true;
  }
  return AnswerProven(address, port, nowMs);
}

AnswerBudget::Verdict AnswerBudget::AnswerProven(std::uint32_t address, std::uint16_t port, std::uint32_t nowMs) {
  // The one heard from longest ago makes room; a new one may answer a
  // second's worth at once.
  Address& a = EntryOf(addresses_, kAddresses, address, Address{address, kPerAddress * 1000, nowMs},
                       [](const Address& x, const Address& y) { return Later(y.at, x.at); });
  const std::uint32_t elapsed = std::min<std::uint32_t>(nowMs - a.at, 1000);
  a.tokens = std::min(a.tokens + elapsed * kPerAddress, kPerAddress * 1000);
  a.at = nowMs;
  // The source's own slot, else a free one, else the one answered longest
  // ago.
  Address::Port* slot = nullptr;
  for (Address::Port& p : a.ports) {
    if (p.used && p.port == port) {
      if (nowMs - p.answered < kSourceMs) return Verdict::Drop;
      slot = &p;
      break;
    }
  }
  if (a.tokens < 1000) return Verdict::Drop;
  a.tokens -= 1000;
  if (!slot) {
    slot = &a.ports[0];
    for (Address::Port& p : a.ports) {
      if (!p.used) {
        slot = &p;
        break;
      }
      if (Later(slot->answered, p.answered)) slot = &p;
    }
  }
  *slot = Address::Port{port, true, nowMs};
  return Verdict::Answer;
}

AnswerBudget::Contact* AnswerBudget::FindContact(std::uint32_t address) {
  for (Contact& c : contacts_)
    if (c.address == address) return &c;
  return nullptr;
}

int AnswerBudget::Rank(std::uint32_t address, std::uint32_t nowMs) {
  Contact* c = FindContact(address);
  if (!c) return 1;
  c->seen = nowMs;
  if (c->trial && Later(nowMs, c->trialEnd)) {
    // Answered, and never heard with its proof: nobody is there.
    c->trial = false;
    c->proved = false;
    c->held = true;
    c->holdEnd = HoldAfterFailure(c->failures, c->holdEnd, nowMs, kHoldMs, kHoldMaxMs);
  }
  if (c->held && !Later(c->holdEnd, nowMs)) c->held = false;
  if (c->trial || c->held) return -1;
  return c->proved ? 0 : c->failures > 0 ? 2 : 1;
}

void AnswerBudget::OnTrial(std::uint32_t address, std::uint32_t nowMs) {
  // The one heard from longest ago makes room.
  Contact& c = EntryOf(contacts_, kContacts, address, Contact{address, nowMs},
                       [](const Contact& x, const Contact& y) { return Later(y.seen, x.seen); });
  c.seen = nowMs;
  c.trial = true;
  c.trialEnd = nowMs + kProveMs;
}

std::uint32_t AnswerBudget::Draw() {
  while (random_ == 0) random_ = std::uint64_t{Random32()} << 32 | Random32();
  random_ ^= random_ >> 12;
  random_ ^= random_ << 25;
  random_ ^= random_ >> 27;
  return static_cast<std::uint32_t>((random_ * 0x2545F4914F6CDD1DULL) >> 32);
}

AnswerBudget::Verdict AnswerBudget::FirstContact(std::uint32_t address, std::uint16_t port, std::uint32_t nowMs) {
  if (stamps_.empty()) {
    DrawKey(k0_, k1_);
    stamps_.assign(kStamps, Stamp{});
  }
  if (slot_ == 0) {
    slot_ = 1;
    slotStart_ = nowMs;
  }
  // An address counts once a slot, however often it asks: the share is
  // fair between addresses, not between queries. Its place is one of the
  // few of its bucket; with all of them taken in this slot by others (far
  // more addresses ask than the table holds) it counts as often as it asks.
  constexpr std::size_t kWays = 4;
  Stamp* const bucket = stamps_.data() + Keyed(k0_, k1_, &address, sizeof address) % (kStamps / kWays) * kWays;
  Stamp* stamp = nullptr;
  for (std::size_t i = 0; i < kWays; ++i) {
    Stamp& s = bucket[i];
    if (s.slot == slot_ && s.address == address) {
      // Another source of the address: one of them at most is answered.
      if (s.port != port) crowded_ = true;
      return Verdict::FirstContact;
    }
    if (!stamp && s.slot != slot_) stamp = &s;
  }
  if (stamp) *stamp = Stamp{slot_, address, port};
  const int rank = Rank(address, nowMs);
  if (rank < 0) {
    crowded_ = true;
    return Verdict::FirstContact;
  }
  // The first of a slot at once: a lister on a quiet network waits for
  // nothing.
  if (!answeredFirst_) {
    answeredFirst_ = true;
    OnTrial(address, nowMs);
    return Verdict::Answer;
  }
  // The rest are drawn from all the slot's addresses of a rank alike
  // (reservoir sampling).
  Draws& d = draws_[rank];
  ++d.candidates;
  if (d.drawn < std::size(d.picks)) {
    d.picks[d.drawn++] = Source{address, port};
  } else {
    const std::size_t at = Draw() % d.candidates;
    if (at < std::size(d.picks)) d.picks[at] = Source{address, port};
  }
  return Verdict::FirstContact;
}

bool AnswerBudget::EndSlot(std::uint32_t nowMs, std::vector<Source>& picks, bool& announce) {
  picks.clear();
  announce = false;
  if (slot_ == 0 || nowMs - slotStart_ < kSlotMs) return false;
  // The ranks in their order, kPicks - 1 in all.
  std::size_t candidates = 0;
  for (Draws& d : draws_) {
    candidates += d.candidates;
    for (std::size_t i = 0; i < d.drawn && picks.size() < kPicks - 1; ++i) {
      picks.push_back(d.picks[i]);
      OnTrial(d.picks[i].address, nowMs);
    }
    d = Draws{};
  }
  announce = crowded_ || candidates > picks.size();
  slot_ = slot_ + 1 == 0 ? 1 : slot_ + 1;
  slotStart_ = nowMs;
  answeredFirst_ = crowded_ = false;
  return true;
}

}  // namespace plat::netwire
