// The network game's life cycle, the arrival of messages, the slots and the
// senders. The rules (seating, the session-init message, kills, scores,
// kicks and queries) are in NetRules.cpp.
#include "net/NetPlayerSet.h"
#include "net/NetTrace.h"

#include <cstring>
#include <new>

#include "engine/WvDebug.h"
#include "net/DPlay.h"
#include "net/NetWorld.h"
#include "platform/Clock.h"
#include "platform/Net.h"
#include "platform/Platform.h"

constinit VNetPlayerSet NetPlayerSet{&DPlay};

namespace {
constexpr std::uint32_t kGuaranteed = plat::kNetSendGuaranteed;
// What may wait while the session-init message is being applied, or for
// the seat of a player announced, of messages that may be lost.
constexpr std::size_t kMaxHeld = 1024;

// The game sends every message guaranteed but chat lines and the kill
// limit (SendChat, SendControl), and the session layer's own (3, 5, 49)
// are guaranteed too: only those two may be dropped on their way to the
// dispatch. Every other one is applied on every machine, or their worlds
// part.
bool MayBeLost(const std::uint8_t* data, std::uint32_t size) {
  const std::uint32_t type = size >= 4 ? netmsg::Get32(data, 0) : 0;
  return type == MSG_CHAT || type == MSG_CONTROL;
}
}  // namespace

// --- life cycle --------------------------------------------------------------

void VNetPlayerSet::Reset() {
  localSlot_.store(-1, std::memory_order_release);
  localDpid_.store(0, std::memory_order_release);
  hostFlag_.store(1, std::memory_order_release);
  joined_.store(0, std::memory_order_release);
  hostDpid_.store(0, std::memory_order_release);
  bestKills_ = 0;
  bytesReceived_.store(0, std::memory_order_relaxed);
  bytesSent_.store(0, std::memory_order_relaxed);
  receiveRate_ = 0;
  sendRate_ = 0;
  trafficStarted_ = false;
  trafficReceived_ = 0;
  trafficSent_ = 0;
  endPending_ = false;
}

void VNetPlayerSet::ResetSession() {
  if (dplay_) dplay_->DestroyLocalPlayer(LocalDpid());
  Reset();
  ResetAll();
  ClearQueues();
  ResetRanking();
  {
    std::lock_guard<std::mutex> g(hostInitLock_);
    hostInit_.reset();
    held_.clear();
    hostInitCame_ = false;
    holding_ = false;
  }
  for (auto& k : kick_) k = 0;
  {
    std::lock_guard<std::mutex> g(flowLock_);
    for (auto& f : flows_) f.Reset();
    for (auto& f : flooded_) f = 0;
    flooders_ = 0;
  }
  unsentDropped_.store(0, std::memory_order_relaxed);
  earlyDeaths_ = 0;
  chatDropped_ = 0;
  strays_ = 0;
  uncredited_ = 0;
  for (auto& n : refused_) n = 0;
  refusalReason_.store(0, std::memory_order_release);
  refusalSeconds_.store(0, std::memory_order_relaxed);
  seatPace_.Reset();
  for (auto& a : seatAddress_) a = 0;
  reach_.Reset();
  heldDeathCount_ = 0;
  for (auto& p : players_) {
    p.deathPace_.Reset();
    p.paceDpid_ = 0;
    p.seatEarlyDeaths_ = 0;
  }
}

void VNetPlayerSet::Leave() {
  const std::uint32_t local = LocalDpid();
  if (dplay_) {
    dplay_->CloseSession();
    dplay_->DestroyLocalPlayer(local);
  }
  Reset();
  ResetAll();
  ClearQueues();
  NetWorldTable().stopMissiles();
  plat::Trace("net left");
}

int VNetPlayerSet::CreateLocalPlayer() {
  // The routing must know this machine for a joiner before the layer
  // reports the player anywhere: the host may answer at once.
  const bool creator = dplay_ && dplay_->IsHost();
  hostFlag_.store(creator ? 1 : 0, std::memory_order_release);
  const std::uint32_t dpid = dplay_ ? dplay_->CreateGamePlayer() : 0;
  localDpid_.store(dpid, std::memory_order_release);
  if (dpid == 0) {
    hostFlag_.store(1, std::memory_order_release);
    return 0;
  }
  if (!creator) return 1;
  SetHost(true, dpid);
  SetPlayer(0, dpid, 1, NetTeam::Red, 0);
  SetLocal(0, dpid);
  VNetPlayer& p = players_[0];
  GetPlayerName(dpid, p.name, &p.figure);
  char file[32];
  std::snprintf(file, sizeof file, "Player%d.ini", static_cast<int>(p.figure));
  const NetWorld& world = NetWorldTable();
  // The player's own load logs its failure.
  world.loadLocal(file, p.character);
  std::int32_t column = 0, row = 0;
  GetTeamStartCell(NetTeam::Red, column, row);
  world.placeLocal(column, row);
  plat::Trace("net seat 0 dpid %u team 0 local host: %s", dpid, NetTraceText(p.name).c_str());
  SetJoined(true);
  return 1;
}

