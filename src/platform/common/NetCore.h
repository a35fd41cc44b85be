// The session protocol without its sockets: the frames the services speak
// over ENet, the discovery datagrams, and the two state machines (the host
// of a session and a member that joined it). The service (NetService.cpp)
// feeds them with what arrives and carries out what they ask; tests and
// fuzz targets drive them directly.
//
// Frames (little-endian; the first byte is the kind):
//   member -> host
//     1 join     u32 magic, application[16], instance[16]
//     2 create   name record
//     3 destroy  (the member's own player)
//     4 data     u32 to, payload (1..kNetMaxMessage bytes)
//   host -> member
//    10 welcome  u32 magic, instance[16], u32 host player, u8 max players,
//                u8 count, count x { u32 id, name record }
//    11 refuse   u8 reason
//    12 created  u32 id (0: refused)
//    13 name     u32 id, name record
//    14 system   u32 type (3, 5 or 49), u32 id
//    15 deliver  u32 from (the sender's real player), payload
// A name record is u8 length (0..31), the short name (no NUL), u8 length
// (1), the long name: one digit "0".."3".
// Control frames travel on channel 0 only; data and deliver frames on
// channel 0 (guaranteed) or 1.
//
// Discovery datagrams:
//   query   u32 magic "VDQ1", application[16]                       (20 bytes)
//           and, from a lister that holds proofs, u8 count (1..32),
//           count x u32 proof                            (21 + 4 count bytes)
//   answer  u32 magic "VDA1", application[16], instance[16], u16 ENet port,
//           u8 max players, u8 current players, u8 name length (0..127),
//           the name, NUL, u32 cookie, u32 proof              (50 + length bytes)
// The cookie is the host's for the address it answers (the query's
// source): a joiner gives it along with its CONNECT, to show that it is
// there (netwire::Doorway). The proof is the host's for the address and
// port it answers: a lister gives every proof it holds along with its next
// queries, to show that it hears what is sent there
// (netwire::AnswerBudget). A host's announcement of its session, which
// every lister of a network hears at once, is an answer with neither
// (both 0), broadcast to the lists' port (NetListPort).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Net.h"

