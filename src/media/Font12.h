// The 6x12 ASCII font ("ASC12.FNT"): 96 glyphs for codes 32 to 127, 12
// bytes each, one byte per row with bit 7 leftmost and 6 pixels used, drawn
// pixel by pixel through the clipped pixel write. Its text call draws one
// line without wrapping (its text area is stored only); bytes of 0x80 and
// above draw nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Memory.h"
#include "media/FontStyle.h"

class TFont12 : public TFontStyle {
 public:
  static constexpr std::uint32_t kTableSize = 1152;

  constexpr TFont12() : TFontStyle(0, 0, 0) {}

  // Loads the file from "\font" (the data directory becomes "\font"); a
  // short file leaves the missing glyphs blank, and is named in the debug
  // log. 1, or 0 when it cannot be opened or allocated or holds no byte.
  int Load(std::string_view name);
  void TextOut(int x, int y, const char* text);
  void DrawChar(int x, int y, std::uint8_t code, std::uint16_t colour);

  bool HasGlyphs() const { return table_.Data() != nullptr; }

 private:
  TMemory table_;
  std::uint32_t tableSize_ = kTableSize;
  std::int32_t glyphWidth_ = 6;
  std::int32_t glyphHeight_ = 12;
};

extern TFont12 Font12;
