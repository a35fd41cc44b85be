// A player slot: reset, its character, the ping exchange. The dispatch of
// its messages is in NetDispatch.cpp.
#include "net/NetPlayer.h"

#include <cstring>

#include "engine/WvDebug.h"
#include "net/NetPlayerSet.h"
#include "net/NetWorld.h"
#include "platform/Clock.h"
#include "platform/Net.h"
#include "world/Npc.h"

namespace {

constexpr std::uint32_t kPingIntervalMs = 500;
constexpr std::uint32_t kPingWindowMs = 5000;
constexpr std::int32_t kPingsNeeded = 5;

}  // namespace

bool VNetPace::Take(std::uint32_t now, std::uint32_t interval, std::uint32_t slack) {
  if (!started_) {
    started_ = true;
    due_ = now + interval;
    return true;
  }
  // How far ahead of the pace an event now would be (the tick wraps).
  const auto early = static_cast<std::int32_t>(due_ - now);
  if (early > static_cast<std::int32_t>(slack)) return false;
  due_ = (early > 0 ? due_ : now) + interval;
  return true;
}

void VNetPlayer::Reset() {
  // The DPID goes first: the routing files nothing more here once the
  // queue is emptied.
  dpid.store(0, std::memory_order_release);
  queue.Clear();
  kind = 0;
  figure = 0;
  team = 0;
  character = 0;
  slot = -1;
  std::memset(name, 0, sizeof name);
  kills = 0;
  scoreReceived = 0;
  pingCount = 0;
  pingWindowStart = 0;
  lastPingSent = 0;
  figureLoaded_ = false;
  ResetPaces();
}

void VNetPlayer::ResetPaces() {
  deathTold_ = false;
  earlyDeaths_ = 0;
  earlyDeathsSince_ = 0;
  chatPace_.Reset();
}

int VNetPlayer::LoadFigure() {
  if (character <= 0) return 0;
  const NetWorld& world = NetWorldTable();
  figureLoaded_ = world.loadFigure(character, figure) == 1;
  if (!figureLoaded_) {
    DebugLog("VNetPlayer::LoadFigure(%d) Fail", static_cast<int>(figure));
    // The seat stays; the character stays out of the table until a figure
    // loads.
    world.freeNpc(character);
    return 0;
  }
  TNpc& npc = Npc[character];
  // Harmed on this machine only by itself: its own machine decides its
  // hits and reports its death.
  npc.Kind = NpcKind::Invulnerable;
  npc.Relation = 1;
  return 1;
}

void VNetPlayer::RemoveNpc() {
  if (character > 0) NetWorldTable().freeNpc(character);
  figureLoaded_ = false;
}

void VNetPlayer::SetPos(std::int32_t column, std::int32_t row) {
  if (character <= 0 || !figureLoaded_) return;
  NetWorldTable().placeNpc(character, column, row);
}

bool VNetPlayer::MarkInUse() {
  if (character <= 0) return false;
  if (!figureLoaded_ && !LoadFigure()) return false;
  Npc[character].index = character;
  return true;
}

int VNetPlayer::SendGetObj(std::int32_t obj, std::uint32_t getter) {
  if (!owner_) return 0;
  std::uint8_t m[kNetSizeGetObj];
  NetMsgGetObj{static_cast<std::uint8_t>(obj), getter}.Write(m);
  return owner_->Send(plat::kNetSendGuaranteed, m, sizeof m, 0);
}

void VNetPlayer::CheckPing() {
  const std::uint32_t id = Dpid();
  if (!id || !owner_) return;
  VNetPlayerSet& set = *owner_;
  const std::uint32_t now = plat::GetTickCount();
  if (set.IsHost()) {
    // The host's own slot.
    if (slot == set.LocalSlot()) return;
    if (now - lastPingSent > kPingIntervalMs) {
      set.SendPing(id);
      lastPingSent = now;
    }
    if (now - pingWindowStart > kPingWindowMs) {
      if (pingCount < kPingsNeeded) {
        set.KickPlayer(id);
        return;
      }
      pingWindowStart = now;
      lastPingSent = now;
      pingCount = 0;
    }
    return;
  }
  // A client counts the host's pings on its own slot.
  if (id != set.LocalDpid()) return;
  if (now - pingWindowStart > kPingWindowMs) {
    if (pingCount < kPingsNeeded) {
      DebugLog("The session host is silent");
      // The end screen shows the score as this machine counted it, as it
      // does when the session tells of the host's departure first.
      set.LeaveToSessionEnd(!set.HostScoreCame());
      return;
    }
    pingWindowStart = now;
    lastPingSent = now;
    pingCount = 0;
  }
}
