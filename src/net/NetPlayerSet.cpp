#include "net/NetPlayerSet.h"

#include <cstring>
#include <new>

#include "engine/WvDebug.h"
#include "net/DPlay.h"
#include "net/NetGameStandIn.h"
#include "platform/Net.h"

constinit VNetPlayerSet NetPlayerSet{&DPlay};

namespace {
constexpr std::uint32_t kGuaranteed = plat::kNetSendGuaranteed;
}  // namespace

int VNetPlayer::SendGetObj(std::int32_t obj, std::uint32_t getter) {
  if (!owner_) return 0;
  std::uint8_t m[kNetSizeGetObj];
  NetMsgGetObj{static_cast<std::uint8_t>(obj), getter}.Write(m);
  return owner_->Send(kGuaranteed, m, sizeof m, 0);
}

void VNetPlayerSet::DispatchAll() {
  // A sender that flooded its queue is dropped by the host; the session
  // layer's 5 for it then frees its slot.
  for (auto& k : kick_) {
    const std::uint32_t dpid = k.exchange(0, std::memory_order_acq_rel);
    if (dpid && dplay_) dplay_->DestroyPlayer(dpid);
  }
}

void VNetPlayerSet::ResetSession() {
  if (dplay_) dplay_->DestroyLocalPlayer(LocalDpid());
  localSlot_ = -1;
  localDpid_ = 0;
  hostFlag_ = 1;
  joined_ = 0;
  hostDpid_ = 0;
  bestKills_ = 0;
  receiveRate_ = 0;
  sendRate_ = 0;
  for (int i = 0; i < kSlots; ++i) FreeSlot(i);
  ClearQueues();
  for (int i = 0; i < kSlots; ++i) ranking_[i] = i;
  std::lock_guard<std::mutex> g(hostInitLock_);
  hostInit_.reset();
  hostInitCame_ = false;
  for (auto& k : kick_) k = 0;
}

void VNetPlayerSet::GetTraffic(std::uint32_t& receiveRate, std::uint32_t& sendRate) const {
  receiveRate = receiveRate_;
  sendRate = sendRate_;
}
const char* VNetPlayerSet::GetPingText() const { return ""; }
void VNetPlayerSet::ShowScore(int) {}

// Until seating exists, the local player enters the session (so that the
// session is listed and the name is taken there) and is joined at once.
int VNetPlayerSet::CreateLocalPlayer() {
  if (dplay_) localDpid_.store(dplay_->CreateGamePlayer(), std::memory_order_release);
  joined_ = 1;
  return 1;
}

// --- arrival ---------------------------------------------------------------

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
  const NetRouteView view = RouteView();
  const NetRouteResult r = NetRouteMessage(data, size, sender, view, [this](std::uint32_t dpid) {
    return dplay_ && dplay_->HasPlayerName(dpid);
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
      hostInitCame_.store(true, std::memory_order_release);
      return;
    }
    case NetRoute::LocalSlot:
    case NetRoute::Slot:
      if (players_[r.slot].queue.Push(data, size, r.sender)) return;
      // A full queue: the host drops whoever floods it.
      if (view.isHost && sender != 0 && sender != view.localDpid) {
        const std::int32_t slot = view.SlotOf(sender);
        if (slot >= 0) kick_[slot].store(sender, std::memory_order_release);
      }
      return;
  }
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

// --- slots -----------------------------------------------------------------

void VNetPlayerSet::SetPlayer(std::int32_t slot, std::uint32_t dpid, std::int32_t kind, std::int32_t team,
                              std::int32_t kills) {
  if (slot < 0 || slot >= kSlots) return;
  VNetPlayer& p = players_[slot];
  p.queue.Clear();
  p.slot = slot;
  p.character = 100 + slot;
  p.kind = kind;
  p.team = team;
  p.kills = kills;
  p.scoreReceived = 0;
  p.dpid.store(dpid, std::memory_order_release);
}

void VNetPlayerSet::FreeSlot(std::int32_t slot) {
  if (slot < 0 || slot >= kSlots) return;
  VNetPlayer& p = players_[slot];
  p.dpid.store(0, std::memory_order_release);
  p.kind = 0;
  p.figure = 0;
  p.team = 0;
  p.character = 0;
  p.slot = -1;
  std::memset(p.name, 0, sizeof p.name);
  p.kills = 0;
  p.scoreReceived = 0;
  p.pingCount = 0;
  p.pingWindowStart = 0;
  p.lastPingSent = 0;
  p.queue.Clear();
}