// --- arrival -----------------------------------------------------------------

NetRouteView VNetPlayerSet::RouteView() const {
  NetRouteView v;
  v.isHost = IsHost();
  v.localSlot = LocalSlot();
  v.localDpid = LocalDpid();
  v.joining = !v.isHost && v.localDpid != 0 && !IsJoined() && !hostInitCame_.load(std::memory_order_acquire);
  // The session service vouches for who hosts; a set without one (tests)
  // goes by its own record.
  v.hostDpid = dplay_ ? dplay_->HostPlayerId() : HostDpid();
  for (int i = 0; i < kSlots; ++i) v.slotDpid[i] = players_[i].dpid.load(std::memory_order_acquire);
  return v;
}

void VNetPlayerSet::PushMessage(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender) {
  bytesReceived_.fetch_add(size, std::memory_order_relaxed);
  // The host hears its seats: one silent for long has a game that broke.
  if (sender != 0 && IsHost()) {
    const std::int32_t slot = FindSlot(sender);
    if (slot >= 0) heardAt_[slot].store(plat::GetTickCount(), std::memory_order_release);
  }
  // The host's word on our join is the join's, not the game's.
  if (data && size >= 4 && netmsg::Get32(data, 0) == MSG_JOINREFUSED) {
    TakeJoinRefusal(data, size, sender);
    return;
  }
  if (data && size >= 4 && NetSentByNoMachine(netmsg::Get32(data, 0))) {
    // One line for the 1st, 2nd, 4th, 8th ... such message: a flood of
    // them does not fill the log.
    const std::uint32_t n = unsentDropped_.fetch_add(1, std::memory_order_relaxed) + 1;
    if ((n & (n - 1)) == 0)
      DebugLog("Message %u from %u is of a type no machine sends: dropped (%u so far)", netmsg::Get32(data, 0),
               sender, n);
    return;
  }
  // Between the arrival of the session-init message and its application on
  // the main thread nothing can be routed yet: what comes meanwhile waits,
  // in order, and is routed once the slots are seated.
  if (holding_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> g(hostInitLock_);
    if (holding_.load(std::memory_order_relaxed)) {
      Hold(held_, data, size, sender);
      return;
    }
  }
  Route(data, size, sender);
}

void VNetPlayerSet::Route(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender) {
  bool announcing = false;
  for (const auto& a : announced_) announcing = announcing || a.load(std::memory_order_acquire) != 0;
  if (!announcing) {
    RouteNow(data, size, sender);
    return;
  }
  // Under the lock, so that nothing overtakes what ReleaseAnnounced routes.
  std::lock_guard<std::mutex> g(announceLock_);
  const std::uint32_t about = About(data, size, sender);
  for (const auto& a : announced_) {
    if (about == 0 || a.load(std::memory_order_acquire) != about) continue;
    Hold(announcedHeld_, data, size, sender);
    return;
  }
  RouteNow(data, size, sender);
}

std::uint32_t VNetPlayerSet::About(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender) {
  if (sender != 0) return sender;
  // The session's word that a player left is about that player: one that
  // leaves as it is announced leaves once its seat is taken, not before
  // (where nothing would free the seat).
  return data && size == 12 && netmsg::Get32(data, 0) == DPSYS_DESTROYPLAYERORGROUP ? netmsg::Get32(data, 8) : 0;
}

void VNetPlayerSet::Hold(std::vector<Held>& into, const std::uint8_t* data, std::uint32_t size,
                         std::uint32_t sender) {
  if (!data || size == 0) return;
  if (into.size() >= kMaxHeld && MayBeLost(data, size)) {
    const std::uint32_t n = heldDropped_.fetch_add(1, std::memory_order_relaxed) + 1;
    if ((n & (n - 1)) == 0)
      DebugLog("Message %u from %u came while %zu waited to be routed: dropped (%u so far)", netmsg::Get32(data, 0),
               sender, into.size(), n);
    return;
  }
  Held h;
  h.data.reset(new (std::nothrow) std::uint8_t[size]);
  if (!h.data) return;
  std::memcpy(h.data.get(), data, size);
  h.size = size;
  h.sender = sender;
  into.push_back(std::move(h));
}

