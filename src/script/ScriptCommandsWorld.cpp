// World commands: the map, saved games, traps, objects and characters.
#include <cstdio>

#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "world/Game.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcAI.h"
#include "world/NpcSet.h"
#include "world/Obj.h"
#include "world/ObjSet.h"

namespace {

using script_args::UsedNpc;

// The size comes from the array type, so a longer name is cut to 31 characters and the ending zero
// is kept.
void CopyName(char (&to)[32], const char* from) {
  std::snprintf(to, sizeof to, "%s", from);
}

TObj* UsedObj(int slot) {
  // The range is tested before Obj[slot] is touched. Slot 0 is refused like a slot out of range,
  // so callers need only test for null.
  if (slot < 1 || slot >= kObjCount || !Obj[slot].Taken()) return nullptr;
  return &Obj[slot];
}

// Column, row, direction and a template: AddNpc and AddObj. A cell off
// the map is the set's to place (a character takes the nearest free cell);
// a direction the sprite does not have is its SetDir's to mend.
int ReadPlacement(TScript& s, std::int32_t& column, std::int32_t& row, std::int32_t& direction, char (&file)[32]) {
  // Reading stops at the first number that is missing, and the file name is then not read. Callers
  // add nothing on 0, so half-filled values are never used.
  if (!s.GetInt(column) || !s.GetInt(row) || !s.GetInt(direction)) return 0;
  return script_args::FileName(s, file);
}

}  // namespace

