// The rules of the network game: seating, the session-init message, kills
// and scores, the end of a game, kicks, pings and the queries of the world.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "frontend/PlayerName.h"
#include "net/DPlay.h"
#include "net/NetPlayerSet.h"
#include "net/NetTrace.h"
#include "net/NetWorld.h"
#include "platform/Clock.h"
#include "platform/Net.h"
#include "platform/Platform.h"
#include "shell/Screen.h"
#include "world/Npc.h"

namespace {

// Callers index players_ with npc - 100 after this test, so the range must stay 100 to 107, one
// character a slot.
bool IsPlayerNpc(int npc) { return npc >= NpcSlots::kFirstNet && npc <= NpcSlots::kLast; }

// Why the host turns away a joiner whose name reads as a seated player's.
constexpr const char* kNameInUse = "the name of a seated player";

const char* ModeName(std::int32_t mode) {
  switch (mode) {
    case NetGameMode::DeathMatch: return "死亡模式"_gb;
    case NetGameMode::TeamBattle: return "组队模式"_gb;
    case NetGameMode::Chase: return "追杀模式"_gb;
    default: return "";
  }
}

}  // namespace

// --- once a frame ------------------------------------------------------------

void VNetPlayerSet::DispatchAll() {
  // An ended game does nothing else this frame: FinishGame leaves the session, so there is nothing
  // left to dispatch.
  if (endPending_) {
    FinishGame();
    return;
  }
  // A sender that flooded its queue, or sends more than any game does, is
  // dropped by the host; the session layer's 5 for it then frees its slot.
  for (auto& k : kick_) {
    // Reads and clears in one step, so a mark the receive thread sets meanwhile is either taken
    // now or kept for the next frame.
    const std::uint32_t dpid = k.exchange(0, std::memory_order_acq_rel);
    if (dpid) DestroyPlayer(dpid);
  }
  for (auto& p : players_) {
    if (!p.Active()) continue;
    p.DispatchMessage();
    p.CheckPing();
  }
  SeatWaiting();
  // What the last frame's missiles reached settles the deaths that waited.
  SettleCredits();
}

void VNetPlayerSet::FinishGame() {
  endPending_ = false;
  plat::Trace("net end");
  // ShowScore reads the slots and fills score_, SendScore needs the session still open, and Leave
  // gives up both, so this order must hold.
  ShowScore(1);
  SendScore();
  Leave();
  NetWorldTable().enterState(ScreenId::SessionEnd);
}

bool VNetPlayerSet::HostScoreCame() const {
  const std::int32_t host = FindSlot(HostDpid());
  // A host DPID of 0 means no host is known, and 0 is also what an empty seat holds, so a slot
  // found for it proves nothing.
  return host >= 0 && HostDpid() != 0 && players_[host].scoreReceived;
}

void VNetPlayerSet::LeaveToSessionEnd(bool scoreHere) {
  // The score is worked out before Leave, while the slots still hold names and kills. Unlike
  // FinishGame, nothing is sent to the others.
  if (scoreHere) ShowScore(1);
  Leave();
  NetWorldTable().enterState(ScreenId::SessionEnd);
}

// --- seating -----------------------------------------------------------------

void VNetPlayerSet::GetTeamStartCell(int team, std::int32_t& column, std::int32_t& row) const {
  const NetWorld& world = NetWorldTable();
  if (mode_ == NetGameMode::TeamBattle || mode_ == NetGameMode::Chase)
    world.startCell(team == NetTeam::White ? 2 : 1, column, row);
  else
    world.startCell(0, column, row);
}

// Seats, refuses or queues a player the session reported. One already seated or already waiting is
// passed over, so a repeated report changes nothing. A first try uses the same tick as arrival and
// as present time; TrySeat returns false only when the joiner has to wait for a seat to prove
// silent.
void VNetPlayerSet::SeatNewPlayer(std::uint32_t dpid) {
  if (!IsHost() || dpid == 0 || FindSlot(dpid) >= 0) return;
  for (int i = 0; i < waitingCount_; ++i)
    if (waiting_[i].dpid == dpid) return;
  const std::uint32_t now = plat::GetTickCount();
  if (TrySeat(dpid, now, now)) return;
  if (waitingCount_ < kSlots) {
    waiting_[waitingCount_++] = {dpid, now};
    return;
  }
  // Never more joiners wait than a session has seats.
  char name[32] = {};
  std::int32_t figure = 0;
  if (GetPlayerName(dpid, name, &figure))
    RefuseJoiner(dpid, kNameInUse, name, NetJoinRefusal::NameInUse);
}

// Tries each waiting joiner again and packs those that still wait to the front of the list, in
// their order. Each keeps its arrival tick, because TrySeat compares it with the last word from
// the seat it waits for.
void VNetPlayerSet::SeatWaiting() {
  if (!IsHost() || waitingCount_ == 0) return;
  const std::uint32_t now = plat::GetTickCount();
  int kept = 0;
  for (int i = 0; i < waitingCount_; ++i) {
    const WaitingJoiner w = waiting_[i];
    // One that left meanwhile is done with; so is one seated or refused.
    if (!HasPlayerName(w.dpid) || FindSlot(w.dpid) >= 0 || TrySeat(w.dpid, w.since, now)) continue;
    waiting_[kept++] = w;
  }
  waitingCount_ = kept;
}

