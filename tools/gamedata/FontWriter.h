// Writers of the four font files: the one-colour dot fonts "ASC16.FNT",
// "HZK16.FNT" and "ASC12.FNT" (rows of bytes, bit 7 leftmost) and the
// anti-aliased "Fontfx Ver 1.0" file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

// A one-colour glyph, pixels row after row, top row first.
struct MonoGlyph {
  int width = 0;
  int height = 0;
  std::vector<bool> on;

  MonoGlyph() = default;
  MonoGlyph(int w, int h) : width(w), height(h), on(static_cast<std::size_t>(w) * h) {}
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<std::size_t>(y) * width + x];
  }
};

// `count` glyphs of width x height, each height rows of (width + 7) / 8
// bytes with bit 7 of the first byte leftmost; glyph i is glyphs[i] (cut
// to the cell), blank beyond the vector or for an empty glyph.
//   "ASC16.FNT": count 256, 8 x 16, glyph = character code
//   "HZK16.FNT": count 87 x 94, 16 x 16, glyph = (c1 - 0xA1) x 94 + (c2 - 0xA1)
//   "ASC12.FNT": count 96, 6 x 12, glyph = code - 32
std::string EncodeDotFont(const std::vector<MonoGlyph>& glyphs, int count, int width, int height);

// Coverage levels 0..7, width x height row after row; empty for a glyph
// the font lacks.
using CoverageGlyph = std::vector<int>;

// The "Fontfx Ver 1.0" file with one offset per glyph of `glyphs`; every
// empty glyph points at one shared blank glyph.
std::string EncodeFontfx(int width, int height, const std::vector<CoverageGlyph>& glyphs);

}  // namespace gamedata