void VNetPlayerSet::ReleaseAnnounced(std::uint32_t dpid) {
  if (dpid == 0) return;
  std::lock_guard<std::mutex> g(announceLock_);
  for (auto& a : announced_)
    if (a.load(std::memory_order_acquire) == dpid) a.store(0, std::memory_order_release);
  std::vector<Held> held;
  for (Held& h : announcedHeld_) {
    if (About(h.data.get(), h.size, h.sender) == dpid) RouteNow(h.data.get(), h.size, h.sender);
    else held.push_back(std::move(h));
  }
  announcedHeld_ = std::move(held);
}

void VNetPlayerSet::RouteNow(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender) {
  const NetRouteView view = RouteView();
  const NetRouteResult r = NetRouteMessage(data, size, sender, view, [this](std::uint32_t dpid) {
    return HasPlayerName(dpid);
  });
  switch (r.route) {
    case NetRoute::Drop:
      return;
    case NetRoute::HostInit: {
      std::lock_guard<std::mutex> g(hostInitLock_);
      if (hostInitCame_) return;
      hostInit_.reset(new (std::nothrow) std::uint8_t[size]);
      if (!hostInit_) return;
      std::memcpy(hostInit_.get(), data, size);
      hostInitSize_ = size;
      hostInitSender_ = sender;
      held_.clear();
      hostInitCame_.store(true, std::memory_order_release);
      holding_.store(true, std::memory_order_release);
      return;
    }
    case NetRoute::LocalSlot:
    case NetRoute::Slot: {
      // The routing let the 1002 through: its slot and player are valid.
      if (r.route == NetRoute::LocalSlot && netmsg::Get32(data, 0) == MSG_LEVELHOSTINIT)
        announced_[netmsg::Get8(data, 4)].store(netmsg::Get32(data, 8), std::memory_order_release);
      // The host holds a member's messages to its slot's limit and drops a
      // member that sends past it (an honest one, within its budget, is far
      // from it): the member goes whole, so every machine's world still
      // agrees. Everything else waits however far behind this machine
      // falls, but what may be lost: a client must apply every message the
      // host relays, as the others do.
      const bool member = view.isHost && sender != 0 && sender != view.localDpid;
      // A member that sends more than any game does, which a slower client
      // could only fall behind on, is dropped as well.
      if (players_[r.slot].queue.Push(data, size, r.sender, !member && !MayBeLost(data, size)) &&
          (!member || Flows(r.slot, data, size, sender)))
        return;
      if (member) {
        const std::int32_t slot = view.SlotOf(sender);
        if (slot >= 0) kick_[slot].store(sender, std::memory_order_release);
      }
      return;
    }
  }
}

void VNetPlayerSet::TakeJoinRefusal(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender) {
  NetJoinRefused word;
  // Only the host's, and only while this machine waits for its seat.
  const std::uint32_t host = dplay_ ? dplay_->HostPlayerId() : HostDpid();
  if (IsHost() || IsJoined() || sender == 0 || sender != host || !NetReadJoinRefused(data, size, word)) return;
  refusalSeconds_.store(word.seconds, std::memory_order_relaxed);
  refusalReason_.store(static_cast<std::uint32_t>(word.reason), std::memory_order_release);
}

bool VNetPlayerSet::JoinRefusal(NetJoinRefused& word) const {
  const std::uint32_t reason = refusalReason_.load(std::memory_order_acquire);
  word.reason = static_cast<NetJoinRefusal>(reason);
  word.seconds = reason ? refusalSeconds_.load(std::memory_order_relaxed) : 0;
  return reason != 0;
}