// Decides on one joiner and returns true when it is done with: seated, refused, or without a name
// record. False means it must be tried again in a later frame. The order matters: the name is
// judged first, then the seats that bear it, then the pace of its machine, and only then is a
// silent seat given up or a free one looked for.
bool VNetPlayerSet::TrySeat(std::uint32_t dpid, std::uint32_t since, std::uint32_t now) {
  char name[32] = {};
  std::int32_t figure = 0;
  if (!GetPlayerName(dpid, name, &figure)) return true;
  // Only a name the character screens make, one whose chat lines show as
  // its own, and one that reads as no seated player's: the joiner's own
  // look at the names asks the same.
  if (!IsValidPlayerName(name)) {
    RefuseJoiner(dpid, "a name no character screen makes", name, NetJoinRefusal::NameNotMade);
    return true;
  }
  if (PlayerNameHoldsChatSeparator(name)) {
    RefuseJoiner(dpid, "a name that holds what a chat line puts between a name and its words", name,
                 NetJoinRefusal::NameNotMade);
    return true;
  }
  const std::uint32_t address = PlayerAddress(dpid);
  // The seat of the name, when it is one of the joiner's own machine whose
  // game has gone silent (it broke, and comes back): taken over. A seat that
  // spoke since the joiner came is alive, and keeps its name.
  std::int32_t silent = -1;
  bool waits = false;
  for (int i = 0; i < kSlots; ++i) {
    const VNetPlayer& seated = players_[i];
    if (!seated.Occupied() || !PlayerNamesLookAlike(seated.name, name)) continue;
    const std::uint32_t heard = heardAt_[i].load(std::memory_order_acquire);
    // A takeover needs the very same name, a known address equal to the seat's, and a seat that is
    // not the host's own. A name that merely looks alike is refused.
    const bool ours = i != LocalSlot() && address != 0 && seatAddress_[i] == address &&
                      std::strncmp(seated.name, name, sizeof seated.name) == 0;
    // The signed difference holds across a tick wrap. It also guards the unsigned one below: a
    // seat heard after `now` was read was heard after `since` too, and is refused here instead of
    // passing for one silent for ages.
    if (!ours || static_cast<std::int32_t>(heard - since) > 0) {
      RefuseJoiner(dpid, kNameInUse, name, NetJoinRefusal::NameInUse);
      return true;
    }
    // With a joiner that came at 1000 and a seat last heard at 400, the joiner waits at 2399 (1999
    // ms of silence) and takes the seat at 2400.
    if (now - heard >= kSilentSeatMs) silent = i;
    else waits = true;
  }
  // A machine that seats and drops players over and over is held to a
  // pace, before anything of its player shows anywhere.
  if (const std::uint32_t wait = seatPace_.Wait(address, now)) {
    char text[16], why[80];
    VNetSeatPace::Text(address, text);
    std::snprintf(why, sizeof why, "from %s, which seats players too often", text);
    RefuseJoiner(dpid, why, name, NetJoinRefusal::Pace, wait);
    return true;
  }
  if (waits) return false;
  if (silent >= 0) {
    // The old DPID is read before the kick, which resets the slot.
    const std::uint32_t old = players_[silent].Dpid();
    char shown[32];
    LogText(name, shown);
    DebugLog("Player %u came as %s from the machine of seat %d, silent for %u ms: it takes the seat over from %u",
             dpid, shown, static_cast<int>(silent), now - heardAt_[silent].load(std::memory_order_acquire), old);
    plat::Trace("net takeover %d dpid %u by %u", static_cast<int>(silent), old, dpid);
    KickPlayer(old);
    // KickPlayer leaves the seat as it was when the session would not drop the player. The joiner
    // is refused then, since two seats must not bear one name.
    if (FindSlot(old) >= 0) {
      RefuseJoiner(dpid, kNameInUse, name, NetJoinRefusal::NameInUse);
      return true;
    }
  }
  // After a takeover the seat just given up is free, so this search finds one.
  const std::int32_t slot = FindFreeSlot();
  if (slot < 0) {
    RefuseJoiner(dpid, "no seat free", name, NetJoinRefusal::Full);
    return true;
  }
  Seat(dpid, slot, name, figure, address, now);
  return true;
}

// Puts an accepted joiner into a free slot and tells everyone. The slot is filled and its
// character placed before the level state is gathered, because the session-init message lists the
// seated players with their cells, the joiner among them.
void VNetPlayerSet::Seat(std::uint32_t dpid, std::int32_t slot, const char* name, std::int32_t figure,
                         std::uint32_t address, std::uint32_t now) {
  seatPace_.Seated(address, now);
  seatAddress_[slot] = address;
  std::int32_t team = NetTeam::Red;
  if (mode_ == NetGameMode::Chase) {
    team = NetTeam::White;
  } else if (mode_ == NetGameMode::TeamBattle) {
    // The joiner is not in its slot yet and is not counted. White gets it only when smaller: 2 red
    // and 1 white gives white, 2 and 2 gives red.
    int red = 0, white = 0;
    for (const auto& p : players_) {
      if (!p.Occupied()) continue;
      (p.team == NetTeam::White ? white : red) += 1;
    }
    team = white < red ? NetTeam::White : NetTeam::Red;
  }
  std::int32_t column = 0, row = 0;
  GetTeamStartCell(team, column, row);
  // Kind 2 is a player on another machine, as against kind 1 for the local one. This call also
  // settles the deaths of the seat's last player, so it comes before any word of the new one goes
  // out.
  SetPlayer(slot, dpid, 2, team, 0);
  VNetPlayer& p = players_[slot];
  std::memcpy(p.name, name, sizeof p.name);
  p.name[sizeof p.name - 1] = 0;
  p.figure = figure;
  PlaceRemote(slot, column, row);
  // The cell the character took (the nearest free one) is the one told.
  if (p.FigureLoaded()) {
    column = Npc[p.character].MapX;
    row = Npc[p.character].MapY;
  }
  NetLevelState level;
  GatherLevelState(level, dpid, column, row);
  SendHostInit(dpid, slot, column, row, team, level);
  ResetPing(slot);
  char line[96];
  std::snprintf(line, sizeof line, "%s 进入了游戏"_gb, p.name);
  const NetWorld& world = NetWorldTable();
  world.chatLine(line, world.red(), 1);
  plat::Trace("net seat %d dpid %u team %d: %s", static_cast<int>(slot), dpid, static_cast<int>(team), NetTraceText(p.name).c_str());
}

