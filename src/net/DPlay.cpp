/*
 * Puts the game's sessions, players and messages on top of the network service. Connections and
 * sessions are listed into the front end's tables, a chosen session is created or joined, and the
 * local player is then made in it. Init starts a thread that sleeps on the receive event;
 * CreateGamePlayer hands that event to the service, and ReceiveStep passes each waiting message to
 * the hook or, without one, to the player set. serviceLock_ keeps the service from being replaced
 * while that thread is using it.
 */
#include "net/DPlay.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "frontend/PlayerName.h"
#include "frontend/SelectConnect.h"
#include "frontend/SelectSession.h"
#include "net/NetPlayerSet.h"
#include "net/Records.h"

// Takes only the address of NetPlayerSet, so it does not matter which of the two globals is set up
// first.
constinit VDPlay DPlay{&NetPlayerSet};

namespace {

// A fixed text field of a record, which may fill its array without a NUL.
std::size_t FieldLength(const char* s, std::size_t field) { return strnlen(s, field); }

void LogServiceLine(const char* line) { DebugLog("%s", line); }

// What the session service tells of misbehaving peers goes to the debug log.
plat::NetConfig Logged(plat::NetConfig c) {
  // A log function already in the configuration is kept. The argument is a copy, so config_ itself
  // does not change.
  if (!c.log) c.log = LogServiceLine;
  return c;
}

}  // namespace

VDPlay::~VDPlay() { Release(); }

// The thread starts last because ReceiveLoop dereferences both events at once. When an event is
// not valid, 0 is returned with the service still held, and Release frees it. Release must also
// come before a second Init, since replacing a joinable std::thread ends the program.
int VDPlay::Init(plat::WindowId) {
  m_lpDP = std::make_unique<plat::NetService>(Logged(config_));
  lobby_ = true;
  receiveEvent_ = std::make_unique<plat::NetEvent>();
  quitEvent_ = std::make_unique<plat::NetEvent>();
  if (!receiveEvent_->Valid() || !quitEvent_->Valid()) return 0;
  receiveThread_ = std::make_unique<std::thread>([this] {
    plat::RaiseThreadPriority();
    ReceiveLoop();
  });
  return 1;
}

// Takes things down in order of use: the local player while the service still exists, then the
// thread, then the events and buffer the thread was using, and the service last. Each part is
// tested first, so a second call, such as the destructor's, finds nothing to do.
void VDPlay::Release() {
  const std::uint32_t own = ownDpid_.load();
  if (own && m_lpDP) {
    m_lpDP->DestroyPlayer(own);
    ownDpid_ = 0;
  }
  if (receiveThread_) {
    if (quitEvent_) quitEvent_->Set();
    // Joined without holding serviceLock_: the thread takes that lock in ReceiveStep, and waiting
    // for it with the lock held could block forever.
    if (receiveThread_->joinable()) receiveThread_->join();
    receiveThread_.reset();
  }
  quitEvent_.reset();
  receiveEvent_.reset();
  receiveBuffer_.reset();
  if (m_lpDP) {
    DebugLog("Releasing the DP object.");
    std::lock_guard<std::mutex> g(serviceLock_);
    m_lpDP.reset();
  }
  lobby_ = false;
}

// The lock keeps the receive thread out of the swap. The old service is destroyed before the new
// one is made, so the two never exist together.
int VDPlay::RecreateDP() {
  std::lock_guard<std::mutex> g(serviceLock_);
  m_lpDP.reset();
  m_lpDP = std::make_unique<plat::NetService>(Logged(config_));
  return 1;
}

// The forms without a record or table work on the front end's shared ones; the overloads do the
// work on whatever they are given.
void VDPlay::EnumConnections() { EnumConnections(SelectConnect.Connections()); }

