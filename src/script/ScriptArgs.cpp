/*
 * Reads command arguments for the handlers, advancing through the script's current statement, so a
 * handler must call the readers in the order its arguments are written; the slot look-ups turn a
 * number into a character pointer or null.
 */
#include "script/ScriptArgs.h"

#include "engine/WvDebug.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcSet.h"
#include "world/Obj.h"
#include "world/ObjSet.h"
#include "world/Player.h"

namespace script_args {

int FileName(TScript& s, char (&out)[32], bool allowEmpty) {
  std::int32_t length = 0;
  s.GetText(out, sizeof out, length);
  if (length == 0 && allowEmpty) {
    out[0] = '\0';
    return 1;
  }
  // The length is that of the whole text, so a 40-byte name is refused here, not accepted under
  // its first 31 bytes.
  if (length > 31 || !IsPlainScriptName(out)) {
    DebugLog("Script: %s refused the file name \"%.40s\"", s.commandName, out);
    out[0] = '\0';
    return 0;
  }
  return 1;
}

int NamedNpc(TScript& s) {
  char name[32];
  s.GetString(name, sizeof name);
  return name[0] ? NpcSet.Find(name) : 0;
}

int NamedObj(TScript& s) {
  char name[32];
  s.GetString(name, sizeof name);
  return name[0] ? ObjSet.Find(name) : 0;
}

int Cell(TScript& s, std::int32_t& column, std::int32_t& row) { return s.GetInt(column) && s.GetInt(row) ? 1 : 0; }

int GotoCell(TScript& s, std::int32_t& column, std::int32_t& row) {
  // After 10, 20 a statement with 12 alone gives 12, 20.
  s.GetInt(column);
  s.GetInt(row);
  return column != 0 && row != 0 && Map.InMap(column, row) ? 1 : 0;
}

std::int32_t IntOr(TScript& s, std::int32_t def) {
  std::int32_t n = def;
  s.GetInt(n);
  return n;
}

TNpc* UsedNpc(int slot) {
  // The range is tested first, so Npc is not indexed with a bad slot.
  if (slot < 1 || slot > NpcSlots::kLast || !Npc[slot].Taken()) return nullptr;
  return &Npc[slot];
}

TNpc* PlayerNpc() { return UsedNpc(Player.slot); }

}  // namespace script_args
