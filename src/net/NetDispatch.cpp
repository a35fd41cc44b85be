// The dispatch of a slot's messages and their handlers. Every message was
// checked against its type's row on arrival (NetRouteMessage); the handlers
// check cells, characters and the state of this machine again.
#include <cstdio>
#include <cstring>

#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "net/NetPlayer.h"
#include "net/NetPlayerSet.h"
#include "net/NetTrace.h"
#include "net/NetWorld.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "shell/Screen.h"
#include "world/Npc.h"
#include "world/Player.h"

using namespace netmsg;

namespace {

// A player's deaths: one, then the earliest rebirth a second later, then
// the next; a death told up to a second early (held back in flight or in a
// queue behind others) still keeps that pace.
constexpr std::uint32_t kDeathCourseMs = TPlayer::kRebirthDelayMs;
constexpr std::uint32_t kDeathSlackMs = 1000;
// A player that tells this many early deaths within the window is dropped
// by the host: no game of ours tells one.
constexpr std::int32_t kEarlyDeathsDropped = 3;
constexpr std::uint32_t kEarlyDeathWindowMs = 10000;
// A person's pace of chat lines: two a second, five at once.
constexpr std::uint32_t kChatIntervalMs = 500;
constexpr std::uint32_t kChatSlackMs = 2000;
// How far an attack or a cast may start from where this machine has its
// character (its walk in progress included): a step or two.
constexpr int kStrayCells = 2;

// The types filed into the local player's own slot: their node's sender is
// whoever sent them, not the slot's player.
bool FiledLocally(std::uint32_t type) {
  switch (type) {
    case DPSYS_CREATEPLAYERORGROUP:
    case DPSYS_SESSIONLOST:
    case DPSYS_HOST:
    case MSG_LEVELHOSTINIT:
    case MSG_PLAYERGETOBJ:
      return true;
    default:
      return false;
  }
}

bool IsPlayerNpc(int npc) { return npc >= NpcSlots::kFirstNet && npc <= NpcSlots::kLast; }
bool IsNpc(int npc) { return npc >= 1 && npc <= NpcSlots::kLast; }

bool InMap(std::int32_t column, std::int32_t row) { return NetWorldTable().inMap(column, row); }

}  // namespace

void VNetPlayer::DispatchMessage() {
  DispatchOne();
  // A client that has fallen as far behind on a slot as the host lets a
  // member's queue grow takes more of it this frame, until no more wait:
  // it drops none (every machine applies every message), and no sender
  // grows its memory without bound (the host drops whoever keeps sending
  // more than any game does, VNetFlow, but it sees nothing of what a member
  // sends to one client alone).
  if (!owner_ || owner_->IsHost()) return;
  while (queue.Count() > VNetMsgQueue::kLimit) DispatchOne();
}

void VNetPlayer::DispatchOne() {
  std::unique_ptr<std::uint8_t[]> data;
  std::uint32_t size = 0;
  std::uint32_t sender = 0;
  if (!queue.Pop(data, size, sender)) return;
  if (size < 4) return;
  std::uint32_t type = Get32(data.get(), 0);
  // A run of walks (or of runs) is applied as its last one.
  if (type == MSG_PLAYERWALKTO || type == MSG_PLAYERRUNTO) {
    while (queue.PeekType() == type) {
      if (!queue.Pop(data, size, sender)) break;
    }
    if (size < 4) return;
  }
  // What the routing filed by its sender belongs to this slot's player
  // alone; a message of a player who has left never reaches the next one.
  // The host's word on whom a player's death counts for waits in the local
  // player's slot on a client, in order with the seats it tells of.
  if (!FiledLocally(type) && sender != Dpid() && !HostCredit(type, sender)) return;
  Handle(type, data.get(), size, sender);
}

bool VNetPlayer::HostCredit(std::uint32_t type, std::uint32_t sender) const {
  if (!owner_) return false;
  const VNetPlayerSet& set = *owner_;
  return type == MSG_NPCDEAD && !set.IsHost() && kind == 1 && sender != 0 && sender == set.HostDpid() &&
         sender != Dpid();
}