bool VNetPlayerSet::Flows(std::int32_t slot, const std::uint8_t* data, std::uint32_t size, std::uint32_t sender) {
  const std::uint32_t type = size >= 4 ? netmsg::Get32(data, 0) : 0;
  // What the clients get of it: a request or a ping is the host's alone.
  if (slot < 0 || slot >= kSlots || type == MSG_REQUESTOBJ || type == MSG_PING) return true;
  const std::uint32_t now = plat::GetTickCount();
  std::lock_guard<std::mutex> g(flowLock_);
  if (flows_[slot].Take(sender, type, now, !MayBeLost(data, size))) return true;
  // A line for each member as it goes over (1st, 2nd, 4th ... of them).
  if (flooded_[slot] == sender) return false;
  flooded_[slot] = sender;
  if (LogDue(flooders_))
    DebugLog("Player %u keeps sending more than %u messages a second that take a frame each, more than any game "
             "sends: dropped (%u so far)",
             sender, VNetFlow::kRate, flooders_);
  return false;
}

bool VNetPlayerSet::TakeSessionHostInit(std::unique_ptr<std::uint8_t[]>& data, std::uint32_t& size,
                                        std::uint32_t& sender) {
  std::lock_guard<std::mutex> g(hostInitLock_);
  if (!hostInit_) return false;
  data = std::move(hostInit_);
  size = hostInitSize_;
  sender = hostInitSender_;
  return true;
}

void VNetPlayerSet::ReleaseHeld(bool route) {
  std::lock_guard<std::mutex> g(hostInitLock_);
  std::vector<Held> held = std::move(held_);
  held_.clear();
  // Routed under the lock, so that nothing the receive thread brings now
  // overtakes them. None is a session-init message any more: the routing
  // takes one only while this machine is not joined.
  if (route)
    for (const Held& h : held) Route(h.data.get(), h.size, h.sender);
  holding_.store(false, std::memory_order_release);
}

// --- slots -------------------------------------------------------------------

void VNetPlayerSet::SetPlayer(std::int32_t slot, std::uint32_t dpid, std::int32_t kind, std::int32_t team,
                              std::int32_t kills) {
  if (slot < 0 || slot >= kSlots) return;
  VNetPlayer& p = players_[slot];
  const std::uint32_t old = p.Dpid();
  // The deaths of the seat's last player that still wait are settled
  // before the seat changes hands: every machine hears whom they count for
  // before it hears of the new player.
  if (old != dpid) SettleCredits(slot);
  left_[slot] = LeftSeat{};
  if (old != 0 && old != dpid) DebugLog("nSlot = %d, DPID = %d", static_cast<int>(slot), static_cast<int>(old));
  // The DPID goes first, so that the routing files nothing more of the
  // earlier player here once the queue is emptied.
  p.dpid.store(dpid, std::memory_order_release);
  p.queue.Clear();
  p.slot = slot;
  p.character = 100 + slot;
  p.kind = kind;
  p.team = team;
  p.kills = kills;
  p.scoreReceived = 0;
  p.pingCount = 0;
  std::memset(p.name, 0, sizeof p.name);
  p.figure = 0;
  p.figureLoaded_ = false;
  p.ResetPaces();
  heardAt_[slot].store(plat::GetTickCount(), std::memory_order_release);
}

void VNetPlayerSet::FreeSlot(std::int32_t slot) {
  if (slot < 0 || slot >= kSlots) return;
  players_[slot].Reset();
}

void VNetPlayerSet::ResetAll() {
  for (auto& p : players_) {
    p.RemoveNpc();
    p.Reset();
  }
  waitingCount_ = 0;
  for (auto& left : left_) left = LeftSeat{};
}

void VNetPlayerSet::ClearQueues() {
  for (auto& p : players_) p.queue.Clear();
  std::lock_guard<std::mutex> g(announceLock_);
  for (auto& a : announced_) a.store(0, std::memory_order_release);
  announcedHeld_.clear();
}

void VNetPlayerSet::ResetRanking() {
  for (int i = 0; i < kSlots; ++i) ranking_[i] = i;
}

void VNetPlayerSet::SetLocal(std::int32_t slot, std::uint32_t dpid) {
  localDpid_.store(dpid, std::memory_order_release);
  localSlot_.store(slot, std::memory_order_release);
}

void VNetPlayerSet::SetHost(bool host, std::uint32_t hostDpid) {
  hostDpid_.store(hostDpid, std::memory_order_release);
  hostFlag_.store(host ? 1 : 0, std::memory_order_release);
}

std::int32_t VNetPlayerSet::FindSlot(std::uint32_t dpid) const {
  for (int i = 0; i < kSlots; ++i)
    if (players_[i].dpid.load(std::memory_order_acquire) == dpid) return i;
  return -1;
}

std::int32_t VNetPlayerSet::FindFreeSlot() const { return FindSlot(0); }

// --- the session -------------------------------------------------------------

