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

// True while the peer's connection is begun and not completed (a CONNECT
// answered with a VERIFY_CONNECT, or sent and not yet answered).
bool Pending(const ENetPeer& peer);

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
// CONNECT; its connect id goes to connectId (as ENet keeps it in the peer
// it begins, ENetPeer::connectID) and the value the connecting side gave
// along (its address cookie, 0 for none) to data.
bool IsConnect(const ENetHost* host, std::uint32_t& connectId, std::uint32_t& data);

// Recent sightings of keys (what a source sent, with the source), in a
// table of fixed size: a key counts as seen again when it came before
// within the window and was not crowded out since. Keys go through a keyed
// hash of a key drawn at first use, so that no sender can aim at a slot;
// a table of `slots` (a power of two) takes 8 bytes a slot, held from the
// first sighting on.
class Sightings {
 public:
  explicit Sightings(std::size_t slots) : slots_(slots) {}
  // Records the key; true when it was seen within windowMs before.
  bool Again(const void* key, std::size_t size, std::uint32_t nowMs, std::uint32_t windowMs);
  std::size_t Bytes() const { return table_.size() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint32_t print = 0;  // 0: empty; bit 0 set in every key's
    std::uint32_t at = 0;
  };
  std::size_t slots_;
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

// How a host answers discovery queries. An answer is larger than its query
// and goes wherever the query's source says, which anyone may forge: a
// flood of them must neither make the host a reflector, nor pile up in the
// kernel (an answer to an address nobody owns waits there while the kernel
// looks for it, charged to the socket), nor keep a session off an honest
// list, nor cost the host much. A source's asking again proves nothing
// (anyone can forge it again and again); what proves it is that it heard
// what was sent to it alone. So:
// - Every answer to a source carries the source's proof: a keyed hash of
//   its address, its port and the time, drawn per session, good for 16 to
//   32 s (Proof). A lister gives back the proofs it holds with its next
//   queries; a query that carries its source's proof, or comes from this
//   machine's own loopback, is a proven lister's. It is answered at once,
//   at most once in kSourceMs from one source and kPerAddress a second to
//   one address (several game instances on one machine): no forged source
//   can spend what a proven lister is owed, and a proof seen on the wire
//   and given back from elsewhere only brings its own lister its answers.
// - Any other query is a first contact. First contacts are answered from a
//   small share, fair between addresses: the first of a slot of kSlotMs at
//   once, then kPicks - 1 more of the others, drawn at the slot's end from
//   the addresses heard in it (however often each asked). An address
//   answered so must prove itself within kProveMs; one that does not is
//   held back from the share (kHoldMs, doubled for each further failure,
//   at most kHoldMaxMs), and is drawn after the others from then on: a
//   flood from addresses nobody owns spends each of them once, and little
//   of what waits in the kernel. An address that proved itself is drawn
//   first (another game instance of a machine already listing).
// - A slot whose first contacts were not all answered calls for an
//   announcement (EndSlot's): the host broadcasts its session's answer,
//   without cookie or proof, to the lists' port of the networks they came
//   from, which every lister there hears; each one's proof comes from its
//   turn in the share.
// The service drops, before this, a query that cannot be a lister's (from
// outside every network of the host's and not from its own loopback: a
// lister only broadcasts).
class AnswerBudget {
 public:
  static constexpr std::uint32_t kSourceMs = 200;
  static constexpr std::uint32_t kPerAddress = 32;
  static constexpr std::size_t kAddresses = 64;
  static constexpr std::size_t kPorts = 8;
  static constexpr std::uint32_t kSlotMs = 500;
  static constexpr std::size_t kPicks = 8;
  static constexpr std::uint32_t kProveMs = 2000;
  static constexpr std::uint32_t kHoldMs = 4000;
  static constexpr std::uint32_t kHoldMaxMs = 60000;
  static constexpr std::size_t kContacts = 256;
  static constexpr std::size_t kStamps = 4096;

