#include "media/Font12.h"

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "engine/WvTypes.h"

constinit TFont12 Font12;

int TFont12::Load(std::string_view name) {
  table_.Free();
  SetDataDir("\\font");
  TPackFile file;
  if (!file.Open(name)) return 0;
  if (!table_.Alloc(tableSize_)) return 0;
  file.Read(table_.Data(), tableSize_);
  return 1;
}

void TFont12::SetColorRGB(int r, int g, int b) { colour_ = DDRGB16(r, g, b); }

void TFont12::DrawChar(int x, int y, std::uint8_t code, std::uint16_t colour) {
  if (!table_.Data() || code < 32 || code > 127) return;
  const std::uint8_t* glyph = table_.Data() + static_cast<std::size_t>(glyphHeight_) * (code - 32);
  for (int row = 0; row < glyphHeight_; ++row) {
    for (int c = 0; c < glyphWidth_; ++c) {
      if (glyph[row] & (0x80 >> c)) DDPutPixel(WrapAdd(x, c), WrapAdd(y, row), colour);
    }
  }
}

void TFont12::TextOut(int x, int y, const char* text) {
  if (!text) return;
  int px = x;
  for (const char* s = text; *s; ++s) {
    DrawChar(px, y, static_cast<std::uint8_t>(*s), colour_);
    px = WrapAdd(px, glyphWidth_);
  }
}
