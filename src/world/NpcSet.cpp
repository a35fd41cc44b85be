// The character table as a whole: sets of map characters, templates, the
// search by name and the per-frame loops.
#include "world/NpcSet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "world/ListFile.h"
#include "world/Map.h"
#include "world/Npc.h"

constinit TNpcSet NpcSet;

namespace {

bool Taken(int slot) { return Npc[slot].Taken(); }

bool MapCharacter(int slot) {
  return Taken(slot) && Npc[slot].Kind != NpcKind::Player && Npc[slot].Kind != NpcKind::Follower;
}

// A set file is one plain name in "\save\game": nothing that could climb out
// of it or name another place.
bool PlainSetName(std::string_view name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace

int TNpcSet::Load(const char* name) {
  const std::string_view n = name ? name : "";
  if (!PlainSetName(n)) {
    DebugLog("TNpcSet::Load(%.79s) Refused", name ? name : "");
    return 0;
  }
  Clear();
  std::snprintf(fileName_, sizeof fileName_, "%s", name);
  SetDataDir("\\save\\game");
  TMyIniFile ini;
  if (!ini.Open(n)) {
    DebugLog("TNpcSet::Load() Failed");
    return 0;
  }
  const std::int32_t count = ini.ReadInteger("Head", "Count", 0);
  // Sections past the map characters' slots are never taken.
  CheckListFile(ini, n, "character", "NPC%03d", std::clamp(count, 0, NpcSlots::kLastMap));
  for (std::int32_t i = 0; i < count; ++i) {
    const int slot = FindFree();
    if (!slot) {  // the rest is skipped: the table is full
      DebugLog("TNpcSet::Load(%s) the table is full: NPC%03d and on left out", fileName_, static_cast<int>(i));
      break;
    }
    char section[16];
    std::snprintf(section, sizeof section, "NPC%03d", static_cast<int>(i));
    TNpc& npc = Npc[slot];
    npc.Init(slot);
    npc.Load(ini, section, 1);
    npc.LoadDataRes();
    // A record whose cell cannot hold it (a wall, another character, a
    // cell off the map) is placed on the nearest free cell instead of
    // hiding the occupant or erasing the wall later.
    if (npc.CanRegisterAt(npc.MapX, npc.MapY)) {
      npc.SetMapPos(npc.MapX, npc.MapY);
      npc.ResumeStep();
    } else {
      npc.SetPos(npc.MapX, npc.MapY);
    }
  }
  return 1;
}

int TNpcSet::Save(const char* name) {
  const std::string_view n = name ? name : "";
  if (!PlainSetName(n)) {
    DebugLog("TNpcSet::Save(%.79s) Refused", name ? name : "");
    return 0;
  }
  std::snprintf(fileName_, sizeof fileName_, "%s", name);
  SetDataDir("\\save\\game");
  TMyIniFile ini;
  if (!ini.Create(n)) return 0;
  const int count = Count();
  ini.WriteInteger("Head", "Count", count);
  int written = 0;
  for (int slot = 1; slot <= NpcSlots::kLastMap && written < count; ++slot) {
    if (!MapCharacter(slot)) continue;
    char section[16];
    std::snprintf(section, sizeof section, "NPC%03d", written++);
    Npc[slot].Save(ini, section);
  }
  return ini.UpdateFile();
}

int TNpcSet::Add(int column, int row, int direction, const char* templateName) {
  if (!templateName || !templateName[0]) return 0;
  SetDataDir("\\ini\\npc");
  TMyIniFile ini;
  if (!ini.Open(templateName)) {
    DebugLog("TNpcSet::Add(%s) Failed", templateName);
    return 0;
  }
  // A template that holds no record adds no character of defaults.
  if (RefusedForNoRecord(ini, "INIT", templateName)) {
    DebugLog("TNpcSet::Add(%s) Failed", templateName);
    return 0;
  }
  const int slot = FindFree();
  if (!slot) {
    DebugLog("TNpcSet::Add(%s) Failed", templateName);
    return 0;
  }
  TNpc& npc = Npc[slot];
  npc.Init(slot);
  npc.Load(ini, "INIT", 1);
  npc.LoadDataRes();
  npc.SetPos(column, row);
  npc.SetDir(direction);
  npc.RandomPatrolPoints(column, row);
  return slot;
}

void TNpcSet::Clear() {
  for (int slot = 1; slot <= NpcSlots::kLastMap; ++slot) {
    if (MapCharacter(slot)) Npc[slot].FreeDataRes();
  }
  fileName_[0] = '\0';
}

void TNpcSet::Update() {
  for (int slot = 1; slot <= NpcSlots::kLast; ++slot) {
    if (Taken(slot)) Npc[slot].Update();
  }
}

void TNpcSet::DrawAt(int column, int row) {
  const int slot = Map.GetNpc(column, row);
  if (slot >= 1 && slot <= NpcSlots::kLast && Taken(slot) && Npc[slot].MapX == column && Npc[slot].MapY == row) {
    Npc[slot].Draw();
    return;
  }
  // A mark that names nobody standing here repairs itself; a wall stays.
  const auto flags = static_cast<std::uint8_t>(Map.GetFlags(column, row));
  Map.RemoveNpc(column, row);
  Map.SetFlags(column, row, static_cast<std::uint8_t>(flags & ~(MapFlag::Npc | MapFlag::Obstacle)));
}

void TNpcSet::DrawAfterimages() {
  for (int slot = 1; slot <= NpcSlots::kLast; ++slot) {
    if (!Taken(slot)) continue;
    DDSetAlphaLevel(10);
    Npc[slot].DrawTrail();
    if (Npc[slot].m_Draw2) Npc[slot].Draw();
  }
}

void TNpcSet::Light() {
  for (int slot = 1; slot <= NpcSlots::kLast; ++slot) {
    if (Taken(slot)) Npc[slot].Light();
  }
}

int TNpcSet::Count() const {
  int n = 0;
  for (int slot = 1; slot <= NpcSlots::kLastMap; ++slot) n += MapCharacter(slot) ? 1 : 0;
  return n;
}

int TNpcSet::FindFree() const {
  for (int slot = 1; slot <= NpcSlots::kLastPlaced; ++slot) {
    if (!Taken(slot)) return slot;
  }
  return 0;
}

int TNpcSet::Find(const char* name) const {
  if (!name) return 0;
  const std::string_view wanted(name);
  for (int slot = 1; slot <= NpcSlots::kLast; ++slot) {
    if (Taken(slot) && std::string_view(Npc[slot].Name, strnlen(Npc[slot].Name, sizeof Npc[slot].Name)) == wanted) {
      return slot;
    }
  }
  return 0;
}

void TNpcSet::Delete(const char* name) {
  if (const int slot = Find(name)) Npc[slot].FreeDataRes();
}

void TNpcSet::GetFileName(char out[80]) const { std::memcpy(out, fileName_, sizeof fileName_); }
