/*
 * Implements the session protocol apart from sockets: byte encoding, the search query and answer,
 * and the two ends of a running session. Both ends take events and frames in and send their
 * results through Output. A member joins, receives the roster in a welcome, then asks for its
 * player; the host gives out ids, relays data between players and tells the others of each arrival
 * and departure. The host alone decides the roster, and members keep a copy built from its frames.
 * The host also charges members for what they send and drops those that stay over budget.
 */
#include "platform/common/NetCore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat {

bool NetGuid::IsNull() const {
  return std::all_of(std::begin(bytes), std::end(bytes), [](std::uint8_t b) { return b == 0; });
}

}  // namespace plat

namespace plat::netcore {

void PutU8(Bytes& b, std::uint8_t v) { b.push_back(v); }
// Numbers travel with the low byte first whatever the machine's order: 0x1234 is sent as 34 12.
void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutGuid(Bytes& b, const NetGuid& g) { b.insert(b.end(), std::begin(g.bytes), std::end(g.bytes)); }
std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

namespace {

NetGuid ReadGuid(const std::uint8_t* p) {
  NetGuid g;
  std::memcpy(g.bytes, p, 16);
  return g;
}

// Length of a C string held in a fixed field, or the field size when it is
// not terminated.
std::size_t FieldLength(const char* s, std::size_t field) {
  const void* nul = std::memchr(s, 0, field);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : field;
}

// A message for the local player, as guaranteed as the channel it came on.
void DeliverOn(Output& out, int channel, std::uint32_t from, const std::uint8_t* payload, std::size_t size) {
  if (channel == kChannelOrdered) out.Deliver(from, payload, size);
  else out.DeliverUnreliable(from, payload, size);
}

}  // namespace

// The short name must end within its limit, and the long name must be a single digit from '0' to
// '3'.
bool ValidName(const NetPlayerName& name) {
  if (FieldLength(name.shortName, sizeof name.shortName) > kNetMaxShortName) return false;
  return name.longName[0] >= '0' && name.longName[0] <= '3' && name.longName[1] == 0;
}

// Each part is a length byte followed by that many characters, without a terminator; ReadName
// expects the same form.
void PutName(Bytes& b, const NetPlayerName& name) {
  const std::size_t shortLen = FieldLength(name.shortName, kNetMaxShortName);
  PutU8(b, static_cast<std::uint8_t>(shortLen));
  b.insert(b.end(), name.shortName, name.shortName + shortLen);
  const std::size_t longLen = FieldLength(name.longName, kNetMaxShortName);
  PutU8(b, static_cast<std::uint8_t>(longLen));
  b.insert(b.end(), name.longName, name.longName + longLen);
}

// Reads at pos and moves it past the name. Each length is checked against the bytes left before it
// is used, and pos never exceeds size, so size - pos cannot wrap. On false, name and pos may be
// partly advanced and should not be used.
bool ReadName(const std::uint8_t* data, std::size_t size, std::size_t& pos, NetPlayerName& name) {
  name = NetPlayerName{};
  if (pos >= size) return false;
  const std::size_t shortLen = data[pos++];
  if (shortLen > kNetMaxShortName || size - pos < shortLen) return false;
  // A zero inside the counted characters would make the stored name shorter than the length sent.
  if (std::memchr(data + pos, 0, shortLen)) return false;
  std::memcpy(name.shortName, data + pos, shortLen);
  pos += shortLen;
  if (pos >= size) return false;
  const std::size_t longLen = data[pos++];
  if (longLen != 1 || size - pos < 1) return false;
  name.longName[0] = static_cast<char>(data[pos++]);
  return ValidName(name);
}

// Builds the message the local player receives: 16 bytes for a created player, 12 for a destroyed
// one, and the bare 4-byte type for others.
Bytes SystemMessage(std::uint32_t type, std::uint32_t id, std::uint32_t currentPlayers) {
  Bytes b;
  PutU32(b, type);
  if (type == kNetSysCreatePlayer || type == kNetSysDestroyPlayer) {
    PutU32(b, 1);  // a player, not a group
    PutU32(b, id);
  }
  if (type == kNetSysCreatePlayer) PutU32(b, currentPlayers);
  return b;
}

Bytes Query(const NetGuid& application, const Proofs& proofs) {
  Bytes b;
  PutU32(b, kQueryMagic);
  PutGuid(b, application);
  const std::size_t count = std::min(proofs.count, kQueryProofs);
  // No proofs means no count byte either. ParseQuery refuses a count of 0, so a query without
  // proofs has one form only.
  if (count == 0) return b;
  PutU8(b, static_cast<std::uint8_t>(count));
  for (std::size_t i = 0; i < count; ++i) PutU32(b, proofs.proof[i]);
  return b;
}

bool ParseQuery(const std::uint8_t* data, std::size_t size, NetGuid& application, Proofs& proofs) {
  proofs.count = 0;
  if (size < kQuerySize || GetU32(data) != kQueryMagic) return false;
  if (size > kQuerySize) {
    const std::size_t count = data[kQuerySize];
    // The size must match exactly: with 2 proofs, 1 + 8 bytes follow the fixed part.
    if (count == 0 || count > kQueryProofs || size != kQuerySize + 1 + 4 * count) return false;
    for (std::size_t i = 0; i < count; ++i) proofs.proof[i] = GetU32(data + kQuerySize + 1 + 4 * i);
    proofs.count = count;
  }
  // Written last, so a refused query leaves application as it was; proofs.count is then 0.
  application = ReadGuid(data + 4);
  return true;
}

bool ParseQuery(const std::uint8_t* data, std::size_t size, NetGuid& application) {
  Proofs proofs;
  return ParseQuery(data, size, application, proofs);
}

// The fixed part is 41 bytes: magic 4, two GUIDs of 16, port 2, and one byte each for the two
// player counts and the name length. Name, zero byte, cookie and proof follow, so a 5-letter name
// gives 41 + 5 + 1 + 8 = 55 bytes.
Bytes MakeAnswer(const Answer& a) {
  Bytes b;
  PutU32(b, kAnswerMagic);
  PutGuid(b, a.application);
  PutGuid(b, a.instance);
  PutU16(b, a.port);
  PutU8(b, static_cast<std::uint8_t>(a.maxPlayers));
  PutU8(b, static_cast<std::uint8_t>(a.currentPlayers));
  const std::size_t len = FieldLength(a.name, kNetMaxSessionName);
  PutU8(b, static_cast<std::uint8_t>(len));
  b.insert(b.end(), a.name, a.name + len);
  PutU8(b, 0);
  PutU32(b, a.cookie);
  PutU32(b, a.proof);
  return b;
}

bool ParseAnswer(const std::uint8_t* data, std::size_t size, Answer& a) {
  // Clearing first also leaves zeros behind the copied name. The range test below comes after some
  // fields are filled, so on false the contents mean nothing.
  a = Answer{};
  if (size < kAnswerHeader + 1 || GetU32(data) != kAnswerMagic) return false;
  const std::size_t len = data[40];
  if (len > kNetMaxSessionName || size != kAnswerHeader + len + 1 + 8) return false;
  if (data[kAnswerHeader + len] != 0 || std::memchr(data + kAnswerHeader, 0, len)) return false;
  a.application = ReadGuid(data + 4);
  a.instance = ReadGuid(data + 20);
  a.port = GetU16(data + 36);
  a.maxPlayers = data[38];
  a.currentPlayers = data[39];
  if (a.port == 0 || a.maxPlayers == 0 || a.maxPlayers > kNetMaxPlayers || a.currentPlayers > a.maxPlayers)
    return false;
  std::memcpy(a.name, data + kAnswerHeader, len);
  a.cookie = GetU32(data + kAnswerHeader + len + 1);
  a.proof = GetU32(data + kAnswerHeader + len + 5);
  return true;
}

// ---------------------------------------------------------------- host ---

HostCore::HostCore(Output& out, const NetGuid& application, const NetGuid& instance, std::uint32_t maxPlayers,
                   std::uint32_t firstId)
    : out_(out),
      application_(application),
      instance_(instance),
      maxPlayers_(std::clamp<std::uint32_t>(maxPlayers, 1, kNetMaxPlayers)),
      nextId_(firstId ? firstId : 1) {}

// The pointer goes into members_ and is good only until that vector gains or loses an element.
HostCore::Member* HostCore::FindMember(int peer) {
  for (auto& m : members_)
    if (m.peer == peer) return &m;
  return nullptr;
}

std::uint32_t HostCore::PlayerOfPeer(int peer) const {
  for (const auto& m : members_)
    if (m.peer == peer) return m.player;
  return 0;
}

// Ids count up and skip 0 when the counter wraps.
std::uint32_t HostCore::NewId() {
  if (nextId_ == 0) nextId_ = 1;  // 0 means every player
  return nextId_++;
}

void HostCore::OnConnect(int peer, std::uint32_t nowMs) {
  // A peer number still on the list belongs to an earlier connection; its player has to leave
  // before the number is used again.
  if (FindMember(peer)) OnDisconnect(peer);
  Member m;
  m.peer = peer;
  m.since = nowMs;
  m.lastRefill = nowMs;
  // A new member may send a burst's worth at once.
  m.messageCredit = std::uint64_t{budget_.messages} * budget_.burstMs;
  m.byteCredit = std::uint64_t{budget_.bytes} * budget_.burstMs;
  m.wireCredit = kWireShare * m.byteCredit;
  m.lastWireRefill = nowMs;
  members_.push_back(m);
  EvictPlayerless(peer);
}

// Drops the members longest without a player until their number is within the limit, sparing
// `keep`, the peer that the caller has just handled.
void HostCore::EvictPlayerless(int keep) {
  for (;;) {
    std::size_t playerless = 0;
    Member* oldest = nullptr;
    for (auto& m : members_) {
      if (m.player) continue;
      ++playerless;
      // The signed difference keeps the order right across a wrap of the millisecond counter:
      // 0xFFFFFFF0 against 0x10 gives -32, so the first is older.
      if (m.peer != keep && (!oldest || static_cast<std::int32_t>(m.since - oldest->since) < 0)) oldest = &m;
    }
    if (playerless <= playerlessLimit_ || !oldest) return;
    const int peer = oldest->peer;
    // The record goes first, so an OnDisconnect for this peer finds no member and does nothing.
    members_.erase(members_.begin() + (oldest - members_.data()));
    out_.DropPeerNow(peer);
  }
}

// Refills both credits for the time passed, up to one burst, then charges the frame to both or to
// neither. At 10 messages a second, 500 ms earn 5000, enough for 5 messages. A rate of 0 switches
// that limit off.
bool HostCore::Afford(Member& m, std::size_t size, std::uint32_t nowMs) {
  if (!budget_.messages && !budget_.bytes) return true;
  const std::uint64_t burst = budget_.burstMs;
  const std::uint64_t elapsed = std::min<std::uint64_t>(nowMs - m.lastRefill, burst);
  m.lastRefill = nowMs;
  m.messageCredit = std::min(m.messageCredit + elapsed * budget_.messages, budget_.messages * burst);
  m.byteCredit = std::min(m.byteCredit + elapsed * budget_.bytes, budget_.bytes * burst);
  const std::uint64_t message = budget_.messages ? 1000 : 0;
  const std::uint64_t bytes = budget_.bytes ? 1000 * std::uint64_t{size} : 0;
  if (m.messageCredit < message || m.byteCredit < bytes) return false;
  m.messageCredit -= message;
  m.byteCredit -= bytes;
  return true;
}

// Goes back to false by itself: wireOver stays set, but counts only within a second of the last
// overrun.
bool HostCore::Over(int peer, std::uint32_t nowMs) const {
  for (const auto& m : members_)
    if (m.peer == peer) return m.wireOver && !m.leaving && nowMs - m.lastWireDrop <= 1000;
  return false;
}

// A second, wider allowance for the raw bytes of a connection, kWireShare times the byte rate. It
// catches traffic that does not show in the frames OnFrame charges.
void HostCore::OnWire(int peer, std::uint64_t bytes, std::uint32_t nowMs) {
  Member* m = FindMember(peer);
  if (!m || m->leaving || !budget_.bytes) return;
  const std::uint64_t burst = budget_.burstMs;
  const std::uint64_t rate = std::uint64_t{kWireShare} * budget_.bytes;
  const std::uint64_t elapsed = std::min<std::uint64_t>(nowMs - m->lastWireRefill, burst);
  m->lastWireRefill = nowMs;
  m->wireCredit = std::min(m->wireCredit + elapsed * rate, rate * burst);
  if (m->wireCredit >= 1000 * bytes) {
    m->wireCredit -= 1000 * bytes;
    return;
  }
  m->wireCredit = 0;
  m->wireOver = true;
  m->lastWireDrop = nowMs;
  // This may erase the member, so m must not be used afterwards.
  OverBudget(*m, nowMs);
}

// Called for each overrun; true means the member was dropped. Overruns form one streak while no
// more than 1000 ms lie between them, and the streak must last kickMs. With kickMs 5000, an
// overrun every 500 ms leads to a drop after 5 seconds, while a pause of 1200 ms starts the count
// afresh.
bool HostCore::OverBudget(Member& m, std::uint32_t nowMs) {
  if (!m.over || nowMs - m.lastDrop > 1000) {
    m.over = true;
    m.overSince = nowMs;
  }
  m.lastDrop = nowMs;
  if (nowMs - m.overSince < budget_.kickMs) return false;
  char line[160];
  std::snprintf(line, sizeof line,
                "Member %d (player %u) sent more than its share for %u ms (%u of its frames dropped): dropped", m.peer,
                m.player, budget_.kickMs, m.dropped);
  out_.Notice(line);
  // Copied because the erase below destroys what m refers to. The index taken from &m also
  // requires m to be an element of members_, not a copy.
  const int peer = m.peer;
  if (m.player) {
    Kick(m.player);
  } else {
    members_.erase(members_.begin() + (&m - members_.data()));
    out_.DropPeerNow(peer);
  }
  return true;
}

void HostCore::OnDisconnect(int peer) {
  Member* m = FindMember(peer);
  if (!m) return;
  const std::uint32_t player = m->player;
  // The member leaves the list before Remove tells the others, so nothing is sent to the closed
  // connection. A kicked member has player 0 by now and is not announced twice.
  members_.erase(members_.begin() + (m - members_.data()));
  if (player) Remove(player, -1);
}

void HostCore::Tick(std::uint32_t nowMs, std::uint32_t limitMs) {
  // Such a member is owed nothing: its connection ends at once, so that it
  // holds no peer of the host while a disconnection would wait for it.
  for (std::size_t i = 0; i < members_.size();) {
    const Member& m = members_[i];
    // The time runs from connecting and starts again on joining and on giving up a player.
    // Unsigned subtraction keeps it right when the counter wraps.
    if (m.leaving || m.player || nowMs - m.since <= limitMs) {
      ++i;
      continue;
    }
    const int peer = m.peer;
    // No ++i here: the next member has moved into this index.
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
    out_.DropPeerNow(peer);
  }
}

// The name frame goes before the system frame on the same ordered channel, so a member knows the
// name when it reports the new player. The player's own peer is left out, having its id from
// kFrameCreated. Callers add the entry to the roster first.
void HostCore::Announce(const RosterEntry& e) {
  Bytes name;
  PutU8(name, kFrameName);
  PutU32(name, e.id);
  PutName(name, e.name);
  Bytes sys;
  PutU8(sys, kFrameSystem);
  PutU32(sys, kNetSysCreatePlayer);
  PutU32(sys, e.id);
  for (const auto& m : members_) {
    if (!m.joined || m.leaving || m.peer == e.peer) continue;
    out_.SendFrame(m.peer, kChannelOrdered, name);
    out_.SendFrame(m.peer, kChannelOrdered, sys);
  }
  if (local_ && e.id != local_) {
    const Bytes msg = SystemMessage(kNetSysCreatePlayer, e.id, PlayerCount());
    out_.Deliver(0, msg.data(), msg.size());
  }
}

// Takes the player off the roster and tells the members other than `except`, then the local
// player. An unknown id does nothing, so a repeated removal sends nothing.
void HostCore::Remove(std::uint32_t id, int except) {
  const auto it = std::find_if(roster_.begin(), roster_.end(), [&](const RosterEntry& e) { return e.id == id; });
  if (it == roster_.end()) return;
  roster_.erase(it);
  Bytes sys;
  PutU8(sys, kFrameSystem);
  PutU32(sys, kNetSysDestroyPlayer);
  PutU32(sys, id);
  for (const auto& m : members_) {
    if (!m.joined || m.leaving || m.peer == except) continue;
    out_.SendFrame(m.peer, kChannelOrdered, sys);
  }
  if (local_ && id != local_) {
    const Bytes msg = SystemMessage(kNetSysDestroyPlayer, id, 0);
    out_.Deliver(0, msg.data(), msg.size());
  }
  // Cleared last, because the test above needs it to keep the host's player from being told of its
  // own removal.
  if (id == local_) local_ = 0;
}

void HostCore::OnFrame(int peer, int channel, const std::uint8_t* data, std::size_t size, std::uint32_t nowMs) {
  Member* m = FindMember(peer);
  if (!m || m->leaving || size < 1) return;
  // Every frame counts against the budget, whatever it is.
  if (!Afford(*m, size, nowMs)) {
    ++m->dropped;
    // The result can be ignored only because the return follows at once: m may be gone.
    OverBudget(*m, nowMs);
    return;
  }
  const std::uint8_t kind = data[0];
  // Only player data may come on the unreliable channel; joining, creating and destroying depend
  // on order.
  if (channel != kChannelOrdered && kind != kFrameData) return;
  switch (kind) {
    case kFrameJoin: {
      // 37 bytes: kind 1, magic 4 and two GUIDs of 16. A second join is ignored.
      if (m->joined || size != 37 || GetU32(data + 1) != kJoinMagic) return;
      if (ReadGuid(data + 5) != application_ || ReadGuid(data + 21) != instance_) {
        Bytes r{kFrameRefuse, kRefuseUnknown};
        out_.SendFrame(peer, kChannelOrdered, r);
        // The record stays with leaving set until OnDisconnect, so further frames from this peer
        // are ignored while the refusal goes out.
        m->leaving = true;
        out_.DropPeer(peer);
        return;
      }
      if (PlayerCount() >= maxPlayers_) {
        Bytes r{kFrameRefuse, kRefuseFull};
        out_.SendFrame(peer, kChannelOrdered, r);
        m->leaving = true;
        out_.DropPeer(peer);
        return;
      }
      m->joined = true;
      m->since = nowMs;
      Bytes w;
      PutU8(w, kFrameWelcome);
      PutU32(w, kJoinMagic);
      PutGuid(w, instance_);
      // The id of the host's player, or 0 when it has none; the member uses it when the connection
      // breaks.
      PutU32(w, local_);
      PutU8(w, static_cast<std::uint8_t>(maxPlayers_));
      PutU8(w, static_cast<std::uint8_t>(roster_.size()));
      for (const auto& e : roster_) {
        PutU32(w, e.id);
        PutName(w, e.name);
      }
      out_.SendFrame(peer, kChannelOrdered, w);
      return;
    }
    case kFrameCreate: {
      if (!m->joined) return;
      Bytes reply;
      PutU8(reply, kFrameCreated);
      std::size_t pos = 1;
      NetPlayerName name;
      // A connection gets one player in its lifetime, hence hadPlayer. The limit is tested again
      // because several members may have joined while one place was free. A reply with id 0 means
      // refused.
      if (m->player || m->hadPlayer || !ReadName(data, size, pos, name) || pos != size ||
          PlayerCount() >= maxPlayers_) {
        PutU32(reply, 0);
        out_.SendFrame(peer, kChannelOrdered, reply);
        return;
      }
      RosterEntry e;
      e.id = NewId();
      e.named = true;
      e.name = name;
      e.peer = peer;
      m->player = e.id;
      m->hadPlayer = true;
      roster_.push_back(e);
      PutU32(reply, e.id);
      out_.SendFrame(peer, kChannelOrdered, reply);
      Announce(e);
      return;
    }
    case kFrameDestroy: {
      if (!m->joined || size != 1 || !m->player) return;
      const std::uint32_t id = m->player;
      // Cleared before the others are told, and the waiting time starts anew, since the member now
      // counts as playerless for Tick and EvictPlayerless.
      m->player = 0;
      m->since = nowMs;
      Remove(id, peer);
      EvictPlayerless(peer);
      return;
    }
    case kFrameData: {
      if (!m->joined || !m->player || size < 6 || size - 5 > kNetMaxMessage) return;
      // The sender is the id on record for this peer, not one taken from the frame, so a member
      // cannot speak for another.
      Relay(m->player, peer, GetU32(data + 1), channel, data + 5, size - 5);
      return;
    }
    default:
      return;  // frames of a host, or of no kind: ignored
  }
}

// Puts the sender's id before the payload and passes it on over the channel it came by. Recipient
// 0 means every other player; members without a player get nothing. An unknown recipient is
// dropped silently.
void HostCore::Relay(std::uint32_t from, int fromPeer, std::uint32_t to, int channel, const std::uint8_t* payload,
                     std::size_t size) {
  if (to == from) return;
  Bytes f;
  f.reserve(size + 5);
  PutU8(f, kFrameDeliver);
  PutU32(f, from);
  f.insert(f.end(), payload, payload + size);
  if (to == 0) {
    for (const auto& m : members_)
      if (m.joined && !m.leaving && m.player && m.peer != fromPeer) out_.SendFrame(m.peer, channel, f);
    if (local_ && from != local_) DeliverOn(out_, channel, from, payload, size);
    return;
  }
  // `to` is not 0 here, so a host without a player, whose local_ is 0, does not match.
  if (to == local_) {
    DeliverOn(out_, channel, from, payload, size);
    return;
  }
  for (const auto& m : members_) {
    if (m.player == to && m.joined && !m.leaving) {
      out_.SendFrame(m.peer, channel, f);
      return;
    }
  }
}

NetResult HostCore::CreateLocal(const NetPlayerName& name, std::uint32_t& id) {
  if (local_) return NetResult::InvalidPlayer;
  if (!ValidName(name)) return NetResult::InvalidParams;
  if (PlayerCount() >= maxPlayers_) return NetResult::Refused;
  RosterEntry e;
  e.id = NewId();
  e.named = true;
  e.name = name;
  // Marks the host's own player, which has no connection; Announce then leaves out no member.
  e.peer = -1;
  roster_.push_back(e);
  local_ = e.id;
  id = e.id;
  Announce(e);
  return NetResult::Ok;
}

NetResult HostCore::DestroyLocal() {
  if (!local_) return NetResult::InvalidPlayer;
  Remove(local_, -1);
  return NetResult::Ok;
}

// Tells the player of its own removal, then of the lost session, and only then marks it leaving. A
// member's frames are processed in that order, and it ignores whatever follows the loss.
NetResult HostCore::Kick(std::uint32_t id) {
  if (!id) return NetResult::InvalidPlayer;
  if (id == local_) return DestroyLocal();
  for (auto& m : members_) {
    if (m.player != id || m.leaving) continue;
    Bytes five;
    PutU8(five, kFrameSystem);
    PutU32(five, kNetSysDestroyPlayer);
    PutU32(five, id);
    Bytes lost;
    PutU8(lost, kFrameSystem);
    PutU32(lost, kNetSysSessionLost);
    PutU32(lost, 0);
    out_.SendFrame(m.peer, kChannelOrdered, five);
    out_.SendFrame(m.peer, kChannelOrdered, lost);
    m.leaving = true;
    // Without this OnDisconnect would remove the player a second time.
    m.player = 0;
    const int peer = m.peer;
    Remove(id, peer);
    out_.DropPeer(peer);
    return NetResult::Ok;
  }
  return NetResult::InvalidPlayer;
}

NetResult HostCore::SendLocal(std::uint32_t to, bool guaranteed, const std::uint8_t* data, std::size_t size) {
  if (!local_) return NetResult::InvalidPlayer;
  if (!data || size == 0 || size > kNetMaxMessage) return NetResult::InvalidParams;
  if (to != 0 && std::none_of(roster_.begin(), roster_.end(), [&](const RosterEntry& e) { return e.id == to; }))
    return NetResult::InvalidPlayer;
  // Peer -1 stands for the host itself, so a message to all skips no member's connection.
  Relay(local_, -1, to, guaranteed ? kChannelOrdered : kChannelUnreliable, data, size);
  return NetResult::Ok;
}

// -------------------------------------------------------------- member ---

MemberCore::MemberCore(Output& out, const NetGuid& application, const NetGuid& instance)
    : out_(out), application_(application), instance_(instance) {}

// Sends the join request once per connection attempt; the state then waits for a welcome or a
// refusal. Peer -1 in SendFrame stands for the host throughout this class.
void MemberCore::OnConnected() {
  if (state_ != State::Connecting) return;
  Bytes j;
  PutU8(j, kFrameJoin);
  PutU32(j, kJoinMagic);
  PutGuid(j, application_);
  PutGuid(j, instance_);
  out_.SendFrame(-1, kChannelOrdered, j);
  state_ = State::WaitingRoster;
}

RosterEntry* MemberCore::Find(std::uint32_t id) {
  for (auto& e : roster_)
    if (e.id == id) return &e;
  return nullptr;
}

void MemberCore::Erase(std::uint32_t id) {
  roster_.erase(std::remove_if(roster_.begin(), roster_.end(), [&](const RosterEntry& e) { return e.id == id; }),
                roster_.end());
}

// Until this end has a player, roster changes are recorded but not reported. The count is taken
// after the caller has changed the roster.
void MemberCore::System(std::uint32_t type, std::uint32_t id) {
  if (!local_) return;
  const Bytes msg = SystemMessage(type, id, static_cast<std::uint32_t>(roster_.size()));
  out_.Deliver(0, msg.data(), msg.size());
}

// Reports the loss once, whether a frame from the host or the broken connection brings it first.
void MemberCore::Lose() {
  if (state_ == State::Lost) return;
  state_ = State::Lost;
  createPending_ = false;
  System(kNetSysSessionLost, 0);
}

void MemberCore::OnDisconnect() {
  if (state_ == State::Joined) {
    // The host's player went with the connection, so its removal is reported before the loss of
    // the session.
    if (hostPlayer_ && Find(hostPlayer_)) {
      Erase(hostPlayer_);
      System(kNetSysDestroyPlayer, hostPlayer_);
    }
    Lose();
  } else if (state_ != State::Lost) {
    // Before the welcome there is no session to lose, so a broken connection counts as a refusal.
    state_ = State::Refused;
  }
}

void MemberCore::OnFrame(int channel, const std::uint8_t* data, std::size_t size) {
  if (size < 1 || state_ == State::Lost || state_ == State::Refused) return;
  const std::uint8_t kind = data[0];
  if (channel != kChannelOrdered && kind != kFrameDeliver) return;
  if (state_ == State::WaitingRoster) {
    if (kind == kFrameRefuse) {
      state_ = State::Refused;
      if (size >= 2) refusal_ = data[1];
      return;
    }
    // 27 bytes is the fixed part: kind 1, magic 4, instance 16, host player 4, player limit 1 and
    // entry count 1.
    if (kind != kFrameWelcome || size < 27 || GetU32(data + 1) != kJoinMagic || ReadGuid(data + 5) != instance_)
      return;
    const std::uint32_t host = GetU32(data + 21);
    const std::uint32_t max = data[25];
    const std::size_t count = data[26];
    if (max == 0 || max > kNetMaxPlayers || count > max) return;
    // Built aside and moved in only when the whole frame has proved sound. A malformed welcome
    // leaves the state at WaitingRoster and the roster untouched.
    std::vector<RosterEntry> roster;
    std::size_t pos = 27;
    for (std::size_t i = 0; i < count; ++i) {
      if (size - pos < 4) return;
      RosterEntry e;
      e.id = GetU32(data + pos);
      pos += 4;
      if (e.id == 0) return;
      for (const auto& other : roster)
        if (other.id == e.id) return;
      e.named = ReadName(data, size, pos, e.name);
      if (!e.named) return;
      roster.push_back(e);
    }
    if (pos != size) return;
    roster_ = std::move(roster);
    hostPlayer_ = host;
    maxPlayers_ = max;
    state_ = State::Joined;
    return;
  }
  if (state_ != State::Joined) return;
  switch (kind) {
    case kFrameCreated: {
      if (!createPending_ || size != 5) return;
      createPending_ = false;
      const std::uint32_t id = GetU32(data + 1);
      // Id 0 is the host's refusal; an id already in the roster is treated the same way.
      if (id == 0 || Find(id)) {
        createRefused_ = true;
        return;
      }
      local_ = id;
      RosterEntry e;
      e.id = id;
      e.named = true;
      // The reply carries only the id, so the name is the one RequestCreate kept.
      e.name = pendingName_;
      roster_.push_back(e);
      return;
    }
    case kFrameName: {
      if (size < 5) return;
      const std::uint32_t id = GetU32(data + 1);
      if (id == 0 || id == local_) return;
      std::size_t pos = 5;
      RosterEntry e;
      e.id = id;
      e.named = ReadName(data, size, pos, e.name) && pos == size;
      // An unreadable name still leaves an entry for the player, without a name. Nothing is
      // reported here; that waits for the system frame.
      if (!e.named) e.name = NetPlayerName{};
      if (RosterEntry* old = Find(id)) *old = e;
      else if (roster_.size() < kNetMaxPlayers) roster_.push_back(e);
      return;
    }
    case kFrameSystem: {
      if (size != 9) return;
      const std::uint32_t type = GetU32(data + 1);
      const std::uint32_t id = GetU32(data + 5);
      if (type == kNetSysCreatePlayer) {
        if (id == 0 || id == local_) return;
        if (!Find(id)) {
          if (roster_.size() >= kNetMaxPlayers) return;
          RosterEntry e;
          e.id = id;
          roster_.push_back(e);  // no name record came first
        }
        System(kNetSysCreatePlayer, id);
      } else if (type == kNetSysDestroyPlayer) {
        if (id == 0) return;
        // The own id is let through, as that is how a kick begins. local_ stays set, so this
        // message and the loss that follows still reach the player.
        if (id != local_ && !Find(id)) return;
        Erase(id);
        System(kNetSysDestroyPlayer, id);
      } else if (type == kNetSysSessionLost) {
        Lose();
      }
      return;
    }
    case kFrameDeliver: {
      if (size < 6 || size - 5 > kNetMaxMessage) return;
      const std::uint32_t from = GetU32(data + 1);
      // Sender 0 is the service's own: the host never stamps it.
      if (from == 0 || from == local_ || !local_) return;
      DeliverOn(out_, channel, from, data + 5, size - 5);
      return;
    }
    default:
      return;
  }
}

// Ok means only that the request was sent. The outcome comes with kFrameCreated: local_ is set, or
// createRefused_ turns true. One request may be open at a time.
NetResult MemberCore::RequestCreate(const NetPlayerName& name) {
  if (state_ != State::Joined) return NetResult::NoSession;
  if (local_ || createPending_) return NetResult::InvalidPlayer;
  if (!ValidName(name)) return NetResult::InvalidParams;
  Bytes f;
  PutU8(f, kFrameCreate);
  PutName(f, name);
  pendingName_ = name;
  createPending_ = true;
  createRefused_ = false;
  out_.SendFrame(-1, kChannelOrdered, f);
  return NetResult::Ok;
}

NetResult MemberCore::DestroyLocal() {
  if (!local_) return NetResult::InvalidPlayer;
  // After a loss there is no one to tell, but the local player can still be cleared.
  if (state_ == State::Joined) {
    Bytes f{kFrameDestroy};
    out_.SendFrame(-1, kChannelOrdered, f);
  }
  Erase(local_);
  local_ = 0;
  return NetResult::Ok;
}

// Recipient 0 means all players; another id must be in this member's copy of the roster. The frame
// names just the recipient, as the host fills in the sender when it relays.
NetResult MemberCore::SendLocal(std::uint32_t to, bool guaranteed, const std::uint8_t* data, std::size_t size) {
  if (state_ != State::Joined) return NetResult::NoSession;
  if (!local_) return NetResult::InvalidPlayer;
  if (!data || size == 0 || size > kNetMaxMessage) return NetResult::InvalidParams;
  if (to == local_) return NetResult::InvalidPlayer;
  if (to != 0 && !Find(to)) return NetResult::InvalidPlayer;
  Bytes f;
  f.reserve(size + 5);
  PutU8(f, kFrameData);
  PutU32(f, to);
  f.insert(f.end(), data, data + size);
  out_.SendFrame(-1, guaranteed ? kChannelOrdered : kChannelUnreliable, f);
  return NetResult::Ok;
}

}  // namespace plat::netcore