void VNetPlayerSet::RefuseJoiner(std::uint32_t dpid, const char* why, const char* name, NetJoinRefusal reason,
                                 std::uint32_t waitMs) {
  char shown[32];
  LogText(name, shown);
  // Each reason has its own count, so a flood of one kind does not hide the first refusals of
  // another in the log.
  std::uint32_t& count = refused_[static_cast<std::uint32_t>(reason)];
  if (LogDue(count)) DebugLog("Player %u came as %s, %s: dropped (%u so far)", dpid, shown, why, count);
  plat::Trace("net refused dpid %u: %s", dpid, NetTraceText(name).c_str());
  // Its game is told why, and when to try again (whole seconds, rounded
  // up), before the session drops it.
  NetJoinRefused word;
  word.reason = reason;
  // Division and remainder are taken apart so that adding cannot overflow: 2500 ms gives 2 + 1 = 3
  // seconds, 3000 ms gives 3, and the message's largest wait caps both.
  word.seconds = std::min<std::uint32_t>(waitMs / 1000 + (waitMs % 1000 != 0), kNetMaxJoinWaitSeconds);
  std::uint8_t m[kNetSizeJoinRefused];
  NetWriteJoinRefused(word, m);
  Send(plat::kNetSendGuaranteed, m, sizeof m, dpid);
  DestroyPlayer(dpid);
}

void VNetPlayerSet::LogText(const char* name, char (&shown)[32]) {
  // The name as the log can hold it: no control bytes.
  std::size_t n = 0;
  // Stops at 31 bytes to leave room for the terminator.
  for (; n + 1 < sizeof shown && name[n]; ++n) {
    // Taken as unsigned, the bytes of Chinese characters lie above 0x7F and pass; as signed ones
    // they would be negative and turn into question marks.
    const auto c = static_cast<unsigned char>(name[n]);
    shown[n] = c < 0x20 || c == 0x7F ? '?' : name[n];
  }
  shown[n] = 0;
}

// Must run while the slot still holds its player and the character still stands, because it copies
// name, team and cell from them; KickPlayer therefore calls it before RemoveNpc and Reset. An
// empty slot is ignored, which keeps the earlier record.
void VNetPlayerSet::SeatLeft(std::int32_t slot) {
  if (slot < 0 || slot >= kSlots || !players_[slot].Occupied()) return;
  const VNetPlayer& p = players_[slot];
  LeftSeat& left = left_[slot];
  left = LeftSeat{};
  left.dpid = p.Dpid();
  left.team = p.team;
  std::memcpy(left.name, p.name, sizeof left.name);
  left.name[sizeof left.name - 1] = 0;
  const TNpc& npc = Npc[100 + slot];
  left.placed = p.FigureLoaded() && npc.Taken();
  left.column = npc.MapX;
  left.row = npc.MapY;
  if (!IsHost()) return;
  seatPace_.Left(seatAddress_[slot], plat::GetTickCount());
  // Address 0 matches no joiner in TrySeat, so the seat given up cannot be claimed through its old
  // machine.
  seatAddress_[slot] = 0;
}

void VNetPlayerSet::SeatAnnounced(std::int32_t slot, std::uint32_t dpid, std::int32_t team, std::int32_t column,
                                  std::int32_t row) {
  if (IsHost() || slot < 0 || slot >= kSlots || dpid == 0 || team < 0 || team > 1) return;
  // Nobody is seated twice, and neither we nor the host give up a seat.
  if (dpid == LocalDpid() || FindSlot(dpid) >= 0 || slot == LocalSlot()) return;
  // Another player may still be in the seat here when the host has already given it away; the
  // newcomer then replaces that one. The host's own seat is not replaced.
  const std::uint32_t there = players_[slot].Dpid();
  if (there != 0 && there == HostDpid()) return;
  char name[32] = {};
  std::int32_t figure = 0;
  // The name is fetched before anything changes, so a player without a record leaves the seat as
  // it was.
  if (!GetPlayerName(dpid, name, &figure)) return;
  if (there != 0) players_[slot].RemoveNpc();
  SetPlayer(slot, dpid, 2, team, 0);
  VNetPlayer& p = players_[slot];
  std::memcpy(p.name, name, sizeof p.name);
  p.name[sizeof p.name - 1] = 0;
  p.figure = figure;
  PlaceRemote(slot, column, row);
  char line[96];
  std::snprintf(line, sizeof line, "%s 进入了游戏"_gb, p.name);
  const NetWorld& world = NetWorldTable();
  world.chatLine(line, world.red(), 1);
  plat::Trace("net seat %d dpid %u team %d: %s", static_cast<int>(slot), dpid, static_cast<int>(team), NetTraceText(p.name).c_str());
}

