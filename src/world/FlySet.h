// Launches martial arts and attacks as groups of flying objects and runs
// them each frame.
#pragma once

#include <cstdint>

class TFlyDrs;

class TFlySet {
 public:
  constexpr TFlySet() = default;
  // The art file (a martial-arts entry's file, a character's FlyIni, or a
  // plain file such as "magic-levelup.ini") at a level; with the power
  // flag the missiles' power is the caster's Attack.
  void Launch(int caster, const char* artFile, int level, int powerFlag);
  void Update();
  void Light();
  void DrawCell(int column, int row);
  void StopAll();
  int FindInCell(int column, int row, int out[16]);
  void LeaveCell(int column, int row);

  std::int32_t found[16] = {};
  std::int32_t caster = 0;
  std::int32_t level = 0;
  TFlyDrs* kind = nullptr;
};

extern TFlySet FlySet;