void VDPlay::EnumConnections(TConnectionTable& table) {
  if (!m_lpDP) {
    DebugLog("Cant EnumSessions");
    return;
  }
  m_lpDP->EnumConnections([&](const plat::NetGuid& provider, const void* data, std::uint32_t size) {
    // A full table answers false, as does a failed allocation further down; a provider that is
    // merely not wanted answers true so that the listing goes on.
    if (table.count < 0 || table.count >= TConnectionTable::kRows) return false;
    TConnectionRow& row = table.rows[table.count];
    if (provider == plat::kNetProviderTcpIp) {
      if (!lobby_) return true;
      // A compound address with an empty host: the local network.
      std::uint32_t need = 0;
      // The first call has no buffer and only obtains the size in need; the second fills the
      // block.
      plat::NetCreateCompoundAddress(provider, "", nullptr, need);
      std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[need]);
      if (!block) return false;
      if (plat::NetCreateCompoundAddress(provider, "", block.get(), need) != plat::NetResult::Ok) return false;
      row.SetName("TCP/IP 连接方式"_gb);
      row.data = std::move(block);
      row.size = need;
      // Counted only once the row is complete, so a failure above leaves no half-filled row within
      // the count.
      ++table.count;
      return true;
    }
    if (provider == plat::kNetProviderIpx) {
      std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[size]);
      if (!block) return false;
      // The row gets its own copy of the address, which it can keep after the callback returns.
      std::memcpy(block.get(), data, size);
      row.SetName("IPX 连接方式"_gb);
      row.data = std::move(block);
      row.size = size;
      ++table.count;
      return true;
    }
    return true;
  });
}

int VDPlay::InitConnection(const void* data, std::uint32_t size) {
  if (!data || !m_lpDP) return 0;
  return m_lpDP->InitializeConnection(data, size) == plat::NetResult::Ok ? 1 : 0;
}

void VDPlay::EnumSessions() { EnumSessions(SelectSession.Sessions()); }

void VDPlay::EnumSessions(TSessionTable& table) {
  if (!m_lpDP) return;
  sessionDesc_ = plat::NetSessionDesc{};
  sessionDesc_.application = kVarloApplicationGuid;
  const plat::NetResult r = m_lpDP->EnumSessions(kVarloApplicationGuid, [&](const plat::NetSessionDesc& d) {
    if (table.count < 0 || table.count >= TSessionTable::kRows) return false;
    SessionRecord& row = table.rows[table.count];
    // Cleared first, so nothing from an earlier listing stays in the row. The name is then taken
    // apart into it, the reverse of what CreateSession puts together.
    row = SessionRecord{};
    row.maxPlayers = 8;
    row.curPlayers = static_cast<std::int32_t>(d.currentPlayers);
    std::memcpy(row.instance, d.instance.bytes, sizeof row.instance);
    TWvSelectSession::ParseSessionName(d.name, row);
    ++table.count;
    return true;
  });
  if (r != plat::NetResult::Ok) DebugLog("Cant EnumSessions");
}

int VDPlay::CreateSession() { return CreateSession(ChosenSession); }

int VDPlay::CreateSession(const SessionRecord& s) {
  if (!m_lpDP) return 0;
  sessionDesc_ = plat::NetSessionDesc{};
  sessionDesc_.application = kVarloApplicationGuid;
  sessionDesc_.maxPlayers = 8;
  // The session's name carries its settings: host "Ann", map "Arena", mode 1 and limit 20 give
  // "Ann&Arena&1&20". The precisions bound the two texts, which may fill their arrays without a
  // NUL.
  std::snprintf(sessionDesc_.name, sizeof sessionDesc_.name, "%.*s&%.*s&%d&%d",
                static_cast<int>(FieldLength(s.hostName, sizeof s.hostName)), s.hostName,
                static_cast<int>(FieldLength(s.mapName, sizeof s.mapName)), s.mapName, s.mode, s.killLimit);
  if (m_lpDP->Open(sessionDesc_, plat::kNetOpenCreate) != plat::NetResult::Ok) return 0;
  host_ = 1;
  return 1;
}

int VDPlay::JoinSession() { return JoinSession(ChosenSession); }