void VNetPlayer::Handle(std::uint32_t type, const std::uint8_t* m, std::uint32_t size, std::uint32_t sender) {
  if (!owner_) return;
  VNetPlayerSet& set = *owner_;
  const NetWorld& world = NetWorldTable();
  switch (type) {
    case DPSYS_CREATEPLAYERORGROUP:
      if (set.IsHost() && size >= 12) set.SeatNewPlayer(Get32(m, 8));
      break;
    case DPSYS_DESTROYPLAYERORGROUP:
      OnLeave(sender);
      break;
    case MSG_LEVELHOSTINIT: {
      if (size != kNetSizeLevelHostInit) break;
      const auto l = NetMsgLevelHostInit::Read(m);
      set.SeatAnnounced(l.slot, l.dpid, static_cast<std::int32_t>(l.team), l.column, l.row);
      set.ReleaseAnnounced(l.dpid);
      break;
    }
    case MSG_RELEASEMAGIC:
      if (size == kNetSizeReleaseMagic) OnMagic(m);
      break;
    case MSG_PLAYERWALKTO:
    case MSG_PLAYERRUNTO:
      if (size == kNetSizeMoveShort || size == kNetSizeMoveLong) OnMove(type, m, size);
      break;
    case MSG_PLAYERATTACK:
      if (size == kNetSizeAttack) OnAttack(m);
      break;
    case MSG_PLAYERTRANFER:
      if (size == kNetSizeTransfer) OnTransfer(m);
      break;
    case MSG_PLAYERTRACEOBJ: {
      if (size != kNetSizeTraceObj || character <= 0) break;
      const std::int32_t obj = GetI32(m, 4);
      if (obj >= 1 && obj <= 199) Npc[character].ObjectIdx = obj;
      else DebugLog("Trace Obj Index : %d ", static_cast<int>(obj));
      break;
    }
    case MSG_PLAYERTRACENPC: {
      if (size != kNetSizeTraceNpc || character <= 0) break;
      const auto t = NetMsgTraceNpc::Read(m);
      if (t.npc >= 1 && t.npc < NpcSlots::kFirstNet) Npc[character].PeopleIdx = t.npc;
      else if (t.npc >= NpcSlots::kFirstNet) Npc[character].PeopleIdx = set.GetNpcOfDpid(t.dpid);
      break;
    }
    case MSG_PLAYERREBORNPOS:
      if (size == kNetSizeRebornPos) OnRebornPos(m);
      break;
    case MSG_REQUESTOBJ: {
      // The sender is the requester; only the host grants.
      if (size != kNetSizeRequestObj || !set.IsHost() || set.FindSlot(sender) < 0) break;
      const int obj = Get8(m, 4);
      // Only to a requester that stands at the item as we have it.
      if (world.grantRequest(obj, set.GetNpcOfDpid(sender))) {
        SendGetObj(obj, sender);
        plat::Trace("net grant %d to %u", obj, sender);
      }
      break;
    }
    case MSG_PLAYERGETOBJ: {
      if (size != kNetSizeGetObj) break;
      const auto g = NetMsgGetObj::Read(m);
      if (world.applyGrant(g.obj, g.dpid == set.LocalDpid()))
        plat::Trace("net got %d by %u", static_cast<int>(g.obj), g.dpid);
      break;
    }
    case MSG_NPCTRACEPEOPLE: {
      // A sender acts on its own character alone.
      if (size != kNetSizeNpcTrace || character <= 0) break;
      const int npc = Get8(m, 4);
      const int target = Get8(m, 5);
      if (npc != character || !IsNpc(target)) break;
      Npc[npc].PeopleIdx = target;
      break;
    }
    case MSG_NPCHURTED: {
      if (size != kNetSizeNpcHurted || character <= 0) break;
      const int npc = Get8(m, 5);
      if (npc != character) break;
      Npc[npc].Life = GetI32(m, 8);
      break;
    }
    case MSG_NPCDEAD:
      if (size != kNetSizeNpcDead) break;
      if (HostCredit(type, sender)) OnCredit(m);
      else OnNpcDead(m);
      break;
    case MSG_CHAT:
      OnChat(m, size);
      break;
    case MSG_CONTROL: {
      if (size != kNetSizeControl) break;
      const std::int32_t limit = GetI32(m, 4);
      if (limit < 1) break;
      set.SetKillLimit(limit);
      plat::Trace("net limit %d", static_cast<int>(limit));
      break;
    }
    case MSG_PING:
      if (size == kNetSizePing) OnPing(sender);
      break;
    case MSG_FREEZE:
      if (size == kNetSizeFreeze) OnFreeze(m);
      break;
    case MSG_STOP:
      if (size == kNetSizeStop) OnStop(m);
      break;
    case MSG_SCORE:
      if (size == kNetSizeScore) OnScore(m);
      break;
    default:
      // 49 and 257 and any other type: nothing.
      break;
  }
}

