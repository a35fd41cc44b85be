// One-colour glyphs of the 16-dot and 6x12 fonts. Every lit pixel is the
// clipped pixel write's (DDPutPixel); a glyph that lies wholly inside the
// clip rectangle is written straight into the locked back buffer, which
// gives the same pixels without a clip test for each.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/DxDraw.h"
#include "engine/WvTypes.h"

// rowBits(r) holds row r's pixels, bit width - 1 leftmost; width <= 32.
template <class RowBits>
void DrawDotGlyph(int x, int y, int width, int height, RowBits&& rowBits, std::uint16_t colour) {
  const DDSurface s = DDGetDrawSurface();
  if (!s.pixels) return;
  const std::int64_t right = static_cast<std::int64_t>(x) + width, bottom = static_cast<std::int64_t>(y) + height;
  if (right <= s.clip.left || bottom <= s.clip.top || x >= s.clip.right || y >= s.clip.bottom) return;
  const bool inside = x >= s.clip.left && y >= s.clip.top && right <= s.clip.right && bottom <= s.clip.bottom;
  for (int r = 0; r < height; ++r) {
    // Only the lit pixels are visited, lowest bit (rightmost pixel) first.
    std::uint32_t bits = rowBits(r) & ((width < 32 ? 1u << width : 0u) - 1);
    std::uint16_t* row = inside ? s.pixels + static_cast<std::ptrdiff_t>(y + r) * s.stride + x : nullptr;
    for (; bits; bits &= bits - 1) {
      const int c = width - 1 - std::countr_zero(bits);
      if (row) row[c] = colour;
      else DDPutPixel(WrapAdd(x, c), WrapAdd(y, r), colour);
    }
  }
}
