// Sector visibility.
#pragma once

#include <cstdint>

#include "engine/WvTypes.h"

class ViewAngle {
 public:
  constexpr ViewAngle() = default;
  void Update(const WvRect& view);
  int LoadSectors(const char* mapName);
  void BuildBuffers(int width, int height);
  void Reset();
  // The screen-sized mask of lit draws; none until sectors are loaded.
  const std::uint8_t* GetScreenMask() const { return nullptr; }
  // 0 hidden, 1 visible, 2 seen through a portal; 1 while no sectors are loaded.
  int GetCellState(int column, int row) const;
};

extern ViewAngle Sight;