void VNetPlayer::OnLeave(std::uint32_t gone) {
  VNetPlayerSet& set = *owner_;
  if (gone == 0 || gone != Dpid()) return;
  // We were dropped: our own game is over, not another player's.
  if (gone == set.LocalDpid()) {
    plat::Trace("net dropped");
    set.LeaveToSessionEnd(!set.HostScoreCame());
    return;
  }
  if (gone == set.HostDpid()) {
    plat::Trace("net host left");
    set.LeaveToSessionEnd(!scoreReceived);
    return;
  }
  char line[96];
  std::snprintf(line, sizeof line, "%s  离开了游戏"_gb, name);
  const NetWorld& world = NetWorldTable();
  world.chatLine(line, world.red(), 1);
  plat::Trace("net leave %d dpid %u", static_cast<int>(slot), gone);
  set.SeatLeft(slot);
  RemoveNpc();
  Reset();
}

void VNetPlayer::OnMagic(const std::uint8_t* m) {
  if (character <= 0) return;
  const auto r = NetMsgReleaseMagic::Read(m);
  if (!InMap(r.column, r.row) || !InMap(r.targetColumn, r.targetRow)) return;
  // The art as this machine's own list numbers it; one it lacks casts
  // nothing.
  const int entry = NetWorldTable().findArt(r.index);
  if (entry == 0 || Strays("Cast", r.column, r.row)) return;
  Npc[character].magicIndex = entry;
  SetPos(r.column, r.row);
  plat::Trace("net cast %d from %d %d", static_cast<int>(character), static_cast<int>(r.column), static_cast<int>(r.row));
  NetWorldTable().commandNpc(character, NpcAction::Magic, r.targetColumn, r.targetRow);
}

void VNetPlayer::OnMove(std::uint32_t type, const std::uint8_t* m, std::uint32_t size) {
  if (character <= 0) return;
  const auto mv = NetMsgMove::Read(m, size);
  if (mv.withOwnCell) {
    if (!InMap(mv.column, mv.row)) return;
    if (type == MSG_PLAYERRUNTO && !MarkInUse()) return;
    SetPos(mv.column, mv.row);
  }
  if (!InMap(mv.targetColumn, mv.targetRow)) return;
  const int action = type == MSG_PLAYERRUNTO ? NpcAction::Run : NpcAction::Walk;
  plat::Trace("net move %d %d to %d %d", static_cast<int>(character), action, static_cast<int>(mv.targetColumn),
              static_cast<int>(mv.targetRow));
  NetWorldTable().commandNpc(character, action, mv.targetColumn, mv.targetRow);
  Npc[character].PeopleIdx = 0;
  Npc[character].ObjectIdx = 0;
}

void VNetPlayer::OnAttack(const std::uint8_t* m) {
  if (character <= 0) return;
  const auto a = NetMsgAttack::Read(m);
  if (!InMap(a.column, a.row) || !InMap(a.targetColumn, a.targetRow) || Strays("Attack", a.column, a.row)) return;
  const TNpc& npc = Npc[character];
  if (a.column != npc.MapX || a.row != npc.MapY) SetPos(a.column, a.row);
  plat::Trace("net attack %d from %d %d", static_cast<int>(character), static_cast<int>(a.column),
              static_cast<int>(a.row));
  NetWorldTable().commandNpc(character, NpcAction::Attack, a.targetColumn, a.targetRow);
}

void VNetPlayer::OnTransfer(const std::uint8_t* m) {
  if (character <= 0) return;
  const auto c = NetMsgCell::Read(m);
  if (!InMap(c.column, c.row)) return;
  const NetWorld& world = NetWorldTable();
  SetPos(c.column, c.row);
  world.centerView();
  Npc[character].PeopleIdx = 0;
  Npc[character].ObjectIdx = 0;
  world.commandNpc(character, NpcAction::Stand, c.column, c.row);
}

void VNetPlayer::OnRebornPos(const std::uint8_t* m) {
  const auto r = NetMsgRebornPos::Read(m);
  // Only the owner brings its character back.
  if (character <= 0 || r.npc != character || !InMap(r.column, r.row)) return;
  // Alive again: its next death is a new one.
  deathTold_ = false;
  VNetPlayerSet& set = *owner_;
  if (r.npc == set.GetNpcOfSlot(set.LocalSlot())) {
    Npc[r.npc].index = r.npc;
    NetWorldTable().placeLocal(r.column, r.row);
    return;
  }
  if (!MarkInUse()) return;
  SetPos(r.column, r.row);
  // Reborn on the cell it died on, the placement leaves it where it is:
  // it must still rise from its death.
  NetWorldTable().standNpc(character);
}

