// The text layout of the 16-dot and the anti-aliased fonts: a NUL-ended
// GB2312 text in which a byte of 0xA1 or more and the byte after it form
// one character (a lead byte right before the NUL ends the text). A pen
// offset p runs from x; after each character, when p + 16 reaches the wrap
// width, the text goes on at the start of the next line, one line height
// further down. There are no line-break characters.
#pragma once

#include <cstdint>

#include "engine/WvTypes.h"

// single(x, y, byte) draws a one-byte character and returns its advance;
// pair(x, y, lead, second) a two-byte one and returns its advance.
template <class Single, class Pair>
void LayoutText(int x, int y, const char* text, int wrapWidth, int lineHeight, Single&& single, Pair&& pair) {
  if (!text) return;
  const auto* s = reinterpret_cast<const std::uint8_t*>(text);
  int p = 0;
  while (*s) {
    const std::uint8_t c = *s++;
    if (c >= 0xA1) {
      const std::uint8_t second = *s;
      if (!second) break;
      ++s;
      p = WrapAdd(p, pair(WrapAdd(x, p), y, c, second));
    } else {
      p = WrapAdd(p, single(WrapAdd(x, p), y, c));
    }
    if (static_cast<std::int64_t>(p) + 16 >= wrapWidth) {
      y = WrapAdd(y, lineHeight);
      p = 0;
    }
  }
}

// The index of a GB2312 character in the glyph tables of the 16-dot and
// anti-aliased fonts: (lead - 0xA1) x 94 + (second - 0xA1); negative for
// codes before the first.
constexpr int GbGlyphIndex(std::uint8_t lead, std::uint8_t second) { return (lead - 0xA1) * 94 + (second - 0xA1); }
