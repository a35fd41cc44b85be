// Sector visibility.
#pragma once

#include "engine/WvTypes.h"

class ViewAngle {
 public:
  constexpr ViewAngle() = default;
  void Update(const WvRect& view);
  int LoadSectors(const char* mapName);
  void BuildBuffers(int width, int height);
  void Reset();
};

extern ViewAngle Sight;