namespace plat::netcore {

inline constexpr std::uint32_t kJoinMagic = 0x314E5356;  // "VSN1"
inline constexpr std::uint32_t kQueryMagic = 0x31514456;   // "VDQ1"
inline constexpr std::uint32_t kAnswerMagic = 0x31414456;  // "VDA1"

enum FrameKind : std::uint8_t {
  kFrameJoin = 1,
  kFrameCreate = 2,
  kFrameDestroy = 3,
  kFrameData = 4,
  kFrameWelcome = 10,
  kFrameRefuse = 11,
  kFrameCreated = 12,
  kFrameName = 13,
  kFrameSystem = 14,
  kFrameDeliver = 15,
};

enum RefuseReason : std::uint8_t { kRefuseFull = 1, kRefuseUnknown = 2 };

inline constexpr int kChannelOrdered = 0;
inline constexpr int kChannelUnreliable = 1;
inline constexpr std::size_t kQuerySize = 20;
inline constexpr std::size_t kQueryProofs = 32;
inline constexpr std::size_t kAnswerHeader = 41;

using Bytes = std::vector<std::uint8_t>;

void PutU8(Bytes& b, std::uint8_t v);
void PutU16(Bytes& b, std::uint16_t v);
void PutU32(Bytes& b, std::uint32_t v);
void PutGuid(Bytes& b, const NetGuid& g);
std::uint32_t GetU32(const std::uint8_t* p);
std::uint16_t GetU16(const std::uint8_t* p);

// A checked name record: short name of at most 31 bytes without NUL, long
// name one digit 0..3.
bool ValidName(const NetPlayerName& name);
void PutName(Bytes& b, const NetPlayerName& name);
// Reads a name record at data[pos]; advances pos. False when it is
// truncated or not valid.
bool ReadName(const std::uint8_t* data, std::size_t size, std::size_t& pos, NetPlayerName& name);

// The system messages as the local player receives them.
Bytes SystemMessage(std::uint32_t type, std::uint32_t id, std::uint32_t currentPlayers);

// The proofs a query carries (at most kQueryProofs).
struct Proofs {
  std::size_t count = 0;
  std::uint32_t proof[kQueryProofs] = {};
};
Bytes Query(const NetGuid& application, const Proofs& proofs = {});
bool ParseQuery(const std::uint8_t* data, std::size_t size, NetGuid& application, Proofs& proofs);
bool ParseQuery(const std::uint8_t* data, std::size_t size, NetGuid& application);
struct Answer {
  NetGuid application;
  NetGuid instance;
  std::uint16_t port = 0;
  std::uint32_t maxPlayers = 0;
  std::uint32_t currentPlayers = 0;
  char name[kNetMaxSessionName + 1] = {};
  std::uint32_t cookie = 0;
  std::uint32_t proof = 0;
};
Bytes MakeAnswer(const Answer& a);
// Checks magic, length, terminator and counts (at most 8, current at most
// max) and a non-zero port.
bool ParseAnswer(const std::uint8_t* data, std::size_t size, Answer& a);

// One player of a session as a member or the host knows it.
struct RosterEntry {
  std::uint32_t id = 0;
  bool named = false;  // false: no valid name record came
  NetPlayerName name;
  int peer = -1;  // host only: the member that owns it, -1 for the host's own
};

// What the state machines ask their service to do.
class Output {
 public:
  virtual ~Output() = default;
  // Host: a frame to one member. Member: a frame to the host (peer -1).
  virtual void SendFrame(int peer, int channel, const Bytes& frame) = 0;
  // Host: the member is sent what is queued, then disconnected.
  virtual void DropPeer(int peer) = 0;
  // Host: the member's connection ends at once, with nothing more sent.
  virtual void DropPeerNow(int peer) { DropPeer(peer); }
  // A line about a misbehaving member, for the log.
  virtual void Notice(const char* line) { (void)line; }
  // A message for the local player (from 0: a system message).
  virtual void Deliver(std::uint32_t from, const std::uint8_t* data, std::size_t size) = 0;
  // The same for one that was sent without a guarantee: it may be dropped
  // when the local player falls far behind.
  virtual void DeliverUnreliable(std::uint32_t from, const std::uint8_t* data, std::size_t size) {
    Deliver(from, data, size);
  }
};

// The host of one session. Members are numbered by the service (its peer
// slots); a member is admitted by a join frame, may own one player, and
// everything it sends is stamped with that player's id. What a member sends
// is held to its budget (NetRelayBudget); a member that keeps exceeding it
// is dropped, with a notice.
class HostCore {
 public:
  HostCore(Output& out, const NetGuid& application, const NetGuid& instance, std::uint32_t maxPlayers,
           std::uint32_t firstId);

  void SetBudget(const NetRelayBudget& budget) { budget_ = budget; }
  // At most this many members without a player (joining, or dropped and
  // not gone yet) are kept: a new connection beyond it ends the oldest one
  // at once, so that the players of a full game always find room.
  void SetPlayerlessLimit(std::size_t limit) { playerlessLimit_ = limit; }

  void OnConnect(int peer, std::uint32_t nowMs);
  void OnDisconnect(int peer);
  void OnFrame(int peer, int channel, const std::uint8_t* data, std::size_t size, std::uint32_t nowMs);
  // What a member sent on the wire (its datagrams, ENet's own and those it
  // refused or dropped unread included): beyond kWireShare times its bytes
  // budget, it is over the budget as a frame beyond it is.
  void OnWire(int peer, std::uint64_t bytes, std::uint32_t nowMs);
  static constexpr std::uint32_t kWireShare = 4;
  // True while the member floods the wire beyond its share (the last time
  // less than a second ago): the service may drop what it sends unread,
  // since its wire is still metered. A member over its frame budget alone
  // is read, and each frame beyond it dropped, so that every drop is seen.
  bool Over(int peer, std::uint32_t nowMs) const;
  // Members not joined limitMs after they connected, and joined members
  // without a player limitMs after they joined (or lost their player), are
  // dropped.
  void Tick(std::uint32_t nowMs, std::uint32_t limitMs);

  NetResult CreateLocal(const NetPlayerName& name, std::uint32_t& id);
  NetResult DestroyLocal();
  // Destroys a member's player: it gets 5 with its own id, then 49, and is
  // dropped; the others get 5.
  NetResult Kick(std::uint32_t id);
  NetResult SendLocal(std::uint32_t to, bool guaranteed, const std::uint8_t* data, std::size_t size);

