// The key tables: DirectInput key code to the text a key types, without and
// with the shifted-keys flag, for the lobby's name field and the chat's
// input line. The shifted table has no row for the key of the digit 7, so
// "&", which separates the fields of a session name, cannot be typed.
#pragma once

#include <cstdint>
#include <span>

struct KeyTableRow {
  std::uint32_t code;
  char text[4];
};

inline constexpr int kKeyTableRows = 48;
inline constexpr int kShiftKeyTableRows = 47;

extern const KeyTableRow KeyTable[kKeyTableRows];
extern const KeyTableRow ShiftKeyTable[kShiftKeyTableRows];

// ShiftKeyTable when shifted, else KeyTable.
std::span<const KeyTableRow> CurrentKeyTable(bool shifted);