bool VNetPlayerSet::GetPlayerName(std::uint32_t dpid, char* name, std::int32_t* figure) {
  if (nameHook_) return nameHook_(sessionContext_, dpid, name, figure);
  if (!dplay_ || !dplay_->HasPlayerName(dpid)) return false;
  dplay_->GetPlayerName(dpid, name, figure);
  return true;
}

bool VNetPlayerSet::HasPlayerName(std::uint32_t dpid) {
  if (nameHook_) {
    char name[32];
    std::int32_t figure = 0;
    return nameHook_(sessionContext_, dpid, name, &figure);
  }
  return dplay_ && dplay_->HasPlayerName(dpid);
}

int VNetPlayerSet::DestroyPlayer(std::uint32_t dpid) {
  if (destroyHook_) return destroyHook_(sessionContext_, dpid);
  return dplay_ ? dplay_->DestroyPlayer(dpid) : 0;
}

std::uint32_t VNetPlayerSet::PlayerAddress(std::uint32_t dpid) {
  if (addressHook_) return addressHook_(sessionContext_, dpid);
  plat::NetService* service = dplay_ ? dplay_->Service() : nullptr;
  return service ? service->PlayerAddress(dpid) : 0;
}

bool VNetPlayerSet::LogDue(std::uint32_t& count) {
  ++count;
  return (count & (count - 1)) == 0;
}

// --- senders -----------------------------------------------------------------

int VNetPlayerSet::Send(std::uint32_t flags, const void* data, std::uint32_t size, std::uint32_t receiver) {
  if (sendHook_) return sendHook_(sendContext_, flags, data, size, receiver);
  return dplay_ ? dplay_->Send(flags, data, size, receiver) : 0;
}

int VNetPlayerSet::SendHostInit(std::uint32_t joiner, std::int32_t slot, std::int32_t column, std::int32_t row,
                                std::int32_t team) {
  NetLevelState level;
  GatherLevelState(level, joiner, column, row);
  return SendHostInit(joiner, slot, column, row, team, level);
}

int VNetPlayerSet::SendHostInit(std::uint32_t joiner, std::int32_t slot, std::int32_t column, std::int32_t row,
                                std::int32_t team, const NetLevelState& level) {
  NetSessionHostInit init;
  for (int i = 0; i < kSlots; ++i) {
    init.dpid[i] = players_[i].dpid.load(std::memory_order_acquire);
    init.kills[i] = players_[i].kills;
    init.team[i] = static_cast<std::uint32_t>(players_[i].team);
  }
  init.hostDpid = HostDpid();
  init.killLimit = killLimit_;
  init.mode = static_cast<std::uint32_t>(mode_);
  init.level = level;
  const std::uint32_t size = NetWriteSessionHostInit(init, hostInitBuffer_, sizeof hostInitBuffer_);
  if (!size) {
    DebugLog("VNetPlayerSet::SendHostInit(%d) Fail", static_cast<int>(joiner));
    return 0;
  }
  // The others hear of the joiner first: what the joiner sends once it has
  // its 1001 is relayed to them behind their 1002 (on the same ordered
  // channel), never before it, where they would drop it as a stranger's.
  int ok = 1;
  std::uint8_t m[kNetSizeLevelHostInit];
  NetMsgLevelHostInit{static_cast<std::uint8_t>(slot), joiner, static_cast<std::uint16_t>(column),
                      static_cast<std::uint16_t>(row), static_cast<std::uint32_t>(team)}
      .Write(m);
  const std::uint32_t self = LocalDpid();
  for (const auto& p : players_) {
    const std::uint32_t to = p.dpid.load(std::memory_order_acquire);
    if (to == 0 || to == joiner || to == self) continue;
    ok &= Send(kGuaranteed, m, sizeof m, to);
  }
  ok &= Send(kGuaranteed, hostInitBuffer_, size, joiner);
  return ok;
}

namespace {

int SendMove(VNetPlayerSet& set, std::uint32_t type, bool& sent, std::int32_t (&last)[2], std::int32_t column,
             std::int32_t row, std::int32_t ownColumn, std::int32_t ownRow) {
  if (sent && last[0] == column && last[1] == row) return 0;
  sent = true;
  last[0] = column;
  last[1] = row;
  NetMsgMove m;
  m.type = type;
  m.targetColumn = column;
  m.targetRow = row;
  m.withOwnCell = ownColumn != 0 || ownRow != 0;
  m.column = ownColumn;
  m.row = ownRow;
  std::uint8_t b[kNetSizeMoveLong];
  m.Write(b);
  // Guaranteed: every machine must know where a player is headed, or it
  // could not tell an attack from there from one across the map.
  return set.Send(kGuaranteed, b, m.Size(), 0);
}

}  // namespace

