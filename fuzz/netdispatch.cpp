// Received messages carried through the routing, the join and the dispatch
// of a whole frame, on a host, a client and a joining machine. Input: byte 0
// the machine (bit 0 host, bit 1 joining), then records of a sender class
// (0 the session layer, 1 the host's player, 2 a seated player, 3 a
// stranger, 4 ourselves, 5 a player the host may seat), a u16 length and
// the message. After each record the joining machine applies a kept
// session-init message and every machine runs a frame.
//
// Whatever comes, no DPID is in two slots and, while the game goes on, the
// local player keeps its slot; a word of the host that turned the join
// away is one of a known reason and a near wait.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "net/NetJoinRefusal.h"
#include "net/NetMsg.h"
#include "net/NetPlayerSet.h"
#include "net/NetWorld.h"
#include "world/Npc.h"

namespace {

// All but kStranger are multiples of 0x100, which is what Names accepts; 0x999 stands for a sender
// the session cannot name.
constexpr std::uint32_t kHost = 0x100, kLocal = 0x200, kOther = 0x300, kStranger = 0x999, kNew = 0x400;

// The session's name lookup. The figure follows from the DPID: kOther gives 0x300 / 0x100 % 4 = 3,
// the one figure loadFigure fails on, while kNew gives 0 and loads.
bool Names(void*, std::uint32_t dpid, char* name, std::int32_t* figure) {
  if (dpid == 0 || dpid == kStranger || dpid % 0x100 != 0 || dpid > 0x800) return false;
  std::snprintf(name, 32, "P%u", dpid);
  if (figure) *figure = static_cast<std::int32_t>(dpid / 0x100 % 4);
  return true;
}
int Destroy(void*, std::uint32_t) { return 1; }
int Sent(void*, std::uint32_t, const void*, std::uint32_t, std::uint32_t) { return 1; }

bool IsNpc(int npc) { return npc >= 1 && npc <= NpcSlots::kLast; }

// Builds the world the net code calls into. The callbacks double as checks: an index, cell or text
// out of range aborts, so a bad value taken from a message is caught where it would leave the net
// code. The answers are fixed rules, so an input replays the same way.
NetWorld FuzzWorld() {
  NetWorld w{};
  // The index is set even when figure 3 then reports failure. An entry whose index equals its own
  // number counts as loaded, and offWay relies on that.
  w.loadFigure = [](int npc, int figure) {
    if (!IsNpc(npc) || figure < 0 || figure > 3) std::abort();
    Npc[npc].index = npc;
    return figure == 3 ? 0 : 1;
  };
  w.freeNpc = [](int npc) {
    if (!IsNpc(npc)) std::abort();
    Npc[npc].index = 0;
  };
  // The pretend map is 64 columns by 128 rows, the same bounds inMap reports; a cell must have
  // passed such a test before it gets here.
  w.placeNpc = [](int npc, int column, int row) {
    if (!IsNpc(npc) || column < 0 || column >= 64 || row < 0 || row >= 128) std::abort();
    Npc[npc].MapX = column;
    Npc[npc].MapY = row;
  };
  w.commandNpc = [](int npc, int, int column, int row) {
    if (!IsNpc(npc) || column < 0 || column >= 64 || row < 0 || row >= 128) std::abort();
  };
  w.standNpc = [](int npc) {
    if (!IsNpc(npc)) std::abort();
  };
  w.killNpc = [](int npc) {
    if (!IsNpc(npc)) std::abort();
  };
  w.inMap = [](int column, int row) { return column >= 0 && column < 64 && row >= 0 && row < 128; };
  w.startCell = [](int which, std::int32_t& column, std::int32_t& row) {
    column = 10 + which;
    row = 20 + which;
  };
  // Gives -1 for an NPC that is not loaded, else columns plus rows apart: from (5, 5) to (7, 9) is
  // 2 + 4 = 6.
  w.offWay = [](int npc, int column, int row) {
    if (!IsNpc(npc)) std::abort();
    return Npc[npc].index != npc ? -1 : std::abs(Npc[npc].MapX - column) + std::abs(Npc[npc].MapY - row);
  };
  w.cellsApart = [](int column, int row, int otherColumn, int otherRow) {
    return std::abs(column - otherColumn) + std::abs(row - otherRow);
  };
  w.loadLocal = [](const char*, int npc) {
    if (npc < NpcSlots::kFirstNet || npc > NpcSlots::kLast) std::abort();
    return 1;
  };
  w.placeLocal = [](int column, int row) {
    if (column < 0 || column >= 64 || row < 0 || row >= 128) std::abort();
  };
  w.centerView = [] {};
  w.findArt = [](int index) { return index == 7 ? 40 : 0; };
  // Odd objects are granted and even ones refused, so both outcomes can be reached by the object
  // number in a message.
  w.grantRequest = [](int obj, int requester) {
    if (obj < 1 || obj > 199 || requester < NpcSlots::kFirstNet || requester > NpcSlots::kLast) std::abort();
    return obj % 2;
  };
  w.applyGrant = [](int obj, bool) {
    if (obj < 1 || obj > 199) std::abort();
    return 1;
  };
  // The range is narrower than for grants: 1 to 99 here, against 1 to 199 there.
  w.takeAwayJoined = [](int obj, std::uint32_t) {
    if (obj < 1 || obj > 99) std::abort();
    return 1;
  };
  w.objectAway = [](int obj, std::uint32_t& ms) {
    ms = 0;
    return obj == 5;
  };
  w.stopMissiles = [] {};
  w.chatLine = [](const char* text, std::uint32_t, int) {
    if (!text || std::strlen(text) > 200) std::abort();
  };
  w.red = [] { return 0xF800u; };
  w.white = [] { return 0xFFFFu; };
  w.clearResults = [] {};
  // The name must end within its 32 bytes; strnlen returns 32 when no terminator is found.
  w.setResult = [](int position, const char* name, std::int32_t) {
    if (position < 0 || position > 7 || !name || strnlen(name, 32) >= 32) std::abort();
  };
  w.setWinner = [](int) {};
  w.enterState = [](int) {};
  return w;
}

// Checks the slot table after a frame. An occupied slot must hold its own number and character 100
// + slot, and comparing it with the lower slots alone covers each pair once.
void CheckSlots(const VNetPlayerSet& set, bool joined, std::int32_t localSlot, std::uint32_t localDpid) {
  for (int i = 0; i < 8; ++i) {
    const std::uint32_t id = set.Player(i).Dpid();
    if (!id) continue;
    if (set.Player(i).character != 100 + i || set.Player(i).slot != i) std::abort();
    for (int k = 0; k < i; ++k)
      if (set.Player(k).Dpid() == id) std::abort();
  }
  // The local player is checked only if the set was joined both before and after the frame, since
  // dispatching a message may end the game.
  if (!joined || !set.IsJoined()) return;
  if (set.LocalSlot() != localSlot || set.LocalDpid() != localDpid) std::abort();
  if (set.Player(localSlot).Dpid() != localDpid || set.Player(localSlot).kind != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const bool worldSet = [] {
    NetWorldTable() = FuzzWorld();
    return true;
  }();
  (void)worldSet;
  // Npc is global and outlives the run, so it is cleared to keep one input's NPCs out of the next.
  for (TNpc& npc : Npc) {
    npc.index = 0;
    npc.MapX = npc.MapY = 0;
  }
  // The host bit wins over the joining bit. Bits 2 and 3 pick the game mode: 0x0E is a joining
  // machine in mode 3, 0x0F a host in mode 3.
  const bool host = data[0] & 1;
  const bool joining = !host && (data[0] & 2);
  auto set = std::make_unique<VNetPlayerSet>(nullptr);
  set->SetSendHook(Sent, nullptr);
  set->SetSessionHooks(Names, Destroy, nullptr);
  set->SetKillLimit(3);
  set->SetGameMode(data[0] >> 2 & 3);
  std::int32_t localSlot = -1;
  const std::uint32_t localDpid = host ? kHost : kLocal;
  if (host) {
    set->SetHost(true, kHost);
    set->SetLocal(0, kHost);
    set->SetPlayer(0, kHost, 1, 0, 0);
    set->SetPlayer(3, kOther, 2, 1, 0);
    localSlot = 0;
    set->SetJoined(true);
  } else if (joining) {
    // A joining machine knows the host and its own DPID but has no slot yet; localSlot stays -1
    // until a session-init message is accepted.
    set->SetHost(false, kHost);
    set->SetLocal(-1, kLocal);
  } else {
    set->SetHost(false, kHost);
    set->SetLocal(1, kLocal);
    set->SetPlayer(0, kHost, 2, 0, 0);
    set->SetPlayer(1, kLocal, 1, 1, 0);
    set->SetPlayer(3, kOther, 2, 1, 0);
    localSlot = 1;
    set->SetJoined(true);
  }
  for (int i = 0; i < 8; ++i)
    if (set->Player(i).Occupied()) set->PlaceRemote(i, 5, 5);
  // Indexed by the sender class. On a host localDpid is kHost, so classes 1 and 4 then name the
  // same sender.
  const std::uint32_t senders[] = {0, kHost, kOther, kStranger, localDpid, kNew};
  std::size_t at = 1;
  while (at + 3 <= size) {
    const std::uint32_t sender = senders[data[at] % 6];
    std::size_t n = data[at + 1] | static_cast<std::size_t>(data[at + 2]) << 8;
    at += 3;
    // A length past the end is cut to what is left: 500 with 20 bytes remaining pushes 20 and ends
    // the loop.
    if (n > size - at) n = size - at;
    set->PushMessage(data + at, static_cast<std::uint32_t>(n), sender);
    at += n;
    if (joining && !set->IsJoined()) {
      std::unique_ptr<std::uint8_t[]> init;
      std::uint32_t length = 0, from = 0;
      if (set->TakeSessionHostInit(init, length, from)) {
        if (set->OnSessionHostInit(init.get(), length, from)) {
          // The slot comes out of the message, so it is read back and must be in range and hold
          // our DPID before CheckSlots uses it as an index.
          localSlot = set->LocalSlot();
          if (localSlot < 0 || localSlot > 7 || set->Player(localSlot).Dpid() != kLocal) std::abort();
        }
      }
    }
    // Read before DispatchAll, which may change it; CheckSlots needs the state the frame began
    // with.
    const bool joined = set->IsJoined();
    set->DispatchAll();
    CheckSlots(*set, joined, localSlot, localDpid);
    NetJoinRefused word;
    // A host must hold no refusal at all. Elsewhere the reason must lie from Pace to Full, and the
    // wait may not exceed kNetMaxJoinWaitSeconds.
    if (set->JoinRefusal(word) && (host || word.reason < NetJoinRefusal::Pace || word.reason > NetJoinRefusal::Full ||
                                   word.seconds > kNetMaxJoinWaitSeconds))
      std::abort();
  }
  return 0;
}