bool VNetPlayer::Strays(const char* what, std::int32_t column, std::int32_t row) {
  // A character nowhere here (-1: dead, or its figure never loaded) has
  // nothing to be held to.
  const int off = NetWorldTable().offWay(character, column, row);
  if (off <= kStrayCells) return false;
  if (VNetPlayerSet::LogDue(owner_->strays_))
    DebugLog("%s of %d from %d, %d is %d cells off where it is here: dropped (%u so far)", what,
             static_cast<int>(character), static_cast<int>(column), static_cast<int>(row), off, owner_->strays_);
  return true;
}

// A death counts once, for a character that lived here until the message:
// a player's death is told by its own machine only (never ours), once
// between two of its rebirths and at the pace of real deaths, and not while
// its seat keeps telling deaths that did not happen (the player dropped for
// them is back in the seat at once); a map character's by whichever
// machine saw it, while it lives here. The killer is nobody, a map
// character or a player; one who has left (a missile or an area art of
// theirs outlived them) is credited with nothing.
// Whom a player's death counts for the host decides, from its own world:
// the killer named, when that one's blows reached the victim there lately,
// else nobody. It tells every machine (the victim's too) with a 2104 of its
// own naming the victim and the killer it credits (the victim itself for
// nobody), and every machine counts that alone; the host's own character's
// death is its own word.
void VNetPlayer::OnNpcDead(const std::uint8_t* m) {
  VNetPlayerSet& set = *owner_;
  const auto d = NetMsgNpcDead::Read(m);
  const int victim = d.victim;
  const int killer = d.killer;
  // Another player's character: only the host's word on whom its death
  // counts for names it (OnCredit).
  if (!IsNpc(victim) || killer > NpcSlots::kLast || d.dir > 7 || (IsPlayerNpc(victim) && victim != character)) return;
  if (IsPlayerNpc(victim)) {
    if (victim == set.GetNpcOfSlot(set.LocalSlot())) return;
    // Its own hand: each machine works that out from its own world. The
    // slack is for what held one player's deaths back behind each other; a
    // new player in the seat has none of them.
    const std::uint32_t now = plat::GetTickCount();
    const std::uint32_t slack = paceDpid_ == Dpid() ? kDeathSlackMs : 0;
    if (victim != killer && (deathTold_ || !deathPace_.Take(now, kDeathCourseMs, slack))) {
      EarlyDeath(victim);
      return;
    }
    if (victim != killer) paceDpid_ = Dpid();
  } else if (Npc[victim].index != victim || Npc[victim].m_Doing == NpcAction::Death) {
    return;
  }
  TNpc& npc = Npc[victim];
  npc.Life = 0;
  npc.Dir = d.dir;
  if (victim == killer) return;
  if (!IsPlayerNpc(victim)) {
    // A map character's death counts for nobody.
    set.CountKill(killer, victim);
    NetWorldTable().killNpc(victim);
    return;
  }
  deathTold_ = true;
  // At the pace, but from a seat in disgrace: it happens, for nobody.
  const bool disgraced = Disgraced(plat::GetTickCount());
  if (disgraced && VNetPlayerSet::LogDue(set.earlyDeaths_))
    DebugLog("Death of %d told from a seat that keeps telling deaths that did not happen: counted nothing (%u so far)",
             victim, set.earlyDeaths_);
  if (set.IsHost()) {
    set.CreditDeath(victim, disgraced ? victim : killer, d.column, d.row, d.dir);
  } else if (Dpid() == set.HostDpid() && !disgraced) {
    set.CountKill(killer, victim);
  }
  NetWorldTable().killNpc(victim);
}

void VNetPlayer::OnCredit(const std::uint8_t* m) {
  VNetPlayerSet& set = *owner_;
  const auto d = NetMsgNpcDead::Read(m);
  const int victim = d.victim;
  const int killer = d.killer;
  if (!IsPlayerNpc(victim) || killer > NpcSlots::kLast) return;
  // A seat held, or the player who left it last: every credit of the host
  // counts here as it did there, whichever came first here of the credit
  // and the victim's departure. A seat nobody left holds no death.
  const VNetPlayer& seat = set.Player(victim - 100);
  if (!seat.Occupied() && set.left_[victim - 100].dpid == 0) return;
  plat::Trace("net credit %d by %d", victim, killer);
  if (killer != victim) set.CountCredit(killer, victim, 0);
}

