/*
 * Packs glyph cells into two font layouts: a headerless run of fixed-size bitmaps, and a Fontfx
 * file made of a header, an offset table and encoded glyphs.
 */
#include "gamedata/FontWriter.h"

#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"

namespace gamedata {

std::string EncodeDotFont(const std::vector<MonoGlyph>& glyphs, int count, int width, int height) {
  const int rowBytes = (width + 7) / 8;
  std::string out(static_cast<std::size_t>(count) * height * rowBytes, '\0');
  for (int i = 0; i < count && i < static_cast<int>(glyphs.size()); ++i) {
    const MonoGlyph& g = glyphs[static_cast<std::size_t>(i)];
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!g.At(x, y)) continue;
        // In a 12 x 12 cell rowBytes is 2, so glyph 2 at x = 9, y = 3 lands in byte (24 + 3) * 2 +
        // 1 = 55, bit 0x40.
        const std::size_t at = (static_cast<std::size_t>(i) * height + y) * rowBytes + x / 8;
        out[at] = static_cast<char>(out[at] | (0x80 >> (x % 8)));
      }
    }
  }
  return out;
}

std::string EncodeFontfx(int width, int height, const std::vector<CoverageGlyph>& glyphs) {
  // The blank glyph goes first so that offset 0 can serve all empty glyphs.
  std::string data = EncodeGlyph(width, height, std::vector<int>(static_cast<std::size_t>(width) * height, 0));
  std::vector<std::uint32_t> offsets;
  for (const CoverageGlyph& g : glyphs) {
    if (g.empty()) {
      offsets.push_back(0);
      continue;
    }
    offsets.push_back(static_cast<std::uint32_t>(data.size()));
    data += EncodeGlyph(width, height, g);
  }
  std::string out(64, '\0');
  out.replace(0, 15, std::string("Fontfx Ver 1.0", 15));
  SetU32(out, 32, static_cast<std::uint32_t>(data.size()));
  SetU32(out, 36, static_cast<std::uint32_t>(offsets.size()));
  SetU32(out, 40, static_cast<std::uint32_t>(width));
  SetU32(out, 44, static_cast<std::uint32_t>(height));
  // Offsets count from the start of `data`, which follows the 64-byte header and this table.
  for (std::uint32_t o : offsets) PutU32(out, o);
  return out + data;
}

}  // namespace gamedata
