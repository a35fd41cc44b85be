/*
 * Supplies the working steps behind the table through which network code acts on the game. The
 * character steps check the slot number before touching Npc, so a bad number does nothing or
 * returns a failure value. g_world starts as a copy of the constant kDefaultWorld and is handed
 * out by mutable reference, so an entry can be replaced and the constant copied back later.
 */
#include "net/NetWorld.h"

#include <algorithm>
#include <cstdio>

#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "frontend/SessionEnd.h"
#include "net/Chat.h"
#include "shell/Screen.h"
#include "world/FlySet.h"
#include "world/ListFile.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Obj.h"
#include "world/ObjSet.h"
#include "world/Player.h"

namespace {

// Slot 0 is refused, so the character steps below do nothing for it.
bool IsNpc(int npc) { return npc >= 1 && npc <= NpcSlots::kLast; }

int LoadFigure(int npc, int figure) {
  if (!IsNpc(npc) || figure < 0 || figure > 3) return 0;
  char file[32];
  std::snprintf(file, sizeof file, "Player%d.ini", figure);
  SetDataDir("\\Net\\Player");
  TMyIniFile ini;
  TNpc& n = Npc[npc];
  // Whatever held the slot gives its cell back first.
  if (n.Taken()) n.FreeDataRes();
  // Whatever held the slot has been freed by now, so a failure here or below does not bring it
  // back.
  if (ini.Open(file) != 1) return 0;
  // A figure file that holds no record is refused as a missing one is, not
  // taken as a figure of defaults.
  if (RefusedForNoRecord(ini, "Init", file)) return 0;
  n.Init(npc);
  if (!n.Load(ini, "Init", 0)) return 0;
  n.LoadDataRes();
  return 1;
}

void FreeNpc(int npc) {
  if (IsNpc(npc)) Npc[npc].FreeDataRes();
}

void PlaceNpc(int npc, int column, int row) {
  if (IsNpc(npc)) Npc[npc].SetPos(column, row);
}

void CommandNpc(int npc, int code, int column, int row) {
  if (IsNpc(npc)) Npc[npc].SetCommand(code, column, row);
}

void StandNpc(int npc) {
  if (IsNpc(npc)) Npc[npc].Stand();
}

void KillNpc(int npc) {
  if (IsNpc(npc)) Npc[npc].Death();
}

// Any value other than 1 or 2 falls through to the reborn position.
void StartCell(int which, std::int32_t& column, std::int32_t& row) {
  if (which == 1) Map.GetRedPos(column, row);
  else if (which == 2) Map.GetWhitePos(column, row);
  else Map.GetRebornPos(column, row);
}

bool Walking(int action) { return action == NpcAction::Walk || action == NpcAction::Run; }

// The smallest of up to three distances wins: 6 cells from where it stands, 2 from its present way
// and 4 from the commanded one give 2.
int OffWay(int npc, int column, int row) {
  if (!IsNpc(npc) || !Npc[npc].Taken()) return -1;
  const TNpc& n = Npc[npc];
  int off = Map.GetDistance(n.MapX, n.MapY, column, row);
  // Here the character may lag behind its own machine on the way there.
  if (Walking(n.m_Doing)) off = std::min(off, Map.GetDistanceToWay(column, row, n.MapX, n.MapY, n.m_DesX, n.m_DesY));
  if (Walking(n.command))
    off = std::min(off, Map.GetDistanceToWay(column, row, n.MapX, n.MapY, n.commandColumn, n.commandRow));
  return off;
}

// awayMs is zeroed before the tests, so it reads 0 after a false result. The range test must come
// first, as it guards the index into Obj.
bool ObjectAway(int obj, std::uint32_t& awayMs) {
  awayMs = 0;
  if (obj < 1 || obj >= kObjCount || !Obj[obj].Taken() || Obj[obj].state != ObjState::Away) return false;
  awayMs = ObjSet.TimeAway(obj);
  return true;
}

// The entries are matched to the members of NetWorld by position alone. freeNpc, standNpc and
// killNpc share one signature, so swapping them would still compile; keep the order of the struct.
constexpr NetWorld kDefaultWorld{
    LoadFigure,
    FreeNpc,
    PlaceNpc,
    CommandNpc,
    StandNpc,
    KillNpc,
    [](int column, int row) { return Map.InMap(column, row); },
    StartCell,
    OffWay,
    [](int column, int row, int otherColumn, int otherRow) { return Map.GetDistance(column, row, otherColumn, otherRow); },
    [](const char* file, int npc) { return Player.LoadNet(file, npc); },
    [](int column, int row) { Player.SetPos(column, row); },
    [] { Player.CenterView(); },
    [](int index) { return Player.FindMagicByIndex(index); },
    [](int obj, int requester) { return ObjSet.GrantRequest(obj, requester); },
    [](int obj, bool toLocalPlayer) { return ObjSet.ApplyGrant(obj, toLocalPlayer); },
    [](int obj, std::uint32_t awayMs) { return ObjSet.TakeAwayJoined(obj, awayMs); },
    ObjectAway,
    [] { FlySet.StopAll(); },
    [](const char* text, std::uint32_t colour, int large) { Chat.AddLine(text, colour, large); },
    [] { return static_cast<std::uint32_t>(DDRGB16(255, 0, 0)); },
    [] { return static_cast<std::uint32_t>(DDRGB16(255, 255, 255)); },
    [] { SessionEnd.ClearResults(); },
    [](int position, const char* name, std::int32_t kills) { SessionEnd.SetResult(position, name, kills); },
    [](int flag) { SessionEnd.SetWinner(flag); },
    [](int state) { ScreenSetState(state); },
};
constinit NetWorld g_world = kDefaultWorld;

}  // namespace

NetWorld& NetWorldTable() { return g_world; }
const NetWorld& NetDefaultWorld() { return kDefaultWorld; }