  struct Source {
    std::uint32_t address = 0;  // network order
    std::uint16_t port = 0;     // network order
  };
  enum class Verdict {
    Answer,        // answer it now
    FirstContact,  // a first contact: it may be drawn at the slot's end
    Drop,          // a proven lister's beyond its share: nothing
  };

  // The proof an answer to address:port (network order) carries. Never 0.
  std::uint32_t Proof(std::uint32_t address, std::uint16_t port, std::uint32_t nowMs);
  // A query from address:port with the proofs it carries; local when it
  // comes from this machine's own loopback.
  Verdict Judge(std::uint32_t address, std::uint16_t port, const std::uint32_t* proofs, std::size_t count, bool local,
                std::uint32_t nowMs);
  // True once a slot is over (false before its end, with nothing done):
  // the first contacts drawn to be answered now go to picks (emptied
  // first), and announce says whether some first contact of the slot went
  // unanswered.
  bool EndSlot(std::uint32_t nowMs, std::vector<Source>& picks, bool& announce);
  std::size_t Bytes() const {
    return addresses_.capacity() * sizeof(Address) + contacts_.capacity() * sizeof(Contact) +
           stamps_.capacity() * sizeof(Stamp);
  }

 private:
  // A proven address: a token bucket of kPerAddress a second, and when its
  // last few sources were answered.
  struct Address {
    std::uint32_t address = 0;
    std::uint32_t tokens = 0;  // thousandths
    std::uint32_t at = 0;
    struct Port {
      std::uint16_t port = 0;
      bool used = false;
      std::uint32_t answered = 0;
    } ports[kPorts] = {};
  };
  // An address of first contacts: on trial since it was answered, or held
  // back from the share.
  struct Contact {
    std::uint32_t address = 0;
    std::uint32_t seen = 0;
    bool trial = false;
    std::uint32_t trialEnd = 0;
    std::uint32_t failures = 0;
    bool held = false;
    std::uint32_t holdEnd = 0;
    bool proved = false;
  };
  // The order first contacts are drawn in: of addresses that proved
  // themselves, of addresses not known, of those that failed before.
  static constexpr std::size_t kRanks = 3;
  // The slot an address was last heard in, and from which port (in
  // buckets of a few, by a keyed hash of the address).
  struct Stamp {
    std::uint32_t slot = 0;
    std::uint32_t address = 0;
    std::uint16_t port = 0;
  };
  std::uint32_t ProofOf(std::uint32_t address, std::uint16_t port, std::uint32_t epoch);
  bool Proven(std::uint32_t address, std::uint16_t port, const std::uint32_t* proofs, std::size_t count,
              std::uint32_t nowMs);
  Verdict AnswerProven(std::uint32_t address, std::uint16_t port, std::uint32_t nowMs);
  Verdict FirstContact(std::uint32_t address, std::uint16_t port, std::uint32_t nowMs);
  Contact* FindContact(std::uint32_t address);
  // The rank the share draws the address in, or -1 when it may not
  // answer it now (a trial that ran out is a failure, held back from here
  // on).
  int Rank(std::uint32_t address, std::uint32_t nowMs);
  void OnTrial(std::uint32_t address, std::uint32_t nowMs);
  std::uint32_t Draw();

  std::uint64_t k0_ = 0, k1_ = 0;  // the proofs' and the stamps' key, drawn at first use
  std::uint64_t random_ = 0;
  std::vector<Address> addresses_;
  std::vector<Contact> contacts_;
  std::vector<Stamp> stamps_;
  // The slot under way: its number (never 0), its start, by rank the
  // addresses heard in it that the share may answer and those drawn so
  // far, and whether one went unanswered already.
  std::uint32_t slot_ = 0;
  std::uint32_t slotStart_ = 0;
  struct Draws {
    std::size_t candidates = 0;
    std::size_t drawn = 0;
    Source picks[kPicks - 1];
  } draws_[kRanks];
  bool answeredFirst_ = false;
  bool crowded_ = false;
};

}  // namespace plat::netwire
