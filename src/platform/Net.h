// The session service: the program's stand-in for the network play library
// (connections, session listing, creation and joining, players with names,
// messages to one player or to all, guaranteed or not, system messages).
// It is the only code that talks to ENet.
//
// How it works:
// - Sessions are found on the local network and on this machine through UDP
//   discovery: every hosting service binds one shared UDP port
//   (SO_REUSEADDR) and answers the queries that arrive there; a query goes to
//   127.255.255.255 and to the broadcast address of every interface, so that
//   every host of a shared port hears it. A lister also hears the port of
//   the lists (NetListPort, shared likewise), where a host announces its
//   session to every lister of a network at once when more ask than it
//   answers one by one.
// - A session is a star: the creating service hosts it over ENet and relays
//   every message; channel 0 is reliable and ordered (guaranteed messages,
//   system messages, name records), channel 1 unreliable. The host stamps
//   each relayed message with the real id of its sender's player.
// - Player ids are non-zero and never reused in a session; a session holds
//   at most eight players.
// - System messages (type u32 at offset 0, the affected player's id u32 at
//   offset 8) come only from the service, with sender 0:
//       3  a player was created    16 bytes: type, 1, id, current players
//       5  a player was destroyed  12 bytes: type, 1, id
//      49  the session was lost     4 bytes: type
//   They reach the local player in order with the guaranteed messages of
//   the host's ordered channel (a name record precedes any message about
//   its player).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace plat {

struct NetGuid {
  std::uint8_t bytes[16] = {};
  bool operator==(const NetGuid&) const = default;
  bool IsNull() const;
};

// The two service providers.
inline constexpr NetGuid kNetProviderTcpIp{{0x36, 0x8a, 0x1f, 0x02, 0x7c, 0x4e, 0x4b, 0x91, 0xa8, 0x15, 0x6d, 0xe0,
                                            0x21, 0x5c, 0x9b, 0x01}};
inline constexpr NetGuid kNetProviderIpx{{0x36, 0x8a, 0x1f, 0x02, 0x7c, 0x4e, 0x4b, 0x91, 0xa8, 0x15, 0x6d, 0xe0,
                                          0x21, 0x5c, 0x9b, 0x02}};

enum class NetResult {
  Ok,
  BufferTooSmall,  // the size argument now holds the size needed
  NoMessages,
  InvalidParams,
  InvalidPlayer,
  NoSession,
  NoConnection,
  Refused,  // unknown session, name refused, no room for a player created (a join to a full session is Full)
  TimedOut,
  Unsupported,
  Full,  // a join the host refused: its session has no room for another player
};

// System message types.
inline constexpr std::uint32_t kNetSysCreatePlayer = 3;
inline constexpr std::uint32_t kNetSysDestroyPlayer = 5;
inline constexpr std::uint32_t kNetSysSessionLost = 49;
inline constexpr std::uint32_t kNetSysHost = 257;
inline constexpr std::uint32_t kNetSysCreateSize = 16;
inline constexpr std::uint32_t kNetSysDestroySize = 12;
inline constexpr std::uint32_t kNetSysLostSize = 4;

inline constexpr std::uint32_t kNetSendGuaranteed = 1;
inline constexpr std::uint32_t kNetOpenCreate = 1;
inline constexpr std::uint32_t kNetOpenJoin = 2;
inline constexpr std::uint32_t kNetMaxPlayers = 8;
inline constexpr std::uint32_t kNetMaxSessionName = 127;  // bytes before the terminating NUL
inline constexpr std::uint32_t kNetMaxShortName = 31;
// The largest message a player may send (the ENet packet limit less our
// frame header).
inline constexpr std::uint32_t kNetMaxMessage = 4000;

// The fixed discovery port of the game's sessions.
inline constexpr std::uint16_t kNetDiscoveryPort = 28262;
// The port the lists of a discovery port hear the hosts' announcements on:
// the one after it.
constexpr std::uint16_t NetListPort(std::uint16_t discoveryPort) {
  return discoveryPort == 65535 ? 65534 : static_cast<std::uint16_t>(discoveryPort + 1);
}

struct NetSessionDesc {
  NetGuid instance;
  NetGuid application;
  std::uint32_t maxPlayers = 0;
  std::uint32_t currentPlayers = 0;
  char name[kNetMaxSessionName + 1] = {};
};

// A player's name record: a short name (at most 31 bytes) and a long name.
struct NetPlayerName {
  char shortName[kNetMaxShortName + 1] = {};
  char longName[kNetMaxShortName + 1] = {};
};

// What a service hands to the event of its local player: the thread that
// waits on the event also takes in what arrives on the service's socket,
// so that a message reaches it without a detour through another thread.
class NetPump {
 public:
  virtual ~NetPump() = default;
  virtual int PumpHandle() = 0;  // the socket to watch, -1 for none
  virtual void PumpNow() = 0;    // takes in what arrived; may set the event
};

// An auto-reset event: Set wakes one wait, and the signal stays until a
// wait takes it.
class NetEvent {
 public:
  NetEvent();
  ~NetEvent();
  NetEvent(const NetEvent&) = delete;
  NetEvent& operator=(const NetEvent&) = delete;
  bool Valid() const { return fd_ >= 0; }
  void Set();
  int Handle() const { return fd_; }
  void AttachPump(std::weak_ptr<NetPump> pump);
  void DetachPump(const NetPump* pump);
  std::shared_ptr<NetPump> Pump();

