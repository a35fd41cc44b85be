// The anti-aliased 20-dot GB2312 font ("libian20.fon"), little-endian:
//
//   0   32          the text "Fontfx Ver 1.0" and a NUL (the whole text must match)
//   32  u32         glyph data size in bytes
//   36  u32         glyph count, at most 8178 (lead bytes 0xA1..0xF7, 94 each)
//   40  i32, i32    glyph width, height
//   48  16          not read
//   64  u32 x count offset of each glyph in the data, index (c1 - 0xA1) x 94 + (c2 - 0xA1)
//   ..  data size   run-length coverage glyphs (engine/SpriteFrame.h)
//
// Every glyph must decode inside the data at load, so a draw never checks.
// Glyphs are drawn through the glyph blitter, 16 pixels apart, so that the
// 20-pixel glyphs overlap their neighbours by 4.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Memory.h"
#include "media/FontStyle.h"

class TFontfx : public TFontStyle {
 public:
  static constexpr std::uint32_t kMaxGlyphs = 8178;
  // The offset of a glyph that did not decode: it draws nothing.
  static constexpr std::uint32_t kEmptyGlyph = 0xFFFFFFFF;
  static constexpr std::size_t kHeadSize = 64;

  constexpr TFontfx() : TFontStyle(0, 1024, 20) {}

  // Loads the file from "\font" (the data directory becomes "\font"); 1, or
  // 0 after the log line of the failing step. A failed load leaves the font
  // without glyphs.
  int LoadFont(std::string_view name);
  void TextOut(int x, int y, const char* text);
  // One character as its two bytes: with a lead byte of 0xA1 or more the
  // glyph (lead, code), else the single byte `code` as in TextOut.
  void DrawChar(int x, int y, std::uint8_t code, std::uint8_t lead);
  void DrawGlyph(int x, int y, std::uint8_t lead, std::uint8_t second, std::uint16_t colour);
  // The glyph data of a GB2312 code (width x height as below), null when
  // the font has none for it.
  const std::uint8_t* Glyph(std::uint8_t lead, std::uint8_t second) const;
  std::int32_t GlyphWidth() const { return width_; }
  std::int32_t GlyphHeight() const { return height_; }

  bool HasGlyphs() const { return data_.Data() != nullptr; }
  std::uint32_t GlyphCount() const { return count_; }

 private:
  void Clear();
  // A single byte: 33..127 as its full-width form (0xA3, byte + 0x80),
  // anything else nothing.
  void DrawSingle(int x, int y, std::uint8_t code);

  std::array<std::uint8_t, kHeadSize> head_{};
  std::array<std::uint32_t, kMaxGlyphs> offsets_{};
  TMemory data_;
  std::uint32_t dataSize_ = 0;
  std::uint32_t count_ = 0;
  std::int32_t width_ = 20;
  std::int32_t height_ = 20;
};

extern TFontfx Fontfx;
