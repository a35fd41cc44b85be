// Bitmap font.
#pragma once

class TFontfx {
 public:
  constexpr TFontfx() = default;
  int LoadFont(const char* name);
};

extern TFontfx Fontfx;
