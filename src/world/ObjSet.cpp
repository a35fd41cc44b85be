/*
 * Manages the objects of a map in the global Obj table, where a slot is in use while its Taken()
 * holds and number 0 stands for no object. Files are read into free slots and written back from
 * used ones, while the map's cells hold slot numbers that lead from a position to its object.
 * Pick-up items go through the host: UseOrRequest starts the matter for the local player,
 * GrantRequest decides it on the host, and ApplyGrant carries a grant out.
 */
#include "world/ObjSet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "platform/Clock.h"
#include "world/ListFile.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Obj.h"

constinit TObjSet ObjSet;

namespace {

constexpr int kFirstSlot = 1;
// Slot 0 is left out of every loop, which frees the value 0 to mean "none" in FindFree, Find and
// Add.
constexpr int kLastSlot = kObjCount - 1;
constexpr const char* kSaveFolder = "\\save\\game\\";

bool IsSlot(int slot) { return slot >= kFirstSlot && slot <= kLastSlot; }

// A slot named by a message: an item the arbitration may act on (one off
// the map is never used).
TObj* GrantableAt(int slot) {
  // The range test must come first, since the slot may come from a message and the other tests
  // index the table with it.
  if (!IsSlot(slot) || !Obj[slot].Grantable() || !Map.InMap(Obj[slot].MapX, Obj[slot].MapY)) return nullptr;
  return &Obj[slot];
}

// The map's folder, "\Net\Maps\<map less its extension>\", as the data
// directory.
void SetMapFolder() {
  std::string mapName;
  Map.GetMapName(mapName);
  std::string folder = "\\Net\\Maps\\";
  AppendNameDir(folder, mapName);
  SetDataDir(folder);
}

// Number 7 gives OBJ007 and 1234 gives OBJ1234; 16 bytes are enough for any int.
void Section(char (&out)[16], int n) { std::snprintf(out, sizeof out, "OBJ%03d", n); }

}  // namespace

int TObjSet::Load(const char* name) { return LoadFrom(name, true); }

int TObjSet::LoadFromMap(const char* name) { return LoadFrom(name, false); }

int TObjSet::LoadFrom(const char* name, bool savedFirst) {
  // Comes before the name is stored, because Clear also empties fileName_. The old objects are
  // gone even if the load then fails.
  Clear();
  const std::string file = name ? name : "";
  std::snprintf(fileName_, sizeof fileName_, "%s", file.c_str());
  // The folder follows from the map's current name, so the map has to be set before its objects
  // are loaded.
  SetMapFolder();
  TMyIniFile ini;
  bool open = false;
  std::string opened;  // the name it opened under
  if (IsPlainObjName(file)) {
    if (savedFirst) open = ini.Open(opened = kSaveFolder + file) == 1;
    if (!open) {
      // The failed attempt on the saved game is closed before the same reader is used for the
      // map's own file.
      ini.Close();
      open = ini.Open(opened = file) == 1;
    }
  }
  if (!open) {
    DebugLog("TObjSet::Load() Failed");
    return 0;
  }
  // Records beyond the table's slots have nowhere to go.
  const std::int32_t declared = ini.ReadInteger("Head", "Count", 0);
  // A negative count becomes 0, and one beyond the table is cut to the number of usable slots.
  const int count = std::clamp(declared, 0, kLastSlot);
  if (declared > count) DebugLog("TObjSet::Load(%s) Count %d, only %d records taken", fileName_, declared, count);
  CheckListFile(ini, opened, "object", "OBJ%03d", count);
  for (int i = 0; i < count; ++i) {
    // Asked anew for each record: a slot that is still not Taken after its load is handed to the
    // next record.
    const int slot = FindFree();
    if (!slot) break;
    char section[16];
    Section(section, i);
    TObj& o = Obj[slot];
    o.index = slot;
    // Must precede SetPos, which is given the MapX and MapY of the loaded record.
    o.Load(ini, section);
    o.LoadRes();
    // Dir is kept as loaded; drawing shows direction 0 for one out of range.
    o.SetPos(o.MapX, o.MapY);
    if (!o.HoldsCell()) DebugLog("TObjSet::Load(%s) %s not placed at (%d, %d)", fileName_, section, o.MapX, o.MapY);
  }
  return 1;
}

int TObjSet::Save(const char* name) {
  const std::string file = name ? name : "";
  std::snprintf(fileName_, sizeof fileName_, "%s", file.c_str());
  TMyIniFile ini;
  if (!IsPlainObjName(file) || !ini.Create(kSaveFolder + file)) {
    DebugLog("TObjSet::Save() Failed");
    return 0;
  }
  ini.Clear();
  ini.WriteInteger("Head", "Count", Count());
  int n = 0;
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    // Sections are numbered without gaps, so slots 1, 4 and 9 become OBJ000 to OBJ002, in step
    // with the Count written above. An object may therefore get another slot number when the file
    // is loaded again.
    if (!Obj[slot].Taken()) continue;
    char section[16];
    Section(section, n++);
    Obj[slot].Save(ini, section);
  }
  if (!ini.UpdateFile()) {
    DebugLog("TObjSet::Save() Failed");
    return 0;
  }
  return 1;
}

