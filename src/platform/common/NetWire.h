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
// CONNECT; its connect id goes to connectId and the value the connecting
// side gave along (its address cookie, 0 for none) to data.
bool IsConnect(const ENetHost* host, std::uint32_t& connectId, std::uint32_t& data);

// Recent sightings of keys (what a source sent, with the source), in a
// table of fixed size: a key counts as seen again when it came before
// within the window and was not crowded out since. Keys go through a keyed
// hash of a key drawn at first use, so that no sender can aim at a slot;
// a table of `slots` (a power of two) takes 8 bytes a slot, held from the
// first sighting on. With keepRepeated, keys seen again are the last to be
// crowded out by new ones.
class Sightings {
 public:
  explicit Sightings(std::size_t slots, bool keepRepeated = false) : slots_(slots), keepRepeated_(keepRepeated) {}
  // Records the key; true when it was seen within windowMs before.
  bool Again(const void* key, std::size_t size, std::uint32_t nowMs, std::uint32_t windowMs);
  std::size_t Bytes() const { return table_.size() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint32_t print = 0;  // 0: empty; bit 0 set in every key's, bit 1 once seen again
    std::uint32_t at = 0;
  };
  std::size_t slots_;
  bool keepRepeated_;
  std::uint64_t k0_ = 0, k1_ = 0;
  std::vector<Slot> table_;
};

// The connections a host has begun (a CONNECT answered with a VERIFY) that
// were never completed, and who may begin one. A CONNECT's check uses the
// key of datagrams outside a connection, so anyone can make one, from any
// source address; and every connection begun sends its VERIFY_CONNECT (and
// the resends of it) to that address. Replies to an address nobody answers
// for wait in the kernel while it looks for the address, charged to the
// host's one socket, and once they fill its send buffer nothing reaches
// the members either. So:
// - An address is proven when it showed it is there: it gave the cookie
//   the host's discovery answer handed to that address (Cookie), or it is
//   this machine's own (loopback, which no other machine can send from).
//   A proven CONNECT is let in at once, at most perAddress from one address
//   (its oldest ending first, unless the address failed lately: then it is
//   refused until one of them ends) and `total` at a time. When all are
//   taken it
//   ends, in this order, the oldest unproven connection; the oldest of an
//   address that failed more often lately than its own (see below); when
//   its own never failed lately, the oldest of an address holding two more
//   than its own; the oldest begun more than kGraceMs ago of an address
//   that failed as often.
//   Else it is refused. So a proven connection of one address is never
//   ended by another address's CONNECTs while it is young and its address
//   no worse, and an address that failed less always finds room: a joiner
//   keeps its room while its last handshake step comes, late or resent.
// - Any other CONNECT is let in only when it repeats (its address, port
//   and connect id) one seen within kRepeatMs, as every ENet client resends
//   an unanswered CONNECT, while fewer than kUnproven unproven connections
//   are begun, none of them from its address, and its address is not held
//   back. An unproven connection not completed within kUnprovenMs ends, and
//   its address is held back (2 s, doubled for each further failure, at
//   most a minute). A spray of CONNECTs from addresses nobody owns is then
//   answered a few times a second at most, and mostly not at all.
// - An address fails when a connection it began ends without completing:
//   unproven and not completed in time, proven and not completed within
//   the join's time, ended for another of its own address, or ended for
//   another address's after its grace or for its failures; and when it
//   sends a proven CONNECT of another connect id that finds no room while
//   one of its own is under way (a spray: a joiner resends its own). Its
//   failures are counted (up to 16) and forgotten a minute after its last
//   hold ended.
// None lives longer than a join may take.
class Doorway {
 public:
  static constexpr std::uint32_t kRepeatMs = 2000;
  static constexpr std::size_t kUnproven = 4;
  static constexpr std::uint32_t kUnprovenMs = 1000;
  static constexpr std::uint32_t kHoldMs = 2000;
  static constexpr std::uint32_t kHoldMaxMs = 60000;
  static constexpr std::uint32_t kGraceMs = 500;
  static constexpr std::size_t kSightings = 32768;
  static constexpr std::size_t kAddresses = 256;

