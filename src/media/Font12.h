// Bitmap font.
#pragma once

class TFont12 {
 public:
  constexpr TFont12() = default;
  int Load(const char* name);
};

extern TFont12 Font12;
