// The 16-dot font: 8x16 ASCII glyphs ("ASC16.FNT", 256 glyphs of 16 bytes,
// one byte per row, bit 7 leftmost) and 16x16 GB2312 glyphs ("HZK16.FNT",
// 32 bytes per character, two bytes per row), drawn pixel by pixel in one
// colour through the clipped pixel write. Its text call wraps at the text
// area's width. A font that failed to load draws nothing.
#pragma once

#include <cstdint>

#include "engine/Memory.h"

class TFont16 {
 public:
  static constexpr std::uint32_t kAscSize = 4096;

  TFont16() = default;

  // Loads both files from "\font" (the data directory becomes "\font"); 1
  // when both loaded. An "ASC16.FNT" shorter than 4096 bytes is refused.
  int Load();
  void TextOut(int x, int y, const char* text);
  void DrawAsc(int x, int y, std::uint8_t code, std::uint16_t colour);
  void DrawHz(int x, int y, std::uint8_t lead, std::uint8_t second, std::uint16_t colour);
  void SetColor(std::uint16_t pixel) { colour_ = pixel; }
  void SetColorRGB(int r, int g, int b);
  void SetTextArea(int wrapWidth, int lineHeight) {
    wrapWidth_ = wrapWidth;
    lineHeight_ = lineHeight;
  }

  std::uint16_t Color() const { return colour_; }
  bool HasAscii() const { return ascii_.Data() != nullptr; }
  bool HasHz() const { return hz_.Data() != nullptr; }

 private:
  TMemory hz_;
  std::uint32_t hzSize_ = 0;
  TMemory ascii_;
  std::uint16_t colour_ = 0xFFFF;
  int wrapWidth_ = 160;
  int lineHeight_ = 20;
};

extern TFont16 Font16;