void VNetPlayerSet::SetLocal(std::int32_t slot, std::uint32_t dpid) {
  localDpid_.store(dpid, std::memory_order_release);
  localSlot_.store(slot, std::memory_order_release);
}

void VNetPlayerSet::SetHost(bool host, std::uint32_t hostDpid) {
  hostDpid_.store(hostDpid, std::memory_order_release);
  hostFlag_.store(host ? 1 : 0, std::memory_order_release);
}

void VNetPlayerSet::ClearQueues() {
  for (auto& p : players_) p.queue.Clear();
}

std::int32_t VNetPlayerSet::FindSlot(std::uint32_t dpid) const {
  for (int i = 0; i < kSlots; ++i)
    if (players_[i].dpid.load(std::memory_order_acquire) == dpid) return i;
  return -1;
}

// --- senders ---------------------------------------------------------------

int VNetPlayerSet::Send(std::uint32_t flags, const void* data, std::uint32_t size, std::uint32_t receiver) {
  if (sendHook_) return sendHook_(sendContext_, flags, data, size, receiver);
  return dplay_ ? dplay_->Send(flags, data, size, receiver) : 0;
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
  int ok = Send(kGuaranteed, hostInitBuffer_, size, joiner);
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
  return set.Send(0, b, m.Size(), 0);
}

}  // namespace

int VNetPlayerSet::SendWalkTo(std::int32_t column, std::int32_t row, std::int32_t ownColumn, std::int32_t ownRow) {
  NetStandInRecord("SendWalkTo", {column, row, ownColumn, ownRow});
  return SendMove(*this, MSG_PLAYERWALKTO, walkSent_, lastWalk_, column, row, ownColumn, ownRow);
}

int VNetPlayerSet::SendRunTo(std::int32_t column, std::int32_t row, std::int32_t ownColumn, std::int32_t ownRow) {
  NetStandInRecord("SendRunTo", {column, row, ownColumn, ownRow});
  return SendMove(*this, MSG_PLAYERRUNTO, runSent_, lastRun_, column, row, ownColumn, ownRow);
}

int VNetPlayerSet::SendReleaseMagic(std::int32_t index, std::int32_t targetColumn, std::int32_t targetRow,
                                    std::int32_t ownColumn, std::int32_t ownRow) {
  NetStandInRecord("SendReleaseMagic", {index, targetColumn, targetRow, ownColumn, ownRow});
  std::uint8_t m[kNetSizeReleaseMagic];
  NetMsgReleaseMagic{static_cast<std::uint8_t>(index), static_cast<std::uint16_t>(ownColumn),
                     static_cast<std::uint16_t>(ownRow), static_cast<std::uint16_t>(targetColumn),
                     static_cast<std::uint16_t>(targetRow)}
      .Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendAttack(std::int32_t ownColumn, std::int32_t ownRow, std::int32_t targetColumn,
                              std::int32_t targetRow) {
  NetStandInRecord("SendAttack", {ownColumn, ownRow, targetColumn, targetRow});
  std::uint8_t m[kNetSizeAttack];
  NetMsgAttack{ownColumn, ownRow, targetColumn, targetRow}.Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendTransfer(std::int32_t column, std::int32_t row) {
  NetStandInRecord("SendTransfer", {column, row});
  std::uint8_t m[kNetSizeTransfer];
  NetMsgCell{column, row}.Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendRebornPos(std::int32_t npc, std::int32_t column, std::int32_t row) {
  NetStandInRecord("SendRebornPos", {npc, column, row});
  std::uint8_t m[kNetSizeRebornPos];
  NetMsgRebornPos{static_cast<std::uint8_t>(npc), column, row}.Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendRequestObj(std::int32_t obj) {
  NetStandInRecord("SendRequestObj", {obj});
  std::uint8_t m[kNetSizeRequestObj] = {};
  netmsg::Put32(m, 0, MSG_REQUESTOBJ);
  netmsg::Put8(m, 4, static_cast<std::uint32_t>(obj));
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::GrantObjToSelf(std::int32_t obj) {
  NetStandInRecord("GrantObjToSelf", {obj});
  std::uint8_t m[kNetSizeGetObj];
  NetMsgGetObj{static_cast<std::uint8_t>(obj), LocalDpid()}.Write(m);
  return Send(kGuaranteed, m, sizeof m, 0);
}

int VNetPlayerSet::SendNpcDead(std::int32_t victim, std::int32_t killer, std::int32_t column, std::int32_t row,
                               std::int32_t dir) {
  NetStandInRecord("SendNpcDead", {victim, killer, column, row, dir});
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
  NetStandInRecord("SendFreeze", {npc, duration, column, row});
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
