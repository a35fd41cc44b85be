// The network messages: type codes, sizes, one writer and reader per
// layout (little-endian, no padding), and the check every received message
// passes before it is queued (NetRouteMessage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

enum NetMsgType : std::uint32_t {
  DPSYS_CREATEPLAYERORGROUP = 3,
  DPSYS_DESTROYPLAYERORGROUP = 5,
  DPSYS_SESSIONLOST = 49,
  DPSYS_HOST = 257,
  MSG_SESSIONHOSTINIT = 1001,
  MSG_LEVELHOSTINIT = 1002,
  MSG_RELEASEMAGIC = 1501,
  MSG_PLAYERWALKTO = 1502,
  MSG_PLAYERATTACK = 1503,
  MSG_PLAYERTRANFER = 1504,
  MSG_PLAYERTRACEOBJ = 1505,
  MSG_PLAYERTRACENPC = 1506,
  MSG_PLAYERRUNTO = 1507,
  MSG_PLAYERREBORNPOS = 1508,
  MSG_REQUESTOBJ = 2000,
  MSG_PLAYERGETOBJ = 2001,
  MSG_NPCTRACEPEOPLE = 2100,
  MSG_NPCHURTED = 2103,
  MSG_NPCDEAD = 2104,
  MSG_CHAT = 2210,
  MSG_CONTROL = 2300,
  MSG_PING = 2500,
  MSG_FREEZE = 2600,
  MSG_STOP = 2700,
  MSG_SCORE = 2800,
};

// The tag that opens the level-state record inside 1001.
inline constexpr std::uint16_t kNetLevelStateTag = 1003;

inline constexpr std::uint32_t kNetSizeHostInitHeader = 116;
inline constexpr std::uint32_t kNetMaxLevelObjects = 99;
inline constexpr std::uint32_t kNetMaxLevelPlayers = 8;
inline constexpr std::uint32_t kNetMaxLevelState = 9 + 5 * kNetMaxLevelObjects + 8 * kNetMaxLevelPlayers;  // 568
inline constexpr std::uint32_t kNetSizeLevelHostInit = 20;
inline constexpr std::uint32_t kNetSizeReleaseMagic = 16;
inline constexpr std::uint32_t kNetSizeMoveShort = 12;
inline constexpr std::uint32_t kNetSizeMoveLong = 20;
inline constexpr std::uint32_t kNetSizeAttack = 20;
inline constexpr std::uint32_t kNetSizeTransfer = 12;
inline constexpr std::uint32_t kNetSizeTraceObj = 8;
inline constexpr std::uint32_t kNetSizeTraceNpc = 12;
inline constexpr std::uint32_t kNetSizeRebornPos = 16;
inline constexpr std::uint32_t kNetSizeRequestObj = 8;
inline constexpr std::uint32_t kNetSizeGetObj = 12;
inline constexpr std::uint32_t kNetSizeNpcTrace = 6;
inline constexpr std::uint32_t kNetSizeNpcHurted = 12;
inline constexpr std::uint32_t kNetSizeNpcDead = 12;
inline constexpr std::uint32_t kNetMaxChatText = 99;
inline constexpr std::uint32_t kNetSizeControl = 8;
inline constexpr std::uint32_t kNetSizePing = 4;
inline constexpr std::uint32_t kNetSizeFreeze = 12;
inline constexpr std::uint32_t kNetSizeStop = 10;
inline constexpr std::uint32_t kNetSizeScore = 296;

// Little-endian fields at byte offsets.
namespace netmsg {
void Put8(std::uint8_t* m, std::size_t at, std::uint32_t v);
void Put16(std::uint8_t* m, std::size_t at, std::uint32_t v);
void Put32(std::uint8_t* m, std::size_t at, std::uint32_t v);
std::uint8_t Get8(const std::uint8_t* m, std::size_t at);
std::uint16_t Get16(const std::uint8_t* m, std::size_t at);
std::uint32_t Get32(const std::uint8_t* m, std::size_t at);
std::int32_t GetI32(const std::uint8_t* m, std::size_t at);
}  // namespace netmsg

// --- 1001 and its level-state record -------------------------------------

struct NetLevelObject {
  std::uint8_t slot = 0;        // 1..99
  std::uint32_t awayMs = 0;     // since it was taken away
};
struct NetLevelPlayer {
  std::uint16_t column = 0;
  std::uint16_t row = 0;
  std::uint32_t dpid = 0;
};
struct NetLevelState {
  std::uint32_t objectCount = 0;
  NetLevelObject objects[kNetMaxLevelObjects];
  std::uint32_t playerCount = 0;
  NetLevelPlayer players[kNetMaxLevelPlayers];

  std::uint32_t Length() const { return 9 + 5 * objectCount + 8 * playerCount; }
};
// Writes the record; its length, or 0 when the counts are out of range or
// it does not fit.
std::uint32_t NetWriteLevelState(const NetLevelState& state, std::uint8_t* out, std::uint32_t capacity);
// Reads a record of exactly `size` bytes; false when the tag, the counts or
// the length do not agree or an object slot is outside 1..99.
bool NetReadLevelState(const std::uint8_t* data, std::uint32_t size, NetLevelState& state);

struct NetSessionHostInit {
  std::uint32_t dpid[8] = {};
  std::int32_t kills[8] = {};
  std::uint32_t team[8] = {};
  std::uint32_t hostDpid = 0;
  std::int32_t killLimit = 0;
  std::uint32_t mode = 0;
  NetLevelState level;
};
// The whole message (116 + L bytes); its size, or 0 when it does not fit.
std::uint32_t NetWriteSessionHostInit(const NetSessionHostInit& init, std::uint8_t* out, std::uint32_t capacity);
bool NetReadSessionHostInit(const std::uint8_t* data, std::uint32_t size, NetSessionHostInit& init);