int VDPlay::JoinSession(const SessionRecord& s) {
  if (!m_lpDP) return 0;
  sessionDesc_ = plat::NetSessionDesc{};
  // The instance id picks the session to join; name and settings are not filled in.
  std::memcpy(sessionDesc_.instance.bytes, s.instance, sizeof s.instance);
  sessionDesc_.application = kVarloApplicationGuid;
  // Reset before the attempt, so that after a failure the flag speaks of this join alone: true for
  // a full session, false for any other reason.
  joinFull_.store(false, std::memory_order_release);
  if (const plat::NetResult r = m_lpDP->Open(sessionDesc_, plat::kNetOpenJoin); r != plat::NetResult::Ok) {
    joinFull_.store(r == plat::NetResult::Full, std::memory_order_release);
    return 0;
  }
  host_ = 0;
  return 1;
}

int VDPlay::CloseSession() {
  if (!m_lpDP) return 0;
  m_lpDP->Close();
  return 1;
}

std::uint32_t VDPlay::CreateGamePlayer() { return CreateGamePlayer(ChosenPlayer); }

std::uint32_t VDPlay::CreateGamePlayer(const PlayerRecord& player) {
  if (!m_lpDP) return 0;
  plat::NetPlayerName name;
  std::memcpy(name.shortName, player.name, FieldLength(player.name, plat::kNetMaxShortName));
  // The long name carries the player type as decimal text, which GetPlayerName reads back as its
  // figure.
  std::snprintf(name.longName, sizeof name.longName, "%d", static_cast<int>(player.type));
  std::uint32_t id = 0;
  // Registers the receive event, so messages for this player wake the thread. An id of 0 counts as
  // failure because 0 stands for "no player" throughout this class.
  if (m_lpDP->CreatePlayer(id, name, receiveEvent_.get()) != plat::NetResult::Ok || id == 0) {
    DebugLog("CreateGamePlayer: Player create failed!");
    return 0;
  }
  ownDpid_.store(id, std::memory_order_release);
  DebugLog("CreateGamePlayer: Player created %d.", static_cast<int>(id));
  return id;
}

// Acts on the host only. The 1 means that the service was asked: its refusal is logged but not
// returned.
int VDPlay::DestroyPlayer(std::uint32_t dpid) {
  // A slot that was left already passes 0: nothing to destroy.
  if (dpid == 0 || !IsHost() || !m_lpDP) return 0;
  if (m_lpDP->DestroyPlayer(dpid) != plat::NetResult::Ok) DebugLog("DP_OK != m_lpDP->DestroyPlayer(idDp)");
  return 1;
}

// Has no host test, unlike DestroyPlayer, so a joined machine can use it too.
void VDPlay::DestroyLocalPlayer(std::uint32_t dpid) {
  if (dpid == 0 || !m_lpDP) return;
  m_lpDP->DestroyPlayer(dpid);
}

int VDPlay::IsNameFree() { return IsNameFree(ChosenPlayer); }

int VDPlay::IsNameFree(const PlayerRecord& player) {
  if (!m_lpDP) return 0;
  int free = 1;
  const std::string_view chosen(player.name, FieldLength(player.name, sizeof player.name));
  const std::uint32_t host = m_lpDP->HostPlayer();
  // A name that shows as a player's is that player's: the host refuses it
  // by the same rule. But a player of our very name may be our own game's,
  // broken and silent: the host, which knows where it plays from, gives us
  // its seat then, or refuses us with its word. Its own seat is never one.
  m_lpDP->EnumPlayers([&](std::uint32_t id, const plat::NetPlayerName* name) {
    // Tested before the look-alike rule, which would refuse an identical name as well. Any other
    // similar name, or a player without a name, makes the chosen one taken.
    if (name && id != host && std::string_view(name->shortName, FieldLength(name->shortName, sizeof name->shortName)) == chosen)
      return true;
    if (!name || PlayerNamesLookAlike(name->shortName, chosen)) {
      free = 0;
      return false;
    }
    return true;
  });
  return free;
}