int TObjSet::Add(int column, int row, int direction, const char* templateName) {
  const std::string name = templateName ? templateName : "";
  if (name.empty()) return 0;
  SetDataDir("\\ini\\obj");
  TMyIniFile ini;
  const auto fail = [&] {
    DebugLog("TObjSet::Add(%s) Failed", name.c_str());
    return 0;
  };
  if (!IsPlainObjName(name) || !ini.Open(name)) return fail();
  // A template that holds no record places no object of defaults.
  if (RefusedForNoRecord(ini, "INIT", name)) return fail();
  // Everything that can refuse the object is settled before the first write to its slot, so a
  // failed Add leaves the table as it was.
  const int slot = FindFree();
  if (!slot) return fail();
  // One object to a cell: the one there keeps it.
  const int holder = Map.GetObject(column, row);
  if (!Map.InMap(column, row) || (IsSlot(holder) && Obj[holder].Taken())) return fail();
  TObj& o = Obj[slot];
  o.index = slot;
  o.Load(ini, "INIT");
  o.LoadRes();
  // The caller's position and direction are set last and so replace those of the template.
  o.SetPos(column, row);
  o.SetDir(direction);
  return slot;
}

void TObjSet::Clear() {
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) Obj[slot].Free();
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) Obj[slot].ClearRecord();
  fileName_[0] = 0;
}

void TObjSet::Update() {
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    if (Obj[slot].Taken()) Obj[slot].Update();
  }
}

void TObjSet::Light() {
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    if (Obj[slot].Taken()) Obj[slot].Light();
  }
}

// Drawing also tidies the map: a cell whose number is no slot, or names a slot since freed, is
// cleared here.
void TObjSet::DrawAt(int column, int row) {
  const int slot = Map.GetObject(column, row);
  if (IsSlot(slot) && Obj[slot].Taken()) Obj[slot].Draw();
  else Map.RemoveObject(column, row);
}

int TObjSet::Count() const {
  int n = 0;
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) n += Obj[slot].Taken() ? 1 : 0;
  return n;
}

// The lowest free slot, or 0 when the table is full.
int TObjSet::FindFree() const {
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    if (!Obj[slot].Taken()) return slot;
  }
  return 0;
}

int TObjSet::Find(const char* name) const {
  // An empty name names no object, not the first one without a name.
  if (!name || !name[0]) return 0;
  // When several objects share a name the lowest slot wins, so Delete removes one of them per
  // call.
  for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
    if (Obj[slot].Taken() && std::strcmp(Obj[slot].ObjName, name) == 0) return slot;
  }
  return 0;
}

void TObjSet::Delete(const char* name) {
  if (const int slot = Find(name)) Obj[slot].Free();
}

// Copies all 80 bytes, so the caller's buffer must be that large; the parameter is really a
// pointer and its size is not checked.
void TObjSet::GetFileName(char out[80]) const { std::memcpy(out, fileName_, sizeof fileName_); }

int TObjSet::UseOrRequest(int slot) {
  if (!IsSlot(slot) || !Obj[slot].CanUse()) return 0;
  TObj& o = Obj[slot];
  const ObjWorld& world = ObjWorldTable();
  if (o.Kind != ObjKind::PickUp) {
    o.Use();
    return 1;
  }
  if (world.isHost()) {
    o.Use();
    world.grantObjToSelf(slot);
  } else {
    // Nothing is used yet: the item waits for the host's grant, and the 1 returned says only that
    // the request was made.
    world.requestObj(slot);
  }
  return 1;
}

int TObjSet::GrantRequest(int slot, int requester) {
  if (!ObjWorldTable().isHost()) return 0;
  TObj* o = GrantableAt(slot);
  // This settles two requests for one item: once the first grant has taken it away, the second
  // finds neither state.
  if (!o || (o->state != ObjState::OnMap && o->state != ObjState::FadingIn)) return 0;
  // The requester as this machine has it: present, alive, at the item.
  if (requester < NpcSlots::kFirstNet || requester > NpcSlots::kLast) return 0;
  const TNpc& who = Npc[requester];
  // The limit is 1 + 2 = 3 cells, measured from the character's position on this machine: distance
  // 3 is granted, 4 is not.
  if (!who.Taken() || who.m_Doing == NpcAction::Death ||
      Map.GetDistance(who.MapX, who.MapY, o->MapX, o->MapY) > kObjPickUpReach + kObjRequestSlack)
    return 0;
  o->TakeAway(kObjAwayMs);
  return 1;
}

int TObjSet::ApplyGrant(int slot, bool toLocalPlayer) {
  TObj* o = GrantableAt(slot);
  // The item's state is not tested, unlike in GrantRequest, because the decision has already been
  // made.
  if (!o) return 0;
  if (toLocalPlayer) o->Use();
  else o->TakeAway(kObjAwayMs);
  return 1;
}

int TObjSet::TakeAwayJoined(int slot, std::uint32_t awayMs) {
  TObj* o = GrantableAt(slot);
  if (!o) return 0;
  // Gone for 4 s of the 15, it stays away 11 s more. The comparison keeps the unsigned subtraction
  // from wrapping when the time is already over.
  o->TakeAway(awayMs >= kObjAwayMs ? 0 : kObjAwayMs - awayMs);
  return 1;
}

std::uint32_t TObjSet::TimeAway(int slot) const {
  if (!IsSlot(slot) || !Obj[slot].Taken() || Obj[slot].state != ObjState::Away) return 0;
  const TObj& o = Obj[slot];
  // An item this machine took away for less than the full time (it joined
  // late) has been away for the difference already.
  const std::uint32_t before = o.secondDelay < kObjAwayMs ? kObjAwayMs - o.secondDelay : 0;
  // An item taken with 11 s left, 2 s ago, counts as 2 + 4 = 6 s away. The tick difference holds
  // across a wrap of the clock.
  return plat::GetTickCount() - o.timerStart + before;
}
