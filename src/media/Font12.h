// The 6x12 ASCII font ("ASC12.FNT"): 96 glyphs for codes 32 to 127, 12
// bytes each, one byte per row with bit 7 leftmost and 6 pixels used, drawn
// pixel by pixel through the clipped pixel write. Its text call draws one
// line without wrapping; bytes of 0x80 and above draw nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Memory.h"

class TFont12 {
 public:
  static constexpr std::uint32_t kTableSize = 1152;

  TFont12() = default;

  // Loads the file from "\font" (the data directory becomes "\font"); a
  // short file leaves the missing glyphs blank. 1, or 0 when it cannot be
  // opened or allocated.
  int Load(std::string_view name);
  void TextOut(int x, int y, const char* text);
  void DrawChar(int x, int y, std::uint8_t code, std::uint16_t colour);
  void SetColorRGB(int r, int g, int b);
  void SetColor(std::uint16_t pixel) { colour_ = pixel; }
  // Stored only: the text call does not wrap.
  void SetTextArea(int wrapWidth, int lineHeight) {
    wrapWidth_ = wrapWidth;
    lineHeight_ = lineHeight;
  }

  std::uint16_t Color() const { return colour_; }
  bool HasGlyphs() const { return table_.Data() != nullptr; }

 private:
  TMemory table_;
  std::uint32_t tableSize_ = kTableSize;
  std::uint16_t colour_ = 0;
  std::int32_t glyphWidth_ = 6;
  std::int32_t glyphHeight_ = 12;
  int wrapWidth_ = 0;
  int lineHeight_ = 0;
};

extern TFont12 Font12;