namespace script_cmd {

// --- map and saved games ------------------------------------------------------------

void LoadMap(TScript& s) {
  char name[32];
  if (script_args::FileName(s, name)) Map.Load(name);
}

void LoadGame(TScript& s) { Game.LoadGame(script_args::IntOr(s, 0)); }

void SetMapTrap(TScript& s) {
  std::int32_t trap = 0;
  if (!s.GetInt(trap)) return;
  char name[32];
  if (script_args::FileName(s, name, true)) Map.SetTrapName(trap, name);
}

void SaveMapTrap(TScript&) { Map.SaveTraps("\\save\\game\\Traps.ini"); }

// --- objects ------------------------------------------------------------------------

void LoadObj(TScript& s) {
  char name[32];
  if (script_args::FileName(s, name)) ObjSet.Load(name);
}

void SaveObj(TScript&) {
  char name[80];
  // The command takes no file name of its own: it saves under the name the set reports.
  ObjSet.GetFileName(name);
  ObjSet.Save(name);
}

void AddObj(TScript& s) {
  std::int32_t column = 0, row = 0, direction = 0;
  char file[32];
  if (ReadPlacement(s, column, row, direction, file)) ObjSet.Add(column, row, direction, file);
}

void DelObj(TScript& s) {
  if (TObj* o = UsedObj(script_args::NamedObj(s))) o->Free();
}

void DelObjEx(TScript& s) { DelObj(s); }

void SetObjScript(TScript& s) {
  char name[32];
  if (!script_args::FileName(s, name, true)) return;
  // Acts on the slot held in the script itself, while SetObjScriptEx takes the object from its
  // first argument. An unused slot changes nothing.
  if (TObj* o = UsedObj(s.obj)) CopyName(o->ScriptFile, name);
}

void SetObjScriptEx(TScript& s) {
  // The object comes first in the argument list, so it must be read before the file name.
  TObj* o = UsedObj(script_args::NamedObj(s));
  if (!o) return;
  char name[32];
  if (script_args::FileName(s, name, true)) CopyName(o->ScriptFile, name);
}

// --- characters ---------------------------------------------------------------------

void LoadNpc(TScript& s) {
  char name[32];
  if (script_args::FileName(s, name)) NpcSet.Load(name);
}

void SaveNpc(TScript&) {
  char name[80];
  NpcSet.GetFileName(name);
  NpcSet.Save(name);
}

void AddNpc(TScript& s) {
  std::int32_t column = 0, row = 0, direction = 0;
  char file[32];
  if (ReadPlacement(s, column, row, direction, file)) NpcSet.Add(column, row, direction, file);
}

void DelNpc(TScript& s) {
  char name[32];
  s.GetString(name, sizeof name);
  // An empty name deletes nothing.
  if (name[0]) NpcSet.Delete(name);
}

void DelNpcEx(TScript& s) { DelNpc(s); }

void SetNpcScript(TScript& s) {
  char name[32];
  if (!script_args::FileName(s, name, true)) return;
  // The character is the one whose slot the script holds; SetNpcScriptEx below names another.
  if (TNpc* n = UsedNpc(s.npc)) CopyName(n->ScriptFile, name);
}

void SetNpcScriptEx(TScript& s) {
  TNpc* n = UsedNpc(script_args::NamedNpc(s));
  if (!n) return;
  char name[32];
  if (script_args::FileName(s, name, true)) CopyName(n->ScriptFile, name);
}

// Walks a character and holds the script until it arrives. The first call stores slot and cell in
// s.waits, because the arguments are read only then; each later call works from those stored
// values. An unknown character or a refused cell returns with the script still Running, so it goes
// on without a wait.
void NpcGoto(TScript& s) {
  ScriptWaits& w = s.waits;
  if (s.State == ScriptState::Running) {
    const int slot = script_args::NamedNpc(s);
    if (!UsedNpc(slot)) return;
    // A wait for a cell no walk ends on would never end, and the player
    // gets no input while a script waits.
    if (!script_args::GotoCell(s, w.npcColumn, w.npcRow)) return;
    w.npcSlot = slot;
    Npc[slot].SetCommand(NpcAction::Walk, w.npcColumn, w.npcRow);
    s.State = ScriptState::Waiting;
    return;
  }
  // The slot is looked up anew on each call, since the character may have gone between two calls.
  TNpc* n = UsedNpc(w.npcSlot);
  // A character freed while it walks (killed) walks no more.
  if (!n) {
    s.State = ScriptState::Running;
    return;
  }
  // A character still doing something is left alone. Once it stands, its cell decides: on the
  // target the wait ends, anywhere else the walk is ordered again. With target 10, 5 and a stop at
  // 9, 5, it gets a new Walk and the script keeps waiting.
  if (n->m_Doing != NpcAction::Stand) return;
  if (n->MapX == w.npcColumn && n->MapY == w.npcRow) s.State = ScriptState::Running;
  else n->SetCommand(NpcAction::Walk, w.npcColumn, w.npcRow);
}

// Gives the same order as NpcGoto but leaves State alone, so the script goes on while the
// character walks. It also leaves s.waits untouched.
void NpcGotoEx(TScript& s) {
  TNpc* n = UsedNpc(script_args::NamedNpc(s));
  if (!n) return;
  std::int32_t column = 0, row = 0;
  if (script_args::Cell(s, column, row)) n->SetCommand(NpcAction::Walk, column, row);
}

void FollowNpc(TScript& s) {
  // Two names are read in order: the first picks the character to change, the second gives the
  // slot stored in its PeopleIdx. Swapping the reads would swap the roles.
  TNpc* n = UsedNpc(script_args::NamedNpc(s));
  if (!n) return;
  n->PeopleIdx = script_args::NamedNpc(s);
}

void FollowPlayer(TScript& s) {
  // Only Kind changes here; PeopleIdx, which FollowNpc sets, keeps its value.
  if (TNpc* n = UsedNpc(script_args::NamedNpc(s))) n->Kind = NpcKind::Follower;
}

// The switch lies in the global NpcAI, not in the script, so it is shared by all scripts and does
// not end with this one.
void EnableNpcAI(TScript&) { NpcAI.enabled = 1; }
void DisableNpcAI(TScript&) { NpcAI.enabled = 0; }

void NpcAttack(TScript& s) {
  // The name and the cell are both read before either is judged, so an unknown character still has
  // its cell read. The order is given only when both are good. SetNpcPos, SetNpcDir, SetNpcKind
  // and SetNpcActionType follow the same pattern.
  const int slot = script_args::NamedNpc(s);
  std::int32_t column = 0, row = 0;
  const int cell = script_args::Cell(s, column, row);
  if (TNpc* n = UsedNpc(slot); n && cell) n->SetCommand(NpcAction::Attack, column, row);
}

void SetNpcPos(TScript& s) {
  const int slot = script_args::NamedNpc(s);
  std::int32_t column = 0, row = 0;
  const int cell = script_args::Cell(s, column, row);
  if (TNpc* n = UsedNpc(slot); n && cell) n->SetPos(column, row);
}

void SetNpcDir(TScript& s) {
  const int slot = script_args::NamedNpc(s);
  std::int32_t direction = 0;
  const int got = s.GetInt(direction);
  // The direction goes through SetDir rather than straight into a field, so that the character can
  // correct one its sprite lacks.
  if (TNpc* n = UsedNpc(slot); n && got) n->SetDir(direction);
}

void SetNpcKind(TScript& s) {
  const int slot = script_args::NamedNpc(s);
  std::int32_t kind = 0;
  const int got = s.GetInt(kind);
  // Kind is stored as the script gives it, with no range test here.
  if (TNpc* n = UsedNpc(slot); n && got) n->Kind = kind;
}

void SetNpcActionType(TScript& s) {
  const int slot = script_args::NamedNpc(s);
  std::int32_t action = 0;
  const int got = s.GetInt(action);
  if (TNpc* n = UsedNpc(slot); n && got) n->SetAction(action);
}

void SetNpcActionFile(TScript& s) {
  const int slot = script_args::NamedNpc(s);
  // A missing action number counts as 0, but a missing file name ends the command before the
  // character is looked up.
  const std::int32_t action = script_args::IntOr(s, 0);
  char file[32];
  if (!script_args::FileName(s, file)) return;
  // The resources refuse an action outside their slots.
  if (TNpc* n = UsedNpc(slot)) n->LoadActionRes(action, file);
}

void NpcSpecialAction(TScript& s) {
  const int slot = script_args::NamedNpc(s);
  char file[32];
  if (!script_args::FileName(s, file)) return;
  // Takes just a file and no action number, unlike SetNpcActionFile.
  if (TNpc* n = UsedNpc(slot)) n->PlaySpecial(file);
}

}  // namespace script_cmd
