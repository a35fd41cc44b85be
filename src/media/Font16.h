// The 16-dot font: 8x16 ASCII glyphs ("ASC16.FNT", 256 glyphs of 16 bytes,
// one byte per row, bit 7 leftmost) and 16x16 GB2312 glyphs ("HZK16.FNT",
// 32 bytes per character, two bytes per row), drawn pixel by pixel in one
// colour through the clipped pixel write. Its text call wraps at the text
// area's width. A font that failed to load draws nothing.
#pragma once

#include <cstdint>

#include "engine/Memory.h"
#include "media/FontStyle.h"

class TFont16 : public TFontStyle {
 public:
  static constexpr std::uint32_t kAscSize = 4096;
  // The GB2312 glyphs a draw can reach: two bytes from 0xA1 to 0xFF each.
  // A longer file holds nothing more that is drawn, and is read only so far.
  static constexpr std::uint32_t kHzSize = 32 * ((0xFF - 0xA1) * 94 + (0xFF - 0xA1) + 1);

  constexpr TFont16() : TFontStyle(0xFFFF, 160, 20) {}

  // Loads both files from "\font" (the data directory becomes "\font"); 1
  // when both loaded. A file shorter than its table keeps the glyphs it
  // holds (and is named in the debug log); an empty one is refused.
  int Load();
  void TextOut(int x, int y, const char* text);
  void DrawAsc(int x, int y, std::uint8_t code, std::uint16_t colour);
  void DrawHz(int x, int y, std::uint8_t lead, std::uint8_t second, std::uint16_t colour);

  // A glyph's bytes as the draws read them (16 of an ASCII glyph, 32 of a
  // GB2312 one); null where the draw shows nothing.
  const std::uint8_t* AscGlyph(std::uint8_t code) const;
  const std::uint8_t* HzGlyph(std::uint8_t lead, std::uint8_t second) const;

  bool HasAscii() const { return ascii_.Data() != nullptr; }
  bool HasHz() const { return hz_.Data() != nullptr; }

 private:
  TMemory hz_;
  std::uint32_t hzSize_ = 0;
  TMemory ascii_;
};

extern TFont16 Font16;
