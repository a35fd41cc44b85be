// Launches martial arts and attacks as groups of flying objects by the
// pattern of their kind, runs them each game update, lights their cells
// and draws them cell by cell for the map drawer.
#pragma once

#include <cstdint>

class TFlyDrs;

class TFlySet {
 public:
  static constexpr int kCellList = 16;

  constexpr TFlySet() = default;
  // The art file (a martial-arts entry's file, a character's FlyIni, or a
  // plain file such as "magic-levelup.ini") at a level; with the power
  // flag the missiles' power is the caster's Attack.
  void Launch(int caster, const char* artFile, int level, int powerFlag);
  void Update();
  void Light();
  void DrawCell(int column, int row);
  void StopAll();
  // Up to 16 slots of the active objects registered in the cell; the count.
  int FindInCell(int column, int row, int out[kCellList]);
  // Clears the cell's missile mark when the one leaving is the only object
  // registered there.
  void LeaveCell(int column, int row);

  std::int32_t found[kCellList] = {};
  std::int32_t caster = 0;
  std::int32_t level = 0;
  TFlyDrs* kind = nullptr;

 private:
  // Each pattern returns when no slot is left.
  void PlaceFixed();
  void PlaceMissiles(int count, int powerFlag);
  void PlaceRing();
  void PlaceDoubleRing();
  void PlaceSweep();
  void PlaceFan(bool randomDelays);
  void PlaceWall(bool flying);
  void PlaceArea();
  void PlaceSquare();
  void PlaceCross(int size);
  void PlaceCone(int size);
  void PlaceWedge();
  void PlaceOnCaster();
  void PlaceOnTarget();
  void PlayerAction();
  // One object on a cell that is not exactly wall; false when no slot is
  // free (the pattern ends).
  bool PutAt(int column, int row, int directionIndex, int sequence);
  int CasterDir() const;
  int Spread() const;
};

extern TFlySet FlySet;