// The buffer needs room for kNetMaxShortName bytes and a NUL. If the lookup fails, name and figure
// keep what they held, so callers should preset them.
void VDPlay::GetPlayerName(std::uint32_t dpid, char* name, std::int32_t* figure) {
  if (!m_lpDP || !name) return;
  plat::NetPlayerName record;
  if (m_lpDP->GetPlayerName(dpid, record) != plat::NetResult::Ok) return;
  const std::size_t length = FieldLength(record.shortName, plat::kNetMaxShortName);
  std::memcpy(name, record.shortName, length);
  name[length] = 0;
  const char* l = record.longName;
  // Only a single digit 0 to 3 is accepted: "2" sets 2, while "7" or "12" leaves the figure alone.
  if (figure && l[0] >= '0' && l[0] <= '3' && l[1] == 0) *figure = l[0] - '0';
}

bool VDPlay::HasPlayerName(std::uint32_t dpid) const {
  plat::NetPlayerName record;
  return m_lpDP && m_lpDP->GetPlayerName(dpid, record) == plat::NetResult::Ok;
}

std::uint32_t VDPlay::HostPlayerId() const { return m_lpDP ? m_lpDP->HostPlayer() : 0; }

int VDPlay::Send(std::uint32_t flags, const void* data, std::uint32_t size, std::uint32_t receiver) {
  if (!m_lpDP) return 0;
  const std::uint32_t own = OwnDpid();
  if (m_lpDP->Send(own, receiver, flags, data, size) != plat::NetResult::Ok) {
    DebugLog("Send Message faliure! SendId = %d, ReceiveID = %d", static_cast<int>(own), static_cast<int>(receiver));
    return 0;
  }
  // Counted only after the service took the message, and only its payload.
  if (players_) players_->AddBytesSent(size);
  return 1;
}

void VDPlay::SetReceiveHook(ReceiveHook hook, void* context) {
  // The context is stored before the hook, and ReceiveStep loads the hook first, so a thread that
  // sees the new hook also sees its context.
  hookContext_.store(context, std::memory_order_release);
  hook_.store(hook, std::memory_order_release);
}

void VDPlay::ReceiveLoop() {
  // The receive event comes before the quit event: a wake by both still
  // takes what waits first.
  while (plat::NetWaitAny(*receiveEvent_, *quitEvent_) == 0) ReceiveStep();
}

// Holds serviceLock_ for the whole batch, including the hook and PushMessage. Neither may call
// RecreateDP or Release, which take the same non-recursive lock.
void VDPlay::ReceiveStep() {
  std::lock_guard<std::mutex> g(serviceLock_);
  if (!m_lpDP) return;
  const std::uint32_t own = OwnDpid();
  // The count is fixed here; messages arriving during the loop are left for a later step.
  const auto count = static_cast<std::int32_t>(m_lpDP->GetMessageCount(own));
  pending_.store(count, std::memory_order_relaxed);
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t size = receiveBufferSize_;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    plat::NetResult r;
    // size goes in as the capacity and comes back as the need. With 100 bytes held and a message
    // of 300, the first call sets size to 300, the buffer is replaced, and the same message is
    // asked for again.
    while ((r = m_lpDP->Receive(from, to, receiveBuffer_.get(), size)) == plat::NetResult::BufferTooSmall) {
      receiveBuffer_.reset();
      receiveBuffer_.reset(new (std::nothrow) std::uint8_t[size]);
      if (!receiveBuffer_) {
        // Keeps the capacity in step with the missing buffer, so the next step starts again from
        // nothing.
        receiveBufferSize_ = 0;
        DebugLog("Couldn't allocate memory.");
        return;
      }
      receiveBufferSize_ = size;
    }
    if (r != plat::NetResult::Ok) {
      DebugLog(" WARNING: I WILL LOST A MESSAGE");
      return;
    }
    // An installed hook takes the message instead of the player set. The buffer is reused for the
    // next message, so a receiver must copy what it wants to keep.
    if (ReceiveHook hook = hook_.load(std::memory_order_acquire))
      hook(hookContext_.load(std::memory_order_acquire), receiveBuffer_.get(), size, from);
    else if (players_)
      players_->PushMessage(receiveBuffer_.get(), size, from);
  }
}