 private:
  int fd_ = -1;
  std::mutex lock_;
  std::weak_ptr<NetPump> pump_;
};
// Waits for either event without a time limit (timeoutMs < 0) or up to
// timeoutMs: 0 when a was set, 1 when b was, 2 on a time-out, -1 on failure.
// An event that woke the wait is reset. While a has a pump, the wait takes
// in its socket's traffic too.
int NetWaitAny(NetEvent& a, NetEvent& b, int timeoutMs = -1);

// What a host relays for one member: messages and bytes a second, with
// bursts of burstMs worth of them; what exceeds it is dropped, and a member
// that keeps exceeding it for kickMs (drops no more than a second apart) is
// dropped from the session. A full game of eight sends about 40 messages of
// at most 108 bytes a second per player. 0 messages and 0 bytes: no budget.
struct NetRelayBudget {
  std::uint32_t messages = 200;
  std::uint32_t bytes = 16384;
  std::uint32_t burstMs = 2000;
  std::uint32_t kickMs = 3000;
};

// Settings of one service. The game uses the defaults; tests and tools give
// their own ports and time-outs.
struct NetConfig {
  std::uint16_t discoveryPort = kNetDiscoveryPort;
  std::uint32_t joinTimeoutMs = 5000;    // connecting, the roster, a player's creation
  std::uint32_t silenceMs = 5000;        // a peer that sends nothing for this long is gone
  std::uint32_t closeLingerMs = 2000;    // Close delivers what is queued for at most this long
  std::uint32_t sessionTtlMs = 3000;     // a session unheard for this long leaves the list
  std::uint32_t queryIntervalMs = 250;   // the least time between two discovery queries
  int lossPercent = -1;                  // incoming datagrams dropped; -1: NetIncomingLoss()
  NetRelayBudget relay;                  // the host's budget for each member
  // The local IPv4 address (network byte order) a joiner's sockets are
  // bound to, its queries and its connection; 0: any. Tools stand in for
  // machines with several addresses by it.
  std::uint32_t bindAddress = 0;
  // Where the service tells of what it did about a misbehaving peer (any
  // thread, under the service's lock); null: nowhere.
  void (*log)(const char* line) = nullptr;
};

// The share of incoming datagrams that every service drops (0..100): the
// headless build's "net loss PCT" script command.
void NetSetIncomingLoss(int percent);
int NetIncomingLoss();

// The connection data of a provider: its GUID and, for TCP/IP, a host name
// (empty: the local network). Called with a null buffer, or one too small,
// it sets size to the size needed and returns BufferTooSmall.
NetResult NetCreateCompoundAddress(const NetGuid& provider, const char* host, void* buffer, std::uint32_t& size);

class NetService {
 public:
  explicit NetService(const NetConfig& config = {});
  ~NetService();
  NetService(const NetService&) = delete;
  NetService& operator=(const NetService&) = delete;

  // The installed providers with the connection data each offers; the
  // callback returns false to stop.
  void EnumConnections(
      const std::function<bool(const NetGuid& provider, const void* data, std::uint32_t size)>& each) const;
  // Chooses the connection; IPX is listed but cannot be opened here.
  NetResult InitializeConnection(const void* data, std::uint32_t size);

  // Asynchronous listing: returns at once with the sessions of this
  // application heard in the last sessionTtlMs that accept players, and
  // asks again in the background.
  NetResult EnumSessions(const NetGuid& application, const std::function<bool(const NetSessionDesc&)>& each);

  // Creates (kNetOpenCreate: application, maxPlayers, name) or joins
  // (kNetOpenJoin: instance) a session. A join returns once the roster of
  // the session's players arrived, within joinTimeoutMs.
  NetResult Open(NetSessionDesc& desc, std::uint32_t flags);
  // Leaves the session; on the host, the others learn it once what was
  // queued for them has been delivered (at most closeLingerMs, in the
  // background).
  NetResult Close();

  // The local player. Its messages are kept until received; event is set
  // whenever one arrives.
  NetResult CreatePlayer(std::uint32_t& id, const NetPlayerName& name, NetEvent* event);
  // The local player, or on the host any player (it is sent 5 with its own
  // id, then 49, and leaves).
  NetResult DestroyPlayer(std::uint32_t id);
  // Every player of the session; name is null for a player without a valid
  // name record. The callback returns false to stop.
  NetResult EnumPlayers(const std::function<bool(std::uint32_t id, const NetPlayerName* name)>& each) const;
  NetResult GetPlayerName(std::uint32_t id, NetPlayerName& name) const;
  // The id of the host's player, 0 while there is none.
  std::uint32_t HostPlayer() const;
  // On the host: the IPv4 address (network byte order) of the member whose
  // connection owns the player; 0 for the host's own player, one it does
  // not know, or on a machine that does not host.
  std::uint32_t PlayerAddress(std::uint32_t id) const;
  bool IsHost() const;

  // to 0: every other player. flags: kNetSendGuaranteed or 0.
  NetResult Send(std::uint32_t from, std::uint32_t to, std::uint32_t flags, const void* data, std::uint32_t size);
  // Messages waiting for the local player.
  std::uint32_t GetMessageCount(std::uint32_t player) const;
  // Takes the oldest message; from is 0 for system messages.
  NetResult Receive(std::uint32_t& from, std::uint32_t& to, void* buffer, std::uint32_t& size);

  // The ENet port of the session hosted here (0 when none); for tools.
  std::uint16_t HostPort() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace plat