int VNetPlayerSet::SendWalkTo(std::int32_t column, std::int32_t row, std::int32_t ownColumn, std::int32_t ownRow) {
  return SendMove(*this, MSG_PLAYERWALKTO, walkSent_, lastWalk_, column, row, ownColumn, ownRow);
}

int VNetPlayerSet::SendRunTo(std::int32_t column, std::int32_t row, std::int32_t ownColumn, std::int32_t ownRow) {
  return SendMove(*this, MSG_PLAYERRUNTO, runSent_, lastRun_, column, row, ownColumn, ownRow);
}

int VNetPlayerSet::SendReleaseMagic(std::int32_t index, std::int32_t targetColumn, std::int32_t targetRow,
                                    std::int32_t ownColumn, std::int32_t ownRow) {
  std::uint8_t m[kNetSizeReleaseMagic];
  NetMsgReleaseMagic{static_cast<std::uint8_t>(index), static_cast<std::uint16_t>(ownColumn),
                     static_cast<std::uint16_t>(ownRow), static_cast<std::uint16_t>(targetColumn),
                     static_cast<std::uint16_t>(targetRow)}
      .Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendAttack(std::int32_t ownColumn, std::int32_t ownRow, std::int32_t targetColumn,
                              std::int32_t targetRow) {
  std::uint8_t m[kNetSizeAttack];
  NetMsgAttack{ownColumn, ownRow, targetColumn, targetRow}.Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendTransfer(std::int32_t column, std::int32_t row) {
  std::uint8_t m[kNetSizeTransfer];
  NetMsgCell{column, row}.Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendRebornPos(std::int32_t npc, std::int32_t column, std::int32_t row) {
  std::uint8_t m[kNetSizeRebornPos];
  NetMsgRebornPos{static_cast<std::uint8_t>(npc), column, row}.Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendRequestObj(std::int32_t obj) {
  std::uint8_t m[kNetSizeRequestObj] = {};
  netmsg::Put32(m, 0, MSG_REQUESTOBJ);
  netmsg::Put8(m, 4, static_cast<std::uint32_t>(obj));
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::GrantObjToSelf(std::int32_t obj) {
  plat::Trace("net grant %d to %u", static_cast<int>(obj), LocalDpid());
  std::uint8_t m[kNetSizeGetObj];
  NetMsgGetObj{static_cast<std::uint8_t>(obj), LocalDpid()}.Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendNpcDead(std::int32_t victim, std::int32_t killer, std::int32_t column, std::int32_t row,
                               std::int32_t dir) {
  std::uint8_t m[kNetSizeNpcDead];
  NetMsgNpcDead{static_cast<std::uint8_t>(victim), static_cast<std::uint8_t>(killer), static_cast<std::uint8_t>(dir),
                static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row)}
      .Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendChat(const char* text) {
  std::uint8_t m[kNetMaxChatText + 9];
  const std::uint32_t size = NetWriteChat(text, m, sizeof m);
  if (!size) return 0;
  return Send(0, m, size, 0);
}

int VNetPlayerSet::SendControl(std::int32_t killLimit) {
  std::uint8_t m[kNetSizeControl];
  netmsg::Put32(m, 0, MSG_CONTROL);
  netmsg::Put32(m, 4, static_cast<std::uint32_t>(killLimit));
  return Send(0, m, sizeof m, 0);
}

// Guaranteed: with about nine pings a window and a kick below five answers,
// unreliable pings would drop players on a lossy network.
int VNetPlayerSet::SendPing(std::uint32_t dpid) {
  std::uint8_t m[kNetSizePing];
  netmsg::Put32(m, 0, MSG_PING);
  return Send(kGuaranteed, m, sizeof m, dpid);
}

int VNetPlayerSet::SendFreeze(std::int32_t npc, std::int32_t duration, std::int32_t column, std::int32_t row) {
  std::uint8_t m[kNetSizeFreeze];
  NetMsgFreeze{static_cast<std::uint16_t>(npc), static_cast<std::uint16_t>(duration),
               static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row)}
      .Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendScore() {
  netmsg::Put32(score_, 0, MSG_SCORE);
  return Send(kGuaranteed, score_, sizeof score_, 0);
}