// --- the fixed layouts ---------------------------------------------------

struct NetMsgLevelHostInit {  // 1002
  std::uint8_t slot = 0;
  std::uint32_t dpid = 0;
  std::uint16_t column = 0;
  std::uint16_t row = 0;
  std::uint32_t team = 0;
  void Write(std::uint8_t* m) const;
  static NetMsgLevelHostInit Read(const std::uint8_t* m);
};

struct NetMsgReleaseMagic {  // 1501
  std::uint8_t index = 0;
  std::uint16_t column = 0, row = 0;              // the caster
  std::uint16_t targetColumn = 0, targetRow = 0;
  void Write(std::uint8_t* m) const;
  static NetMsgReleaseMagic Read(const std::uint8_t* m);
};

struct NetMsgMove {  // 1502 and 1507, 12 or 20 bytes
  std::uint32_t type = MSG_PLAYERWALKTO;
  std::int32_t targetColumn = 0, targetRow = 0;
  bool withOwnCell = false;
  std::int32_t column = 0, row = 0;  // the mover, 20-byte form only
  std::uint32_t Size() const { return withOwnCell ? kNetSizeMoveLong : kNetSizeMoveShort; }
  void Write(std::uint8_t* m) const;
  static NetMsgMove Read(const std::uint8_t* m, std::uint32_t size);
};

struct NetMsgAttack {  // 1503
  std::int32_t column = 0, row = 0, targetColumn = 0, targetRow = 0;
  void Write(std::uint8_t* m) const;
  static NetMsgAttack Read(const std::uint8_t* m);
};

struct NetMsgCell {  // 1504
  std::int32_t column = 0, row = 0;
  void Write(std::uint8_t* m) const;
  static NetMsgCell Read(const std::uint8_t* m);
};

struct NetMsgTraceNpc {  // 1506
  std::int32_t npc = 0;
  std::uint32_t dpid = 0;
  static NetMsgTraceNpc Read(const std::uint8_t* m);
};

struct NetMsgRebornPos {  // 1508
  std::uint8_t npc = 0;
  std::int32_t column = 0, row = 0;
  void Write(std::uint8_t* m) const;
  static NetMsgRebornPos Read(const std::uint8_t* m);
};

struct NetMsgGetObj {  // 2001 (2000 has the object alone)
  std::uint8_t obj = 0;
  std::uint32_t dpid = 0;
  void Write(std::uint8_t* m) const;
  static NetMsgGetObj Read(const std::uint8_t* m);
};

struct NetMsgNpcDead {  // 2104
  std::uint8_t victim = 0, killer = 0, dir = 0;
  std::uint16_t column = 0, row = 0;
  void Write(std::uint8_t* m) const;
  static NetMsgNpcDead Read(const std::uint8_t* m);
};

struct NetMsgFreeze {  // 2600
  std::uint16_t npc = 0, duration = 0, column = 0, row = 0;
  void Write(std::uint8_t* m) const;
  static NetMsgFreeze Read(const std::uint8_t* m);
};

struct NetMsgStop {  // 2700
  std::uint16_t npc = 0, column = 0, row = 0;
  static NetMsgStop Read(const std::uint8_t* m);
};

// 2210: the text's length, or -1 when the message is not a valid chat line.
std::int32_t NetChatLength(const std::uint8_t* m, std::uint32_t size);
// Writes a chat line of at most 99 bytes; its size, or 0.
std::uint32_t NetWriteChat(const char* text, std::uint8_t* out, std::uint32_t capacity);

// 2800: winner flag, 8 names of 32 bytes, 8 kill counts.
inline constexpr std::size_t kNetScoreNames = 8;
inline constexpr std::size_t kNetScoreKills = 264;

// --- the check on arrival --------------------------------------------------

// What the routing knows about this machine's game when a message arrives
// (read by the receive thread from atomics).
struct NetRouteView {
  bool isHost = false;
  bool joining = false;  // the local player exists and waits for 1001
  std::int32_t localSlot = -1;
  std::uint32_t localDpid = 0;
  std::uint32_t hostDpid = 0;  // the session host's player, as the session service names it
  std::uint32_t slotDpid[8] = {};
  std::int32_t SlotOf(std::uint32_t dpid) const;
};

enum class NetRoute { Drop, LocalSlot, Slot, HostInit };
struct NetRouteResult {
  NetRoute route = NetRoute::Drop;
  std::int32_t slot = -1;      // the queue (LocalSlot and Slot)
  std::uint32_t sender = 0;    // the node's sender
};

// The types no machine sends (1505, 1506, 2100, 2103, 2700): their rows and
// handlers are kept, but what arrives of them comes from no honest peer
// and is dropped on arrival (VNetPlayerSet::PushMessage), before the table.
bool NetSentByNoMachine(std::uint32_t type);

// The check table and the routing: a message not of its type's size, from
// the wrong kind of sender, naming a character its sender may not act on
// (ARCHITECTURE.md has the table) or with a field out of range is dropped;
// every other one goes to a slot's queue (or, 1001, to the join). What a
// member sends goes into its own slot's queue; only the session service
// and the host file into the local player's.
// isNamed says whether the session service holds a valid name record for a
// player (1002 seats only a named player).
NetRouteResult NetRouteMessage(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender,
                               const NetRouteView& view, const std::function<bool(std::uint32_t)>& isNamed);