void VNetPlayerSet::PlaceRemote(std::int32_t slot, std::int32_t column, std::int32_t row) {
  if (slot < 0 || slot >= kSlots) return;
  VNetPlayer& p = players_[slot];
  // A figure that fails to load leaves the player seated but without a placed character.
  if (!p.LoadFigure()) return;
  // A cell off the map (from a message) places nobody.
  if (NetWorldTable().inMap(column, row)) p.SetPos(column, row);
}

// Collects what a joiner needs to match the running world: the objects taken away, with their
// times, and one cell for each seated player. Slots with DPID 0 are skipped, so there are at most
// eight cells.
void VNetPlayerSet::GatherLevelState(NetLevelState& level, std::uint32_t joiner, std::int32_t column,
                                     std::int32_t row) const {
  level = NetLevelState{};
  const NetWorld& world = NetWorldTable();
  // Object numbers start at 1 and end at the list's size, so the list cannot overflow even with
  // every object away.
  for (int obj = 1; obj <= static_cast<int>(kNetMaxLevelObjects); ++obj) {
    std::uint32_t away = 0;
    if (!world.objectAway(obj, away)) continue;
    level.objects[level.objectCount++] = {static_cast<std::uint8_t>(obj), away};
  }
  for (const auto& p : players_) {
    const std::uint32_t id = p.Dpid();
    if (!id) continue;
    // The mask keeps the index within the eight player characters.
    const TNpc& npc = Npc[100 + (p.slot & 7)];
    // The joiner's own entry is the cell it was given.
    const std::int32_t c = id == joiner ? column : npc.MapX;
    const std::int32_t r = id == joiner ? row : npc.MapY;
    level.players[level.playerCount++] = {static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(r), id};
  }
}

// Checks the whole message first and applies it afterwards, so a refused one leaves seats and
// rules untouched; it only drops the messages held for the join. Applying goes from rules to seats
// to objects to cells, and the joined flag comes last.
int VNetPlayerSet::OnSessionHostInit(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender) {
  const std::uint32_t local = LocalDpid();
  NetSessionHostInit init;
  bool ok = !IsHost() && !IsJoined() && local != 0 && LocalSlot() < 0 && sender != 0 && sender != local &&
            NetReadSessionHostInit(data, size, init) && init.hostDpid == sender && init.mode <= 2 &&
            init.killLimit >= 1;
  // The session service vouches for who hosts; a set without one (tests)
  // takes the sender's word.
  if (ok && dplay_ && dplay_->HostPlayerId() != sender) ok = false;
  int localSlot = -1;
  for (int i = 0; ok && i < kSlots; ++i) {
    // Tested before empty slots are skipped, so a bad team refuses the message even in a slot
    // nobody holds.
    if (init.team[i] > 1) ok = false;
    if (init.dpid[i] == 0) continue;
    if (init.dpid[i] == local) {
      if (localSlot >= 0) ok = false;
      localSlot = i;
    }
    // Compares each DPID with those before it: two seats for one player would make FindSlot
    // ambiguous.
    for (int j = 0; j < i; ++j)
      if (init.dpid[j] == init.dpid[i]) ok = false;
  }
  // Joined with no seat of our own would leave us in a game nobody sees.
  if (!ok || localSlot < 0) {
    DebugLog("VNetPlayerSet::OnSessionHostInit() refused");
    ReleaseHeld(false);
    return 0;
  }
  hostDpid_.store(init.hostDpid, std::memory_order_release);
  killLimit_ = init.killLimit;
  mode_ = static_cast<std::int32_t>(init.mode);
  plat::Trace("net joined mode %d limit %d", static_cast<int>(mode_), static_cast<int>(killLimit_));
  const NetWorld& world = NetWorldTable();
  for (int i = 0; i < kSlots; ++i) {
    const std::uint32_t id = init.dpid[i];
    if (id == 0) continue;
    VNetPlayer& p = players_[i];
    const auto team = static_cast<std::int32_t>(init.team[i]);
    if (id == local) {
      if (!p.Occupied()) {
        // Kind 1 marks the local player. SetLocal must follow before the cells are applied and the
        // ping is reset, since LocalSlot is -1 until then.
        SetPlayer(i, local, 1, team, init.kills[i]);
        SetLocal(i, local);
        GetPlayerName(local, p.name, &p.figure);
        char file[32];
        std::snprintf(file, sizeof file, "Player%d.ini", static_cast<int>(p.figure));
        world.loadLocal(file, p.character);
        // Set by hand, because the local figure comes in through loadLocal and not through
        // LoadFigure.
        p.figureLoaded_ = true;
      }
      p.team = team;
      plat::Trace("net seat %d dpid %u team %d local: %s", i, id, static_cast<int>(team), NetTraceText(p.name).c_str());
      continue;
    }
    SetPlayer(i, id, 2, team, init.kills[i]);
    GetPlayerName(id, p.name, &p.figure);
    plat::Trace("net seat %d dpid %u team %d: %s", i, id, static_cast<int>(team), NetTraceText(p.name).c_str());
  }
  for (std::uint32_t i = 0; i < init.level.objectCount; ++i)
    world.takeAwayJoined(init.level.objects[i].slot, init.level.objects[i].awayMs);
  // Cells come after all seats, because each entry is matched to its slot by DPID. A cell off the
  // map is skipped, and its player stays seated.
  for (std::uint32_t i = 0; i < init.level.playerCount; ++i) {
    const NetLevelPlayer& e = init.level.players[i];
    if (!world.inMap(e.column, e.row)) continue;
    plat::Trace("net cell dpid %u at %d %d", e.dpid, static_cast<int>(e.column), static_cast<int>(e.row));
    if (e.dpid == local) {
      world.placeLocal(e.column, e.row);
      continue;
    }
    const std::int32_t slot = FindSlot(e.dpid);
    if (slot < 0 || e.dpid == 0) continue;
    PlaceRemote(slot, e.column, e.row);
  }
  ResetPing(LocalSlot());
  // The flag is raised once rules, seats and cells stand, and the held messages are routed after
  // it: they are for seats that did not exist before.
  SetJoined(true);
  ReleaseHeld(true);
  return 1;
}

