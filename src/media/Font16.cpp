#include "media/Font16.h"

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "media/PackedFile.h"
#include "media/TextLayout.h"

constinit TFont16 Font16;

namespace {

// A row of bits from bit 7 of its first byte, each set bit one pixel.
void DrawBits(int x, int y, std::uint32_t bits, int width, std::uint16_t colour) {
  for (int c = 0; c < width; ++c) {
    if (bits & (1u << (width - 1 - c))) DDPutPixel(WrapAdd(x, c), y, colour);
  }
}

}  // namespace

int TFont16::Load() {
  SetDataDir("\\font");
  const bool asc = ReadPackedFile("ASC16.FNT", ascii_) && ascii_.Size() >= kAscSize;
  if (!asc) ascii_.Free();
  DebugLog(asc ? "ASC16 Font File Load Ok !" : "ASC16 Font File Load Fail !");
  const bool hz = ReadPackedFile("HZK16.FNT", hz_);
  hzSize_ = hz ? hz_.Size() : 0;
  DebugLog(hz ? "HZK16 Font File Load Ok !" : "HZK16 Font File Load Fail !");
  return asc && hz ? 1 : 0;
}

void TFont16::SetColorRGB(int r, int g, int b) { colour_ = DDRGB16(r, g, b); }

void TFont16::DrawAsc(int x, int y, std::uint8_t code, std::uint16_t colour) {
  if (!ascii_.Data()) return;
  const std::uint8_t* glyph = ascii_.Data() + 16 * static_cast<std::size_t>(code);
  for (int row = 0; row < 16; ++row) DrawBits(x, WrapAdd(y, row), glyph[row], 8, colour);
}

void TFont16::DrawHz(int x, int y, std::uint8_t lead, std::uint8_t second, std::uint16_t colour) {
  const std::int64_t offset = 32 * static_cast<std::int64_t>(GbGlyphIndex(lead, second));
  if (!hz_.Data() || offset < 0 || offset + 32 > hzSize_) return;
  const std::uint8_t* glyph = hz_.Data() + offset;
  for (int row = 0; row < 16; ++row) {
    DrawBits(x, WrapAdd(y, row), static_cast<std::uint32_t>(glyph[2 * row]) << 8 | glyph[2 * row + 1], 16, colour);
  }
}

void TFont16::TextOut(int x, int y, const char* text) {
  LayoutText(
      x, y, text, wrapWidth_, lineHeight_,
      [this](int px, int py, std::uint8_t c) {
        DrawAsc(px, py, c, colour_);
        return 8;
      },
      [this](int px, int py, std::uint8_t lead, std::uint8_t second) {
        DrawHz(px, py, lead, second, colour_);
        return 16;
      });
}