  std::uint32_t LocalPlayer() const { return local_; }
  std::uint32_t PlayerCount() const { return static_cast<std::uint32_t>(roster_.size()); }
  std::uint32_t MaxPlayers() const { return maxPlayers_; }
  const std::vector<RosterEntry>& Roster() const { return roster_; }
  // Test view: the player a member owns (0 for none).
  std::uint32_t PlayerOfPeer(int peer) const;

 private:
  struct Member {
    int peer = -1;
    bool joined = false;
    bool leaving = false;
    std::uint32_t player = 0;
    std::uint32_t since = 0;         // connected, joined or without a player since
    // The budget: what it may still send, in thousandths of a message and
    // of a byte, as of lastRefill.
    std::uint64_t messageCredit = 0;
    std::uint64_t byteCredit = 0;
    std::uint64_t wireCredit = 0;
    std::uint32_t lastRefill = 0;
    std::uint32_t lastWireRefill = 0;
    // A run of frames dropped over the budget.
    bool over = false;
    std::uint32_t overSince = 0;
    std::uint32_t lastDrop = 0;
    std::uint32_t dropped = 0;
    // The wire beyond its share, last at lastWireDrop.
    bool wireOver = false;
    std::uint32_t lastWireDrop = 0;
    // A connection owns one player in its life, as the game's own machines
    // do: a member that gives it up is done.
    bool hadPlayer = false;
  };
  Member* FindMember(int peer);
  // True when the frame fits the member's budget (and takes its share).
  bool Afford(Member& m, std::size_t size, std::uint32_t nowMs);
  // Notes that the member went over its budget now; true when it was
  // dropped for it.
  bool OverBudget(Member& m, std::uint32_t nowMs);
  void EvictPlayerless(int keep);
  std::uint32_t NewId();
  void Announce(const RosterEntry& e);
  // Removes the player and tells everyone else but `except` (a member).
  void Remove(std::uint32_t id, int except);
  void Relay(std::uint32_t from, int fromPeer, std::uint32_t to, int channel, const std::uint8_t* payload,
             std::size_t size);

  Output& out_;
  NetGuid application_;
  NetGuid instance_;
  std::uint32_t maxPlayers_;
  std::uint32_t nextId_;
  std::uint32_t local_ = 0;
  NetRelayBudget budget_;
  std::size_t playerlessLimit_ = static_cast<std::size_t>(-1);
  std::vector<Member> members_;
  std::vector<RosterEntry> roster_;
};

// A member of a session: joins, learns the roster, may own one player.
class MemberCore {
 public:
  enum class State { Connecting, WaitingRoster, Joined, Refused, Lost };

  MemberCore(Output& out, const NetGuid& application, const NetGuid& instance);

  // The connection to the host is up: the join frame goes out.
  void OnConnected();
  void OnDisconnect();
  void OnFrame(int channel, const std::uint8_t* data, std::size_t size);

  // Asks the host for the local player; the answer comes as a created frame.
  NetResult RequestCreate(const NetPlayerName& name);
  bool CreatePending() const { return createPending_; }
  bool CreateRefused() const { return createRefused_; }
  NetResult DestroyLocal();
  NetResult SendLocal(std::uint32_t to, bool guaranteed, const std::uint8_t* data, std::size_t size);

  State GetState() const { return state_; }
  // The host's reason when it refused the join (RefuseReason), 0 when it
  // gave none.
  std::uint8_t Refusal() const { return refusal_; }
  std::uint32_t LocalPlayer() const { return local_; }
  std::uint32_t HostPlayer() const { return hostPlayer_; }
  std::uint32_t MaxPlayers() const { return maxPlayers_; }
  const std::vector<RosterEntry>& Roster() const { return roster_; }

 private:
  RosterEntry* Find(std::uint32_t id);
  void Erase(std::uint32_t id);
  void System(std::uint32_t type, std::uint32_t id);
  void Lose();

  Output& out_;
  NetGuid application_;
  NetGuid instance_;
  State state_ = State::Connecting;
  std::uint32_t local_ = 0;
  std::uint32_t hostPlayer_ = 0;
  std::uint32_t maxPlayers_ = 0;
  bool createPending_ = false;
  bool createRefused_ = false;
  std::uint8_t refusal_ = 0;
  NetPlayerName pendingName_;
  std::vector<RosterEntry> roster_;
};

}  // namespace plat::netcore
