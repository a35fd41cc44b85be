// Bitmap font.
#pragma once

class TFont16 {
 public:
  constexpr TFont16() = default;
  int Load();
};

extern TFont16 Font16;