// --- kills and scores --------------------------------------------------------

namespace {
// Kill counts come from the host's messages as they are: sums and steps
// stop at the ends of 32 bits.
std::int32_t Clamped(std::int64_t n) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

std::int32_t VNetPlayerSet::TeamTotal(std::int32_t team) const {
  // Summed in 64 bits, where eight 32-bit counts cannot overflow, and cut to 32 bits at the end.
  std::int64_t total = 0;
  for (const auto& p : players_)
    if (p.Occupied() && p.team == team) total += p.kills;
  return Clamped(total);
}

// Moves one slot up or down the ranking by swapping neighbours after its kills changed; the caller
// must have stored the new count already. Only a strictly better count overtakes. With counts 3,
// 2, 2 and the last raised to 3, it passes the 2 and stops behind the first 3.
void VNetPlayerSet::Rank(std::int32_t slot, int change) {
  int at = 0;
  while (at < kSlots && ranking_[at] != slot) ++at;
  if (at == kSlots) return;
  const auto kills = [this](int position) { return players_[ranking_[position]].kills; };
  if (change > 0) {
    while (at > 0 && kills(at) > kills(at - 1)) {
      std::swap(ranking_[at], ranking_[at - 1]);
      --at;
    }
  } else if (change < 0) {
    while (at < kSlots - 1 && kills(at) < kills(at + 1)) {
      std::swap(ranking_[at], ranking_[at + 1]);
      ++at;
    }
  }
}

// Counts a death for a victim who is seated now; a death that may outlast its victim's seat goes
// through CountCredit.
void VNetPlayerSet::CountKill(int killer, int victim) {
  if (!IsPlayerNpc(victim) || !players_[victim - 100].Occupied()) return;
  const VNetPlayer& v = players_[victim - 100];
  CountKillOf(killer, victim, v.team, v.name);
}

void VNetPlayerSet::CountCredit(int killer, int victim, std::uint32_t dpid) {
  if (!IsPlayerNpc(victim)) return;
  const VNetPlayer& v = players_[victim - 100];
  const LeftSeat& left = left_[victim - 100];
  // A DPID tells the seat's present player from the one who left: a late credit must not take the
  // name and team of someone new in the seat.
  if (v.Occupied() && (dpid == 0 || v.Dpid() == dpid)) {
    CountKillOf(killer, victim, v.team, v.name);
  } else if (left.dpid != 0 && (dpid == 0 || left.dpid == dpid)) {
    // The victim left after its death: it still counts for its killer.
    CountKillOf(killer, victim, left.team, left.name);
  }
}

// Scores one death, reranks the killer, announces it and, on the host, looks for the end of the
// game. Team and name of the victim are passed in because the victim may have left. The killer
// must still be seated.
void VNetPlayerSet::CountKillOf(int killer, int victim, std::int32_t victimTeam, const char* victimName) {
  if (!IsPlayerNpc(victim)) return;
  // With killer 0 the victim bears its own death, which costs it a kill in each of the three
  // modes.
  const int credited = killer == 0 ? victim : killer;
  // A kill by a player who has left (a missile of theirs outlived them)
  // counts for nobody.
  if (!IsPlayerNpc(credited) || !players_[credited - 100].Occupied()) return;
  VNetPlayer& c = players_[credited - 100];
  int change = 0;
  switch (mode_) {
    case NetGameMode::DeathMatch:
      change = credited == victim ? -1 : 1;
      break;
    case NetGameMode::TeamBattle:
      // Killing a team mate costs a kill here as dying by one's own hand does: both compare equal
      // teams.
      change = c.team == victimTeam ? -1 : 1;
      break;
    case NetGameMode::Chase:
      // Unlike in team battle, killing another of one's own side leaves the score as it is, though
      // the chat line still appears.
      if (credited == victim) change = -1;
      else if (c.team != victimTeam) change = 1;
      break;
    default:
      break;
  }
  // Widened first, so that a step at either end of 32 bits stays there instead of overflowing.
  c.kills = Clamped(std::int64_t{c.kills} + change);
  if (change != 0) Rank(credited - 100, change);
  // The best count rises but does not fall when its holder loses a kill; SetKillMax relies on it
  // as well.
  if (c.kills > bestKills_) bestKills_ = c.kills;
  char line[96];
  std::snprintf(line, sizeof line, "%s  杀死了 %s"_gb, c.name, victimName);
  const NetWorld& world = NetWorldTable();
  world.chatLine(line, world.red(), 1);
  const std::int32_t red = TeamTotal(NetTeam::Red);
  const std::int32_t white = TeamTotal(NetTeam::White);
  plat::Trace("net kill %d by %d credited %d kills %d best %d red %d white %d", victim, killer, credited,
              static_cast<int>(c.kills), static_cast<int>(bestKills_), static_cast<int>(red),
              static_cast<int>(white));
  // A client keeps the same scores but does not end the game by them. Once an end is pending,
  // later kills in the same frame need no further test.
  if (!IsHost() || !IsJoined() || endPending_) return;
  // Death match looks at the best single player, the other modes at each side's sum: with limit
  // 15, team mates at 9 and 6 end a team battle but not a death match.
  const bool over = mode_ == NetGameMode::DeathMatch ? bestKills_ >= killLimit_
                                                     : red >= killLimit_ || white >= killLimit_;
  if (over) endPending_ = true;
}

// Decides whether a death is scored now or left to the host. On a client in slot 2, character 102
// killed by 100 or by nobody is only traced; counting it here too would score it twice. 102 killed
// by 102, or 100 killed by 102, is counted at once.
void VNetPlayerSet::CountDeathHere(int killer, int victim) {
  // Our own character, by another's hand or by none: the host's word on
  // whom it counts for comes back to us as to everyone, and is counted then.
  const std::int32_t local = LocalSlot();
  if (!IsHost() && IsJoined() && local >= 0 && victim == 100 + local && killer != victim) {
    plat::Trace("net death %d by %d told", victim, killer);
    return;
  }
  CountKill(killer, victim);
}

// Notes, for the host's later judgement of deaths, which seats lie within three cells of a
// caster's missile or area. The caster's own seat is skipped. CreditDeath and SettleCredits read
// these notes through reach_.
void VNetPlayerSet::NoteReach(int caster, int column, int row) {
  if (!IsHost() || !IsJoined() || !IsPlayerNpc(caster)) return;
  const std::uint32_t by = players_[caster - 100].Dpid();
  if (!by) return;
  const NetWorld& world = NetWorldTable();
  std::uint32_t now = 0;
  for (int seat = 0; seat < kSlots; ++seat) {
    if (100 + seat == caster) continue;
    // A seated player is measured by its live character, an empty seat by the cell its last player
    // left. The two DPIDs differ, so a note for one does not count for the other.
    std::uint32_t of = players_[seat].Dpid();
    int off = -1;
    if (of) {
      off = world.offWay(100 + seat, column, row);
    } else if (const LeftSeat& left = left_[seat]; left.dpid && left.placed) {
      // A victim that left while its death waited: where it lay.
      of = left.dpid;
      off = world.cellsApart(left.column, left.row, column, row);
    }
    // The distance stays at -1 when the seat has neither player nor placed remains; a distance of
    // 3 still counts, 4 does not.
    if (!of || off < 0 || off > VNetReach::kCells) continue;
    if (!now) now = plat::GetTickCount();
    reach_.Note(caster - 100, by, seat, of, now);
  }
}

// Files a death told by the victim's machine, then tries at once to settle the list. A blow
// already noted thus credits the killer without delay, unless an older death of the same victim
// still waits.
void VNetPlayerSet::CreditDeath(int victim, int killer, std::int32_t column, std::int32_t row, std::int32_t dir) {
  if (!IsHost() || !IsPlayerNpc(victim)) return;
  // The oldest is settled when the list is full (a flood keeps no more):
  // for its killer when that one has reached it by now, else for nobody.
  if (heldDeathCount_ == kHeldDeaths) SettleCredits(-1, true);
  HeldDeath& d = heldDeaths_[heldDeathCount_++];
  d.victim = static_cast<std::uint8_t>(victim);
  d.killer = static_cast<std::uint8_t>(killer);
  d.dir = static_cast<std::uint8_t>(dir);
  d.column = static_cast<std::uint16_t>(column);
  d.row = static_cast<std::uint16_t>(row);
  // Both DPIDs are kept with the death, so that a seat that changes hands before it is settled is
  // noticed.
  d.victimDpid = players_[victim - 100].Dpid();
  d.killerDpid = IsPlayerNpc(killer) ? players_[killer - 100].Dpid() : 0;
  d.since = plat::GetTickCount();
  SettleCredits();
}

// Goes through the waiting deaths from oldest to newest, settles those it can and packs the rest
// to the front in order. A death is settled when its killer is no player or the victim itself,
// when the killer has gone, when the blow is on record, or when its time is up. DispatchAll calls
// this each frame; CreditDeath calls it for a new death.
void VNetPlayerSet::SettleCredits(std::int32_t taken, bool oldest) {
  if (!IsHost()) return;
  const std::uint32_t now = plat::GetTickCount();
  bool waits[kSlots] = {};  // a victim whose older death still waits
  int kept = 0;
  for (int i = 0; i < heldDeathCount_; ++i) {
    const HeldDeath d = heldDeaths_[i];
    const int seat = d.victim - 100;
    int credited = d.killer;
    bool settled = !IsPlayerNpc(d.killer) || d.killer == d.victim;
    // A victim that has left is still the death of its killer; its seat in
    // another's hands without it is no more (SetPlayer settles first).
    const bool victimThere = players_[seat].Dpid() == d.victimDpid || left_[seat].dpid == d.victimDpid;
    // The seat alone is not enough: another player may hold the killer's seat by now and must not
    // get the credit.
    if (!settled && (!victimThere || d.killerDpid == 0 || players_[d.killer - 100].Dpid() != d.killerDpid)) {
      // The killer had left: nobody.
      credited = d.victim;
      settled = true;
    }
    // Asked before the forced settling below, so a blow on record credits the killer even when the
    // seat is taken or the list is full.
    if (!settled && reach_.Reached(d.killer - 100, d.killerDpid, seat, d.victimDpid, now)) settled = true;
    // A death is held up to and including 5000 ms. For a seat being taken every one of its deaths
    // is settled in this pass, so none stays behind an older one.
    if (!settled && (seat == taken || (oldest && i == 0) || now - d.since > kCreditHoldMs)) {
      credited = d.victim;
      settled = true;
      if (LogDue(uncredited_))
        DebugLog("Death of %d told by %u credits %d, whose blows never reached it here: counted for nobody (%u so far)",
                 d.victim, d.victimDpid, d.killer, uncredited_);
    }
    // If the first death of 103 waits for its killer, a second one stays too even if it could be
    // settled, so that every machine hears the two in the order they came.
    if (!settled || waits[seat]) {
      waits[seat] = true;
      heldDeaths_[kept++] = d;
      continue;
    }
    if (credited == d.victim) plat::Trace("net uncredited %d by %d", d.victim, d.killer);
    SendNpcDead(d.victim, credited, d.column, d.row, d.dir);
    // Counted by the victim's DPID, so the kill stands even when the victim has left since. This
    // may set endPending_, which the next DispatchAll acts on.
    if (credited != d.victim) CountCredit(credited, d.victim, d.victimDpid);
  }
  heldDeathCount_ = kept;
}

// Works out the standing from the slots, so it must run before they are freed. Mode 0 writes it to
// the chat; the other way fills the score message and the result lines of the end screen. The
// winner is set in both.
void VNetPlayerSet::ShowScore(int mode) {
  const std::int32_t red = TeamTotal(NetTeam::Red);
  const std::int32_t white = TeamTotal(NetTeam::White);
  // 0 means that white is ahead; 1 means that red is, or that both are level. At 4 against 4 the
  // result is 1.
  const std::int32_t winner = red < white ? 0 : 1;
  netmsg::Put32(score_, 4, static_cast<std::uint32_t>(winner));
  const NetWorld& world = NetWorldTable();
  world.setWinner(winner);
  char line[128];
  if (mode == 0) {
    const std::uint32_t colour = world.red();
    world.chatLine(ModeName(mode_), colour, 0);
    std::snprintf(line, sizeof line, "最大可杀人数为 %d"_gb, static_cast<int>(killLimit_));
    world.chatLine(line, colour, 0);
    if (mode_ == NetGameMode::TeamBattle || mode_ == NetGameMode::Chase) {
      const bool team = mode_ == NetGameMode::TeamBattle;
      char redLine[64], whiteLine[64];
      std::snprintf(redLine, sizeof redLine, team ? "红队已杀死 %d个敌人."_gb : "被追者已杀死 %d个敌人."_gb,
                    static_cast<int>(red));
      std::snprintf(whiteLine, sizeof whiteLine, team ? "白队已杀死 %d个敌人."_gb : "追杀方已杀死 %d个敌人."_gb,
                    static_cast<int>(white));
      // The leading side is shown first, red when level.
      if (white > red) {
        world.chatLine(whiteLine, world.white(), 0);
        world.chatLine(redLine, colour, 0);
      } else {
        world.chatLine(redLine, colour, 0);
        world.chatLine(whiteLine, world.white(), 0);
      }
    }
  } else {
    plat::Trace("net winner %d", static_cast<int>(winner));
    for (int i = 0; i < kSlots; ++i) {
      // All eight rows are cleared first, so a position whose slot is empty leaves no name or
      // kills of an earlier score.
      std::memset(score_ + kNetScoreNames + 32 * i, 0, 32);
      netmsg::Put32(score_, kNetScoreKills + 4 * i, 0);
    }
  }
  // Rows go by rank, not by slot: row 0 belongs to ranking_[0]. An empty slot leaves its row
  // blank, and those after it do not move up.
  for (int position = 0; position < kSlots; ++position) {
    const VNetPlayer& p = players_[ranking_[position]];
    if (!p.Occupied()) continue;
    const int n = std::snprintf(line, sizeof line, "%s 已杀死了%d个敌人"_gb, p.name, static_cast<int>(p.kills));
    if (mode == 0) {
      world.chatLine(line, world.red(), 0);
      continue;
    }
    // At most 31 bytes go into a 32-byte row cleared above, so each name keeps its terminator.
    std::memcpy(score_ + kNetScoreNames + 32 * position, p.name, strnlen(p.name, 31));
    netmsg::Put32(score_, kNetScoreKills + 4 * position, static_cast<std::uint32_t>(p.kills));
    world.setResult(position, p.name, p.kills);
    if (n >= 0) plat::Trace("net result %d %s", position, NetTraceText(line).c_str());
  }
}

int VNetPlayerSet::SetKillMax(std::int32_t n) {
  // With limit 15 and a best of 5, 15 / 2 = 7 allows a change and 11 is the lowest new limit. With
  // a best of 8 no change is accepted. The first test also keeps 2 * bestKills_ from overflowing,
  // as it has to be at most the present limit.
  if (!IsHost() || killLimit_ / 2 < bestKills_ || n <= 2 * bestKills_) return 0;
  killLimit_ = n;
  SendControl(n);
  plat::Trace("net limit %d", static_cast<int>(n));
  return 1;
}

// --- players -----------------------------------------------------------------

void VNetPlayerSet::KickPlayer(std::uint32_t dpid) {
  const std::int32_t slot = FindSlot(dpid);
  // The host never drops itself: its own seat ends with Leave.
  if (dpid == 0 || slot < 0 || dpid == LocalDpid()) return;
  if (!DestroyPlayer(dpid)) return;
  VNetPlayer& p = players_[slot];
  char line[96];
  // The line is built before Reset, while the slot still has the name.
  std::snprintf(line, sizeof line, "%s  离开了游戏"_gb, p.name);
  const NetWorld& world = NetWorldTable();
  world.chatLine(line, world.red(), 1);
  plat::Trace("net kick %d dpid %u", static_cast<int>(slot), dpid);
  SeatLeft(slot);
  p.RemoveNpc();
  p.Reset();
}

void VNetPlayerSet::KickByName(const char* name) {
  if (!name) return;
  for (const auto& p : players_) {
    const std::uint32_t id = p.Dpid();
    // Needs the exact name, short enough for a slot's 32 bytes with its terminator. The first seat
    // that bears it is kicked and the search ends.
    if (id && std::strncmp(p.name, name, sizeof p.name) == 0 && std::strlen(name) < sizeof p.name) {
      KickPlayer(id);
      return;
    }
  }
}

void VNetPlayerSet::AddPing(std::uint32_t dpid) {
  const std::int32_t slot = FindSlot(dpid);
  // Answers from a DPID without a seat are ignored.
  if (dpid != 0 && slot >= 0) ++players_[slot].pingCount;
}

void VNetPlayerSet::ResetPing(std::int32_t slot) {
  if (slot < 0 || slot >= kSlots) return;
  VNetPlayer& p = players_[slot];
  const std::uint32_t now = plat::GetTickCount();
  // Both times start from the same tick, so a player just seated is not judged by times left from
  // the slot's earlier use.
  p.pingWindowStart = now;
  p.lastPingSent = now;
  p.pingCount = 0;
}

// --- queries -----------------------------------------------------------------

int VNetPlayerSet::GetTeamOfNpc(int npc) const { return IsPlayerNpc(npc) ? players_[npc - 100].team : 0; }

const char* VNetPlayerSet::GetNameOfNpc(int npc) const { return IsPlayerNpc(npc) ? players_[npc - 100].name : nullptr; }

int VNetPlayerSet::GetNpcOfDpid(std::uint32_t dpid) const {
  // DPID 0 stands for nobody and is not looked up; the result 0 means no character.
  const std::int32_t slot = dpid ? FindSlot(dpid) : -1;
  return slot >= 0 ? players_[slot].character : 0;
}

int VNetPlayerSet::GetNpcOfSlot(int slot) const {
  return slot >= 0 && slot < kSlots && players_[slot].Occupied() ? 100 + slot : 0;
}

// Finds the next player's character after this one, going round the eight seats: from 106 it tries
// 107, then 100, and last 105. The one given is not tried, so 0 means there is no other. A seat
// counts only if its character is in the world too.
int VNetPlayerSet::NextPlayerNpc(int npc) const {
  if (!IsPlayerNpc(npc)) return 0;
  for (int step = 1; step < kSlots; ++step) {
    const int next = 100 + (npc - 100 + step) % kSlots;
    if (players_[next - 100].Occupied() && Npc[next].index == next) return next;
  }
  return 0;
}

// Gives the bytes counted between the last two readings. A new reading is taken once more than
// 1000 ms have passed, and until then the old numbers are returned, 0 at first. The difference is
// not divided by the time, so it is close to bytes a second only when this is called often.
void VNetPlayerSet::GetTraffic(std::uint32_t& receiveRate, std::uint32_t& sendRate) {
  const std::uint32_t now = plat::GetTickCount();
  if (!trafficStarted_) {
    trafficStarted_ = true;
    trafficTick_ = now;
    trafficReceived_ = BytesReceived();
    trafficSent_ = BytesSent();
  }
  if (now - trafficTick_ > 1000) {
    const std::uint32_t received = BytesReceived();
    const std::uint32_t sent = BytesSent();
    receiveRate_ = received - trafficReceived_;
    sendRate_ = sent - trafficSent_;
    trafficTick_ = now;
    trafficReceived_ = received;
    trafficSent_ = sent;
  }
  receiveRate = receiveRate_;
  sendRate = sendRate_;
}

// Returns the set's own buffer, which the next call overwrites. A client shows its own count, or 0
// without a seat; the host lists every occupied slot.
const char* VNetPlayerSet::GetPingText() {
  pingText_[0] = 0;
  if (!IsHost()) {
    const std::int32_t local = LocalSlot();
    std::snprintf(pingText_, sizeof pingText_, "PingCount = %d ",
                  local >= 0 ? static_cast<int>(players_[local].pingCount) : 0);
    return pingText_;
  }
  std::size_t used = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!players_[i].Occupied() || used >= sizeof pingText_) continue;
    const int n = std::snprintf(pingText_ + used, sizeof pingText_ - used, "%d : %d, ", i,
                                static_cast<int>(players_[i].pingCount));
    // snprintf returns the length it wanted, not what fitted, so `used` can pass the buffer's end;
    // the test above then skips the remaining slots before the subtraction could wrap.
    if (n > 0) used += static_cast<std::size_t>(n);
  }
  return pingText_;
}
