/*
 * Turns game messages into bytes and back, and decides for an arriving one whether it is dropped
 * or which queue it joins. Writers and readers share byte offsets written out as numbers, so a
 * layout has to change on both sides at once. The level-state, session-init and chat code checks
 * its own lengths, while the fixed-layout Read methods leave that to the caller, as
 * NetRouteMessage does before it calls one. Routing works from a NetRouteView: it derives the
 * sender's seat, then judges type, size, sender and fields, and changes nothing itself.
 */
#include "net/NetMsg.h"

#include <cstring>

#include "engine/WvTypes.h"

namespace netmsg {
void Put8(std::uint8_t* m, std::size_t at, std::uint32_t v) { m[at] = static_cast<std::uint8_t>(v); }
// The low 16 bits alone go out, low byte first; a larger value loses its upper bits without
// notice.
void Put16(std::uint8_t* m, std::size_t at, std::uint32_t v) {
  m[at] = static_cast<std::uint8_t>(v);
  m[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Byte i takes the bits from 8 * i up, so 1004 (0x3EC) goes out as EC 03 00 00 whatever the
// machine's own byte order.
void Put32(std::uint8_t* m, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) m[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint8_t Get8(const std::uint8_t* m, std::size_t at) { return m[at]; }
std::uint16_t Get16(const std::uint8_t* m, std::size_t at) { return LoadLe16(m + at); }
std::uint32_t Get32(const std::uint8_t* m, std::size_t at) { return LoadLe32(m + at); }
std::int32_t GetI32(const std::uint8_t* m, std::size_t at) { return static_cast<std::int32_t>(LoadLe32(m + at)); }
}  // namespace netmsg

using namespace netmsg;

std::uint32_t NetWriteLevelState(const NetLevelState& s, std::uint8_t* out, std::uint32_t capacity) {
  // The counts are tested first because they bound the loops over the fixed arrays and must each
  // fit a one-byte field.
  if (s.objectCount > kNetMaxLevelObjects || s.playerCount > kNetMaxLevelPlayers) return 0;
  const std::uint32_t length = s.Length();
  if (!out || capacity < length) return 0;
  Put16(out, 0, kNetLevelStateTag);
  Put16(out, 2, 0);
  Put8(out, 4, 1);
  Put8(out, 5, s.objectCount);
  Put8(out, 6, 0);
  Put8(out, 7, s.playerCount);
  Put8(out, 8, 0);
  // Nine fixed bytes, then 5 an object and 8 a player: with two objects and one player, the player
  // starts at 19 and the record ends at 27.
  std::size_t at = 9;
  for (std::uint32_t i = 0; i < s.objectCount; ++i, at += 5) {
    Put8(out, at, s.objects[i].slot);
    Put32(out, at + 1, s.objects[i].awayMs);
  }
  for (std::uint32_t i = 0; i < s.playerCount; ++i, at += 8) {
    Put16(out, at, s.players[i].column);
    Put16(out, at + 2, s.players[i].row);
    Put32(out, at + 4, s.players[i].dpid);
  }
  return length;
}

bool NetReadLevelState(const std::uint8_t* d, std::uint32_t size, NetLevelState& s) {
  s = NetLevelState{};
  if (!d || size < 9 || Get16(d, 0) != kNetLevelStateTag) return false;
  const std::uint32_t n = Get8(d, 5);
  const std::uint32_t m = Get8(d, 7);
  // Both counts come from single bytes, so the sum cannot overflow, and the exact match keeps the
  // loops below inside `size`.
  if (n > kNetMaxLevelObjects || m > kNetMaxLevelPlayers || size != 9 + 5 * n + 8 * m) return false;
  std::size_t at = 9;
  for (std::uint32_t i = 0; i < n; ++i, at += 5) {
    s.objects[i].slot = Get8(d, at);
    s.objects[i].awayMs = Get32(d, at + 1);
    if (s.objects[i].slot < 1 || s.objects[i].slot > 99) return false;
  }
  for (std::uint32_t i = 0; i < m; ++i, at += 8) {
    s.players[i].column = Get16(d, at);
    s.players[i].row = Get16(d, at + 2);
    s.players[i].dpid = Get32(d, at + 4);
  }
  // The counts are set last: after a bad slot `s` may hold some entries, but both counts are still
  // 0.
  s.objectCount = n;
  s.playerCount = m;
  return true;
}

std::uint32_t NetWriteSessionHostInit(const NetSessionHostInit& init, std::uint8_t* out, std::uint32_t capacity) {
  if (!out || capacity < kNetSizeHostInitHeader) return 0;
  // The record goes first, straight behind the header, because the header carries its length at
  // 112; if it fails, no header byte has been written. The capacity test above keeps the
  // subtraction from wrapping.
  const std::uint32_t length =
      NetWriteLevelState(init.level, out + kNetSizeHostInitHeader, capacity - kNetSizeHostInitHeader);
  if (!length) return 0;
  Put32(out, 0, MSG_SESSIONHOSTINIT);
  // Three runs of eight u32: ids at 4..35, kills at 36..67 and teams at 68..99.
  for (int i = 0; i < 8; ++i) {
    Put32(out, 4 + 4 * i, init.dpid[i]);
    Put32(out, 36 + 4 * i, static_cast<std::uint32_t>(init.kills[i]));
    Put32(out, 68 + 4 * i, init.team[i]);
  }
  Put32(out, 100, init.hostDpid);
  Put32(out, 104, static_cast<std::uint32_t>(init.killLimit));
  Put32(out, 108, init.mode);
  Put32(out, 112, length);
  return kNetSizeHostInitHeader + length;
}

bool NetReadSessionHostInit(const std::uint8_t* d, std::uint32_t size, NetSessionHostInit& init) {
  init = NetSessionHostInit{};
  // The smallest whole message is 125 bytes, the header and an empty record, so the length at 112
  // can be read after this test.
  if (!d || size < kNetSizeHostInitHeader + 9 || Get32(d, 0) != MSG_SESSIONHOSTINIT) return false;
  const std::uint32_t length = Get32(d, 112);
  if (length > kNetMaxLevelState || length != size - kNetSizeHostInitHeader) return false;
  for (int i = 0; i < 8; ++i) {
    init.dpid[i] = Get32(d, 4 + 4 * i);
    init.kills[i] = GetI32(d, 36 + 4 * i);
    init.team[i] = Get32(d, 68 + 4 * i);
  }
  init.hostDpid = Get32(d, 100);
  init.killLimit = GetI32(d, 104);
  init.mode = Get32(d, 108);
  // A bad record fails here with the header fields already filled, so `init` is meaningful only
  // when the result is true.
  return NetReadLevelState(d + kNetSizeHostInitHeader, length, init.level);
}

void NetMsgLevelHostInit::Write(std::uint8_t* m) const {
  // Bytes 5..7 belong to no field; clearing first sends them as zeros instead of what the buffer
  // held.
  std::memset(m, 0, kNetSizeLevelHostInit);
  Put32(m, 0, MSG_LEVELHOSTINIT);
  Put8(m, 4, slot);
  Put32(m, 8, dpid);
  Put16(m, 12, column);
  Put16(m, 14, row);
  Put32(m, 16, team);
}
NetMsgLevelHostInit NetMsgLevelHostInit::Read(const std::uint8_t* m) {
  // The braces fill the members in their declared order, so reordering the struct would change
  // which offset each one gets.
  return {Get8(m, 4), Get32(m, 8), Get16(m, 12), Get16(m, 14), Get32(m, 16)};
}

void NetMsgReleaseMagic::Write(std::uint8_t* m) const {
  // Bytes 5, 14 and 15 are covered by no field and stay zero from here.
  std::memset(m, 0, kNetSizeReleaseMagic);
  Put32(m, 0, MSG_RELEASEMAGIC);
  Put8(m, 4, index);
  Put16(m, 6, column);
  Put16(m, 8, row);
  Put16(m, 10, targetColumn);
  Put16(m, 12, targetRow);
}
NetMsgReleaseMagic NetMsgReleaseMagic::Read(const std::uint8_t* m) {
  return {Get8(m, 4), Get16(m, 6), Get16(m, 8), Get16(m, 10), Get16(m, 12)};
}

// The type comes from the member, since walking and running share this layout. `m` needs Size()
// bytes: 20 with the own cell, otherwise 12.
void NetMsgMove::Write(std::uint8_t* m) const {
  Put32(m, 0, type);
  Put32(m, 4, static_cast<std::uint32_t>(targetColumn));
  Put32(m, 8, static_cast<std::uint32_t>(targetRow));
  if (withOwnCell) {
    Put32(m, 12, static_cast<std::uint32_t>(column));
    Put32(m, 16, static_cast<std::uint32_t>(row));
  }
}
NetMsgMove NetMsgMove::Read(const std::uint8_t* m, std::uint32_t size) {
  NetMsgMove r;
  r.type = Get32(m, 0);
  r.targetColumn = GetI32(m, 4);
  r.targetRow = GetI32(m, 8);
  // No flag travels in the message: the size alone tells the forms apart, and the short one leaves
  // column and row at 0.
  r.withOwnCell = size >= kNetSizeMoveLong;
  if (r.withOwnCell) {
    r.column = GetI32(m, 12);
    r.row = GetI32(m, 16);
  }
  return r;
}

void NetMsgAttack::Write(std::uint8_t* m) const {
  Put32(m, 0, MSG_PLAYERATTACK);
  Put32(m, 4, static_cast<std::uint32_t>(column));
  Put32(m, 8, static_cast<std::uint32_t>(row));
  Put32(m, 12, static_cast<std::uint32_t>(targetColumn));
  Put32(m, 16, static_cast<std::uint32_t>(targetRow));
}
NetMsgAttack NetMsgAttack::Read(const std::uint8_t* m) {
  return {GetI32(m, 4), GetI32(m, 8), GetI32(m, 12), GetI32(m, 16)};
}

void NetMsgCell::Write(std::uint8_t* m) const {
  Put32(m, 0, MSG_PLAYERTRANFER);
  Put32(m, 4, static_cast<std::uint32_t>(column));
  Put32(m, 8, static_cast<std::uint32_t>(row));
}
NetMsgCell NetMsgCell::Read(const std::uint8_t* m) { return {GetI32(m, 4), GetI32(m, 8)}; }

NetMsgTraceNpc NetMsgTraceNpc::Read(const std::uint8_t* m) { return {GetI32(m, 4), Get32(m, 8)}; }

void NetMsgRebornPos::Write(std::uint8_t* m) const {
  std::memset(m, 0, kNetSizeRebornPos);
  Put32(m, 0, MSG_PLAYERREBORNPOS);
  Put8(m, 4, npc);
  Put32(m, 8, static_cast<std::uint32_t>(column));
  Put32(m, 12, static_cast<std::uint32_t>(row));
}
NetMsgRebornPos NetMsgRebornPos::Read(const std::uint8_t* m) { return {Get8(m, 4), GetI32(m, 8), GetI32(m, 12)}; }

void NetMsgGetObj::Write(std::uint8_t* m) const {
  std::memset(m, 0, kNetSizeGetObj);
  Put32(m, 0, MSG_PLAYERGETOBJ);
  Put8(m, 4, obj);
  Put32(m, 8, dpid);
}
NetMsgGetObj NetMsgGetObj::Read(const std::uint8_t* m) { return {Get8(m, 4), Get32(m, 8)}; }

void NetMsgNpcDead::Write(std::uint8_t* m) const {
  std::memset(m, 0, kNetSizeNpcDead);
  Put32(m, 0, MSG_NPCDEAD);
  Put8(m, 4, victim);
  Put8(m, 5, killer);
  Put8(m, 6, dir);
  Put16(m, 8, column);
  Put16(m, 10, row);
}
NetMsgNpcDead NetMsgNpcDead::Read(const std::uint8_t* m) {
  return {Get8(m, 4), Get8(m, 5), Get8(m, 6), Get16(m, 8), Get16(m, 10)};
}

// Nothing is cleared first, as the type and four u16 fields fill all 12 bytes.
void NetMsgFreeze::Write(std::uint8_t* m) const {
  Put32(m, 0, MSG_FREEZE);
  Put16(m, 4, npc);
  Put16(m, 6, duration);
  Put16(m, 8, column);
  Put16(m, 10, row);
}
NetMsgFreeze NetMsgFreeze::Read(const std::uint8_t* m) { return {Get16(m, 4), Get16(m, 6), Get16(m, 8), Get16(m, 10)}; }

NetMsgStop NetMsgStop::Read(const std::uint8_t* m) { return {Get16(m, 4), Get16(m, 6), Get16(m, 8)}; }

std::int32_t NetChatLength(const std::uint8_t* m, std::uint32_t size) {
  // A whole line is 4 bytes of type, 1 of length, the text and 4 closing bytes, so a text of 2
  // bytes takes 11. The size match comes before m[5 + length] is read and keeps that index inside
  // the message.
  if (!m || size < 9) return -1;
  const std::uint32_t length = Get8(m, 4);
  if (length > kNetMaxChatText || size != length + 9 || m[5 + length] != 0) return -1;
  return static_cast<std::int32_t>(length);
}

std::uint32_t NetWriteChat(const char* text, std::uint8_t* out, std::uint32_t capacity) {
  if (!text || !out) return 0;
  // The scan stops after 100 bytes: a result of 100 means too long, and the text is read no
  // further.
  const std::size_t length = strnlen(text, kNetMaxChatText + 1);
  if (length > kNetMaxChatText || capacity < length + 9) return 0;
  // This also supplies the four zero bytes after the text, the first of which NetChatLength
  // requires.
  std::memset(out, 0, length + 9);
  Put32(out, 0, MSG_CHAT);
  Put8(out, 4, static_cast<std::uint32_t>(length));
  std::memcpy(out + 5, text, length);
  return static_cast<std::uint32_t>(length + 9);
}

// ----------------------------------------------------------------------------

std::int32_t NetRouteView::SlotOf(std::uint32_t dpid) const {
  // 0 marks an empty seat, so without this test a search for it would find the first free one.
  if (dpid == 0) return -1;
  for (int i = 0; i < 8; ++i)
    if (slotDpid[i] == dpid) return i;
  return -1;
}

bool NetSentByNoMachine(std::uint32_t type) {
  switch (type) {
    case MSG_PLAYERTRACEOBJ:
    case MSG_PLAYERTRACENPC:
    case MSG_NPCTRACEPEOPLE:
    case MSG_NPCHURTED:
    case MSG_STOP:
      return true;
    default:
      return false;
  }
}

namespace {

bool InRange(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) { return v >= lo && v <= hi; }

bool CheckHostInit(const std::uint8_t* d, std::uint32_t size, std::uint32_t sender, const NetRouteView& v) {
  // A session init counts only while this machine is joining, and only from the player that the
  // session service names as host.
  if (!v.joining || v.isHost || sender == 0 || sender != v.hostDpid) return false;
  NetSessionHostInit init;
  if (!NetReadSessionHostInit(d, size, init)) return false;
  if (init.hostDpid != sender || init.mode > 2 || init.killLimit < 1) return false;
  int local = 0;
  for (int i = 0; i < 8; ++i) {
    if (init.team[i] > 1) return false;
    if (init.dpid[i] == 0) continue;
    if (init.dpid[i] == v.localDpid) ++local;
    for (int j = 0; j < i; ++j)
      if (init.dpid[j] == init.dpid[i]) return false;
  }
  // Two seats with one id were refused above, so `local` is 0 or 1: the seating must include this
  // machine's own player.
  return local == 1;
}

// Each name needs a zero within its own 32 bytes, or reading it as a string would run into the
// next field. The caller checks the size first, as this reads up to offset 263.
bool NamesTerminated(const std::uint8_t* d) {
  for (std::size_t i = 0; i < 8; ++i)
    if (!std::memchr(d + kNetScoreNames + 32 * i, 0, 32)) return false;
  return true;
}

}  // namespace

NetRouteResult NetRouteMessage(const std::uint8_t* d, std::uint32_t size, std::uint32_t sender,
                               const NetRouteView& v, const std::function<bool(std::uint32_t)>& isNamed) {
  NetRouteResult drop;
  if (!d || size < 4) return drop;
  const std::uint32_t type = Get32(d, 0);
  const std::int32_t senderSlot = v.SlotOf(sender);
  // Seated means another machine's player; a message under the local player's own id does not
  // pass.
  const bool seated = senderSlot >= 0 && sender != v.localDpid;
  // This does not ask for a seat, so the host can be heard before it is in slotDpid; own() still
  // asks for one.
  const bool fromHost = !v.isHost && sender != 0 && sender == v.hostDpid && sender != v.localDpid;

  // Files into the local player's queue but keeps the real sender; without a valid local slot
  // there is no queue, so it drops.
  auto local = [&]() {
    if (v.localSlot < 0 || v.localSlot > 7) return drop;
    return NetRouteResult{NetRoute::LocalSlot, v.localSlot, sender};
  };
  auto own = [&]() {
    if (!seated) return drop;
    return NetRouteResult{NetRoute::Slot, senderSlot, sender};
  };
  auto character = [](std::uint32_t c, std::uint32_t lo) { return InRange(c, lo, 107); };
  // The sender's own character: 100 + its slot.
  const std::uint32_t ownCharacter = seated ? 100u + static_cast<std::uint32_t>(senderSlot) : 0u;
  // A sender in slot 3 may speak for character 103 alone. The `seated` test matters because
  // ownCharacter is 0 for the others, which would match a character field of 0.
  auto own_character = [&](std::uint32_t c) { return seated && c == ownCharacter; };

  // Only the session service speaks with sender 0, and only it sends these.
  if (sender == 0) {
    switch (type) {
      case DPSYS_CREATEPLAYERORGROUP:
        return size >= 12 && v.isHost ? local() : drop;
      case DPSYS_DESTROYPLAYERORGROUP: {
        if (size != 12) return drop;
        const std::uint32_t gone = Get32(d, 8);
        const std::int32_t slot = v.SlotOf(gone);
        if (slot < 0) return drop;
        // The id at offset 8 replaces sender 0, and the notice goes to the leaver's own queue,
        // behind what already waits there.
        return NetRouteResult{NetRoute::Slot, slot, gone};
      }
      case DPSYS_SESSIONLOST:
        return size == 4 ? local() : drop;
      default:
        return drop;
    }
  }

  switch (type) {
    case MSG_SESSIONHOSTINIT:
      return CheckHostInit(d, size, sender, v) ? NetRouteResult{NetRoute::HostInit, -1, sender} : drop;
    case MSG_LEVELHOSTINIT: {
      if (size != kNetSizeLevelHostInit || !fromHost) return drop;
      const auto m = NetMsgLevelHostInit::Read(d);
      // An id that already has a seat is refused, so one player cannot be put into two slots.
      if (m.slot > 7 || m.team > 1 || m.dpid == 0 || m.dpid == v.localDpid || v.SlotOf(m.dpid) >= 0) return drop;
      // Calling an empty std::function throws, so it is tested first; the lookup runs only after
      // the plain field checks.
      if (!isNamed || !isNamed(m.dpid)) return drop;
      return local();
    }
    case MSG_PLAYERGETOBJ: {
      if (size != kNetSizeGetObj || !fromHost) return drop;
      const auto m = NetMsgGetObj::Read(d);
      // The dpid is the player the object goes to, who need not be the sender, so it must have a
      // seat here.
      if (!InRange(m.obj, 1, 199) || v.SlotOf(m.dpid) < 0) return drop;
      return local();
    }
    case MSG_CONTROL:
      if (size != kNetSizeControl || !fromHost || GetI32(d, 4) < 1) return drop;
      return own();
    case MSG_SCORE:
      if (size != kNetSizeScore || !fromHost || !NamesTerminated(d)) return drop;
      return own();
    case MSG_PING:
      if (size != kNetSizePing) return drop;
      // The host takes pings from seated players, and the other machines take them from the host
      // alone.
      if (v.isHost ? !seated : !fromHost) return drop;
      return own();
    case MSG_REQUESTOBJ:
      // The requester's own queue: a flood of requests delays its own
      // messages alone.
      if (size != kNetSizeRequestObj || !v.isHost || !seated || !InRange(Get8(d, 4), 1, 199)) return drop;
      return own();
    case MSG_RELEASEMAGIC:
      return size == kNetSizeReleaseMagic ? own() : drop;
    case MSG_PLAYERWALKTO:
    case MSG_PLAYERRUNTO:
      // The conditional binds more loosely than ||, so either size leads to own().
      return size == kNetSizeMoveShort || size == kNetSizeMoveLong ? own() : drop;
    case MSG_PLAYERATTACK:
      return size == kNetSizeAttack ? own() : drop;
    case MSG_PLAYERTRANFER:
      return size == kNetSizeTransfer ? own() : drop;
    case MSG_PLAYERTRACEOBJ:
      return size == kNetSizeTraceObj && InRange(Get32(d, 4), 1, 199) ? own() : drop;
    case MSG_PLAYERTRACENPC:
      // A map character, or 100 and up: the player that offset 8 names.
      return size == kNetSizeTraceNpc && GetI32(d, 4) >= 1 ? own() : drop;
    case MSG_NPCTRACEPEOPLE:
      // Offset 4 must be the sender's own character, while offset 5 may be any from 1 to 107.
      if (size != kNetSizeNpcTrace || !own_character(Get8(d, 4)) || !character(Get8(d, 5), 1)) return drop;
      return own();
    case MSG_NPCHURTED:
      return size == kNetSizeNpcHurted && own_character(Get8(d, 5)) ? own() : drop;
    case MSG_STOP:
      return size == kNetSizeStop && own_character(Get16(d, 4)) ? own() : drop;
    case MSG_PLAYERREBORNPOS:
      return size == kNetSizeRebornPos && own_character(Get8(d, 4)) ? own() : drop;
    case MSG_FREEZE:
      return size == kNetSizeFreeze && own_character(Get16(d, 4)) ? own() : drop;
    case MSG_NPCDEAD: {
      // The victim: the sender's own character or a map character; the
      // killer: nobody (0), a map character or a player (one who has left
      // is credited with nothing, but the death still happens).
      if (size != kNetSizeNpcDead || !seated) return drop;
      const auto m = NetMsgNpcDead::Read(d);
      if (!character(m.victim, 1) || m.killer > 107 || m.dir > 7) return drop;
      // From slot 2, victim 102 or map character 45 ends here in slot 2's queue; victim 105 goes
      // on to the host test.
      if (m.victim < 100 || own_character(m.victim)) return own();
      // From the host also another player's death: whom it counts for
      // (the victim itself: nobody). Its victim may have left here by now,
      // and it counts all the same; its killer is no player, the victim or
      // one seated here. It waits in the local player's queue, in order
      // with the seats the host tells of.
      if (!fromHost) return drop;
      // The killer was limited to 107 above, so the index stays in 0..7. For victim 105, killer
      // 103 needs slot 3 filled, while killer 105 or one below 100 passes.
      if (m.killer >= 100 && m.killer != m.victim && v.slotDpid[m.killer - 100] == 0) return drop;
      return local();
    }
    case MSG_CHAT:
      return NetChatLength(d, size) >= 0 ? own() : drop;
    default:
      return drop;
  }
}