  Doorway(std::size_t perAddress, std::size_t total) : perAddress_(perAddress), total_(total) {}
  // A CONNECT with a right check has just arrived at the host: true when
  // ENet may take it (room is made for it under the bounds), false when it
  // is dropped unread.
  bool Admit(ENetHost* host, std::uint32_t connectId, std::uint32_t cookie, std::uint32_t nowMs);
  // Ends the begun connections older than limitMs, and the unproven ones
  // older than kUnprovenMs.
  void Expire(ENetHost* host, std::uint32_t nowMs, std::uint32_t limitMs);
  // The cookie of an address (network order), as the discovery answer to
  // it carries it: it proves the address for about half a minute. Never 0.
  std::uint32_t Cookie(std::uint32_t address, std::uint32_t nowMs);
  // The connections begun and not completed (for tests and tools).
  static std::size_t Pending(const ENetHost* host);
  // What its tables hold, in bytes.
  std::size_t Bytes() const { return seen_.Bytes() + held_.capacity() * sizeof(Held); }

 private:
  struct Entry {
    bool pending = false;
    bool proven = false;
    std::uint32_t connectId = 0;
    enet_uint32 address = 0;
    enet_uint16 port = 0;
    std::uint32_t since = 0;
  };
  struct Held {
    enet_uint32 address = 0;
    std::uint32_t failures = 0;
    std::uint32_t until = 0;
  };
  void Refresh(ENetHost* host, std::uint32_t nowMs);
  // The begun connections, of the address when one is given.
  std::size_t Count(const enet_uint32* address) const;
  // The begun connection a proven CONNECT from the address may end for its
  // room (null for none); `failed` tells whether its address failed by it.
  Entry* RoomFor(enet_uint32 address, std::uint32_t nowMs, bool& failed);
  // Ends a begun connection; a failure of its address when `failed`.
  void End(ENetHost* host, Entry& e, std::uint32_t nowMs, bool failed);
  bool Proven(enet_uint32 address, std::uint32_t cookie, std::uint32_t nowMs);
  bool HeldBack(enet_uint32 address, std::uint32_t nowMs) const;
  void HoldBack(enet_uint32 address, std::uint32_t nowMs);
  // How often the address failed lately (0 once forgotten).
  std::uint32_t Failures(enet_uint32 address, std::uint32_t nowMs) const;
  std::uint32_t CookieOf(std::uint32_t address, std::uint32_t epoch);

  std::size_t perAddress_;
  std::size_t total_;
  std::vector<Entry> entries_;
  Sightings seen_{kSightings};
  std::vector<Held> held_;
  std::uint64_t k0_ = 0, k1_ = 0;  // the cookies' key, drawn at first use
};

// How often a host answers discovery queries. An answer is larger than its
// query and goes wherever the query's source says, which anyone may forge:
// a flood of them must neither make the host a reflector nor cost it much.
// A lister asks twice a second from one socket, so a query that repeats
// its source (address and port) within kRepeatMs is a lister's: such
// queries are answered up to kPerAddress a second from one address (several
// game instances on one machine) and kRepeated a second in all. A source
// heard for the first time is answered only from a small share of its own,
// kFirst a second in all: a lister's first query may go unanswered under a
// flood, its next one is not.
class AnswerBudget {
 public:
  static constexpr std::uint32_t kRepeatMs = 2000;
  static constexpr std::uint32_t kPerAddress = 16;
  static constexpr std::uint32_t kRepeated = 256;
  static constexpr std::uint32_t kFirst = 32;
  static constexpr std::size_t kSightings = 32768;
  static constexpr std::size_t kAddresses = 64;

  // True when the query from address:port (network order) is answered.
  bool Answer(std::uint32_t address, std::uint16_t port, std::uint32_t nowMs);
  std::size_t Bytes() const { return seen_.Bytes() + buckets_.capacity() * sizeof(Bucket); }

 private:
  // A token bucket: `rate` a second, as many at once.
  struct Bucket {
    std::uint32_t address = 0;
    std::uint32_t tokens = 0;  // thousandths
    std::uint32_t at = 0;
    bool used = false;
  };
  static bool Take(Bucket& b, std::uint32_t rate, std::uint32_t nowMs);
  Sightings seen_{kSightings, true};
  Bucket first_, repeated_;
  std::vector<Bucket> buckets_;
};

}  // namespace plat::netwire
