// Argument reading shared by the command handlers: file names, named
// characters and objects, cells, and the player's character.
#pragma once

#include <cstdint>

#include "script/Script.h"

class TNpc;

namespace script_args {

// A text(32) naming a file: 1 with the name in out, 0 (with a log line
// naming the command) when it is missing, empty, longer than 31 bytes or
// not a plain name. With allowEmpty a missing or empty text gives 1 and an
// empty name (it clears a script).
int FileName(TScript& s, char (&out)[32], bool allowEmpty = false);
// The slot of the first character (1..107) or object (1..199) named by a
// text(32); 0 when none.
int NamedNpc(TScript& s);
int NamedObj(TScript& s);
// Two numbers, a column and a row: 1 when both are there (the cell may lie
// off the map).
int Cell(TScript& s, std::int32_t& column, std::int32_t& row);
// The cell of NpcGoto and PlayerGoto: each number that is there replaces
// the one kept from that command's previous use. 1 when a walk can end
// there (a cell of the map whose column and row are not 0, which a walk
// command never takes), so that waiting for it can end.
int GotoCell(TScript& s, std::int32_t& column, std::int32_t& row);
// A number with a default.
std::int32_t IntOr(TScript& s, std::int32_t def);
// The local player's character, null while it has none.
TNpc* PlayerNpc();
// A character of the context or from a look-up that is in use, or null.
TNpc* UsedNpc(int slot);

}  // namespace script_args
