#include "frontend/PlayerName.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "media/Font16.h"
#include "media/Fontfx.h"

namespace {

bool IsGbByte(std::uint8_t c) { return c >= 0xA1 && c <= 0xFE; }

// One character as a font draws it: how far it moves the pen and what it
// leaves on the screen (empty: nothing).
struct Mark {
  int advance = 0;
  std::string ink;
  bool operator==(const Mark&) const = default;
};
using Shown = std::vector<Mark>;

// What shows of a name: no blank at either end, and a run of blanks as one
// blank of the run's width.
Shown Trimmed(const Shown& marks) {
  Shown out;
  for (const Mark& m : marks) {
    if (m.ink.empty() && (out.empty() || out.back().ink.empty())) {
      if (!out.empty()) out.back().advance += m.advance;
      else out.push_back(m);
      continue;
    }
    out.push_back(m);
  }
  if (!out.empty() && out.front().ink.empty()) out.erase(out.begin());
  if (!out.empty() && out.back().ink.empty()) out.pop_back();
  return out;
}

// The characters of a name as the fonts' text layout takes them: a byte of
// 0xA1 or more and the one after it form one (a lead byte at the end ends
// the text); single(byte) and pair(lead, second) give their marks.
template <class Single, class Pair>
Shown Marks(std::string_view name, Single&& single, Pair&& pair) {
  Shown out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(name[i]);
    if (c == 0) break;
    if (c >= 0xA1) {
      if (i + 1 >= name.size() || name[i + 1] == 0) break;
      out.push_back(pair(c, static_cast<std::uint8_t>(name[++i])));
    } else {
      out.push_back(single(c));
    }
  }
  return Trimmed(out);
}

std::string Ink(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes || std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; })) return {};
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

// The 20-dot font's choice of glyph, whatever the glyphs: a printable ASCII
// byte is its full-width form, the full-width space and every other single
// byte draw nothing.
Shown ByCode(std::string_view name) {
  return Marks(
      name,
      [](std::uint8_t c) {
        if (c < 33 || c > 127) return Mark{16, {}};
        return Mark{16, std::string{'\xA3', static_cast<char>(c + 0x80)}};
      },
      [](std::uint8_t lead, std::uint8_t second) {
        if (lead == 0xA1 && second == 0xA1) return Mark{16, {}};
        return Mark{16, std::string{static_cast<char>(lead), static_cast<char>(second)}};
      });
}

Shown By16(std::string_view name, const TFont16& font) {
  return Marks(
      name, [&](std::uint8_t c) { return Mark{8, Ink(font.AscGlyph(c), 16)}; },
      [&](std::uint8_t lead, std::uint8_t second) { return Mark{16, Ink(font.HzGlyph(lead, second), 32)}; });
}

// A 20-dot glyph's coverage, pixel by pixel (its runs were checked when the
// font loaded).
std::string Coverage(const TFontfx& font, std::uint8_t lead, std::uint8_t second) {
  const std::uint8_t* glyph = font.Glyph(lead, second);
  const std::int32_t width = font.GlyphWidth(), height = font.GlyphHeight();
  if (!glyph || width <= 0 || height <= 0) return {};
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::size_t pos = 0;
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::int32_t column = 0; column < width;) {
      const std::uint8_t run = glyph[pos++];
      const std::int32_t length = std::min<std::int32_t>(run & 0x1F, width - column);
      pixels.insert(pixels.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>(run >> 5));
      column += length;
    }
  }
  return Ink(pixels.data(), pixels.size());
}

Shown ByFx(std::string_view name, const TFontfx& font) {
  return Marks(
      name,
      [&](std::uint8_t c) {
        if (c < 33 || c > 127) return Mark{16, {}};
        return Mark{16, Coverage(font, 0xA3, static_cast<std::uint8_t>(c + 0x80))};
      },
      [&](std::uint8_t lead, std::uint8_t second) { return Mark{16, Coverage(font, lead, second)}; });
}

}  // namespace

bool IsValidPlayerName(std::string_view name) {
  if (name.empty() || name.size() > kPlayerNameMax) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(name[i]);
    if (c >= 0x80) {
      if (!IsGbByte(c) || i + 1 >= name.size() || !IsGbByte(static_cast<std::uint8_t>(name[i + 1]))) return false;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '&') return false;
  }
  return true;
}

bool PlayerNamesLookAlike(std::string_view a, std::string_view b, const TFont16* font16, const TFontfx* fontfx) {
  if (ByCode(a) == ByCode(b)) return true;
  if (font16 && font16->HasAscii() && font16->HasHz() && By16(a, *font16) == By16(b, *font16)) return true;
  return fontfx && fontfx->HasGlyphs() && ByFx(a, *fontfx) == ByFx(b, *fontfx);
}

bool PlayerNamesLookAlike(std::string_view a, std::string_view b) {
  return PlayerNamesLookAlike(a, b, &Font16, &Fontfx);
}
