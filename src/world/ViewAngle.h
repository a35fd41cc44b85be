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
};

extern ViewAngle Sight;