bool VNetPlayer::Disgraced(std::uint32_t now) const {
  return seatEarlyDeaths_ >= kEarlyDeathsDropped && now - seatEarlyLast_ <= kEarlyDeathWindowMs;
}

void VNetPlayer::EarlyDeath(int victim) {
  VNetPlayerSet& set = *owner_;
  const std::uint32_t id = Dpid();
  if (VNetPlayerSet::LogDue(set.earlyDeaths_))
    DebugLog("Death of %d told by %u before its last one ran its course: counted nothing (%u so far)", victim, id,
             set.earlyDeaths_);
  const std::uint32_t now = plat::GetTickCount();
  // The seat's run of early deaths goes on while they come within the
  // window of each other, whoever tells them.
  if (seatEarlyDeaths_ == 0 || now - seatEarlyLast_ > kEarlyDeathWindowMs) seatEarlyDeaths_ = 0;
  ++seatEarlyDeaths_;
  seatEarlyLast_ = now;
  if (earlyDeaths_ == 0 || now - earlyDeathsSince_ > kEarlyDeathWindowMs) {
    earlyDeaths_ = 0;
    earlyDeathsSince_ = now;
  }
  if (++earlyDeaths_ < kEarlyDeathsDropped || !set.IsHost()) return;
  DebugLog("Player %u keeps telling deaths that did not happen: dropped", id);
  set.KickPlayer(id);
}

void VNetPlayer::OnChat(const std::uint8_t* m, std::uint32_t size) {
  const std::int32_t length = NetChatLength(m, size);
  if (length < 0) return;
  const std::size_t nameLength = strnlen(name, sizeof name);
  if (nameLength + static_cast<std::size_t>(length) >= 91) return;
  if (!chatPace_.Take(plat::GetTickCount(), kChatIntervalMs, kChatSlackMs)) {
    if (VNetPlayerSet::LogDue(owner_->chatDropped_))
      DebugLog("Chat lines of %u come faster than anyone types: dropped (%u so far)", Dpid(), owner_->chatDropped_);
    return;
  }
  char line[128];
  std::snprintf(line, sizeof line, "%s 说 : %s"_gb, name, reinterpret_cast<const char*>(m + 5));
  const NetWorld& world = NetWorldTable();
  world.chatLine(line, world.white(), 0);
}

void VNetPlayer::OnPing(std::uint32_t sender) {
  VNetPlayerSet& set = *owner_;
  if (set.IsHost()) {
    set.AddPing(sender);
    return;
  }
  // The host asks; the answer is counted on our own slot.
  if (sender != set.HostDpid()) return;
  const std::int32_t local = set.LocalSlot();
  if (local < 0) return;
  ++set.Player(local).pingCount;
  set.SendPing(set.HostDpid());
}

void VNetPlayer::OnFreeze(const std::uint8_t* m) {
  const auto f = NetMsgFreeze::Read(m);
  if (!InMap(f.column, f.row) || !IsPlayerNpc(f.npc) || f.npc != character) return;
  TNpc& npc = Npc[f.npc];
  npc.stunMode = 1;
  npc.stunDuration = f.duration;
  SetPos(f.column, f.row);
}

void VNetPlayer::OnStop(const std::uint8_t* m) {
  const auto s = NetMsgStop::Read(m);
  if (!InMap(s.column, s.row) || !IsPlayerNpc(s.npc) || s.npc != character) return;
  TNpc& npc = Npc[s.npc];
  SetPos(s.column, s.row);
  npc.PeopleIdx = 0;
  npc.ObjectIdx = 0;
  NetWorldTable().standNpc(s.npc);
}

void VNetPlayer::OnScore(const std::uint8_t* m) {
  scoreReceived = 1;
  const NetWorld& world = NetWorldTable();
  const std::int32_t winner = static_cast<std::int32_t>(Get32(m, 4));
  world.setWinner(winner);
  plat::Trace("net winner %d", static_cast<int>(winner));
  for (int i = 0; i < 8; ++i) {
    const char* who = reinterpret_cast<const char*>(m + kNetScoreNames + 32 * i);
    if (!who[0]) continue;
    // The name field may fill its 32 bytes without an end.
    char name[32];
    const std::size_t length = strnlen(who, 31);
    std::memcpy(name, who, length);
    name[length] = 0;
    const std::int32_t kills = GetI32(m, kNetScoreKills + 4 * i);
    world.setResult(i, name, kills);
    char line[128];
    std::snprintf(line, sizeof line, "%s 已杀死了%d个敌人"_gb, name, static_cast<int>(kills));
    plat::Trace("net result %d %s", i, NetTraceText(line).c_str());
  }
}
