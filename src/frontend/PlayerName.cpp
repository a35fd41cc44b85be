#include "frontend/PlayerName.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Gb2312.h"
#include "media/Font16.h"
#include "media/Fontfx.h"

namespace {

bool IsGbByte(std::uint8_t c) { return c >= 0xA1 && c <= 0xFE; }

// A character's code: its byte, or a pair as lead << 8 | second.
using Code = std::uint16_t;

// Letters of other scripts and forms that a reader takes for a Latin
// letter, a digit or the colon (the full-width forms read as their ASCII
// besides). Only a letter's own case: "Alice" and "alice" stay apart.
struct LookAlike {
  char latin;
  std::u32string_view forms;
};
constexpr LookAlike kLookAlikes[] = {
    {'A', U"ΑА"},       {'B', U"ΒВ"},           {'C', U"С"},       {'E', U"ΕЕЁ"},
    {'H', U"ΗН"},       {'I', U"ΙⅠ"},           {'K', U"ΚК"},      {'M', U"ΜМ"},
    {'N', U"Ν"},        {'O', U"ΟО"},           {'P', U"ΡР"},      {'T', U"ΤТ"},
    {'V', U"Ⅴ"},        {'X', U"ΧХⅩ"},          {'Y', U"ΥУ"},      {'Z', U"Ζ"},
    {'a', U"αаɑāáǎà"},  {'b', U"Ьь"},           {'c', U"с"},       {'e', U"еёēéěèê"},
    {'g', U"ɡ"},        {'i', U"ιⅰīíǐì"},       {'k', U"κк"},      {'n', U"ηп"},
    {'o', U"οоōóǒò"},   {'p', U"ρр"},           {'r', U"г"},       {'u', U"υūúǔùüǖǘǚǜ"},
    {'v', U"νⅴ"},       {'w', U"ω"},            {'x', U"χх×ⅹ"},    {'y', U"уγ"},
    {'3', U"Зз"},       {'6', U"б"},            {':', U"∶"},
};
// Small marks a reader passes over beside letters (and ".", ",", "'", "`"
// and their full-width forms).
constexpr std::u32string_view kMarks = U"·ˉˇ¨、。‘’°′″";
constexpr char kMark = 1;
constexpr std::string_view kAsciiMarks = ".,'`";

constexpr std::size_t kRow = 94;
constexpr std::size_t CellOf(Code code) { return ((code >> 8) - 0xA1u) * kRow + ((code & 0xFFu) - 0xA1u); }

// What each GB2312 character reads as: an ASCII byte, kMark, or 0 (itself).
constexpr std::array<char, kRow * kRow> kLatin = [] {
  std::array<char, kRow * kRow> table{};
  for (const gb::GbToUnicode& e : gb::kToUnicode)
    if (e.unicode >= 0xFF01 && e.unicode <= 0xFF5E) table[CellOf(e.code)] = static_cast<char>(e.unicode - 0xFEE0);
  for (const LookAlike& l : kLookAlikes)
    for (const char32_t u : l.forms) table[CellOf(gb::CodeOf(u))] = l.latin;
  for (const char32_t u : kMarks) table[CellOf(gb::CodeOf(u))] = kMark;
  return table;
}();

char LatinOf(Code code) {
  if (code < 0x80) return code > 0x20 && code < 0x7F ? static_cast<char>(code) : 0;
  if (!IsGbByte(static_cast<std::uint8_t>(code >> 8)) || !IsGbByte(code & 0xFF)) return 0;
  return kLatin[CellOf(code)];
}

bool IsMark(Code code) {
  const char latin = LatinOf(code);
  return latin == kMark || (latin != 0 && kAsciiMarks.find(latin) != std::string_view::npos);
}

// What a reader takes a character for: one or two readings; two characters
// read alike when they share one. 0 reads as O and as o, which stay two.
struct Readings {
  Code first = 0, second = 0;
  bool Meet(const Readings& o) const {
    return first == o.first || first == o.second || (second != 0 && (second == o.first || second == o.second));
  }
};

Readings ReadingsOf(Code code) {
  switch (const char latin = LatinOf(code)) {
    case 0:
      return {code};
    case '0':
      return {'O', 'o'};
    case '1':
    case 'l':
    case 'I':
    case '|':
      return {'|'};
    default:
      return {static_cast<Code>(static_cast<std::uint8_t>(latin))};
  }
}

// One character as a font draws it: how far it moves the pen and what it
// leaves on the screen (empty: nothing), and what it reads as.
struct Glyph {
  Glyph() = default;
  Glyph(int a, std::string i) : advance(a), ink(std::move(i)) {}
  int advance = 0;
  std::string ink;
  Readings readings;
};
using Shown = std::vector<Glyph>;

bool ReadAlike(const Glyph& a, const Glyph& b) {
  if (a.ink.empty() || b.ink.empty()) return a.ink.empty() && b.ink.empty() && a.advance == b.advance;
  return a.ink == b.ink || a.readings.Meet(b.readings);
}

bool ReadAlike(const Shown& a, const Shown& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Glyph& x, const Glyph& y) { return ReadAlike(x, y); });
}

// What shows of a name: no blank at either end, and a run of blanks as one
// blank of the run's width.
Shown Trimmed(const Shown& glyphs) {
  Shown out;
  for (const Glyph& g : glyphs) {
    if (g.ink.empty() && (out.empty() || out.back().ink.empty())) {
      if (!out.empty()) out.back().advance += g.advance;
      else out.push_back(g);
      continue;
    }
    out.push_back(g);
  }
  if (!out.empty() && out.front().ink.empty()) out.erase(out.begin());
  if (!out.empty() && out.back().ink.empty()) out.pop_back();
  return out;
}

// The characters of a name as the fonts' text layout takes them: a byte of
// 0xA1 or more and the one after it form one (a lead byte at the end ends
// the text), any other byte is one; single(byte) and pair(lead, second)
// give their glyphs. The small marks are left out.
template <class Single, class Pair>
Shown Show(std::string_view name, Single&& single, Pair&& pair) {
  Shown out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(name[i]);
    if (c == 0) break;
    const bool two = c >= 0xA1;
    if (two && (i + 1 >= name.size() || name[i + 1] == 0)) break;
    const auto second = two ? static_cast<std::uint8_t>(name[++i]) : std::uint8_t{0};
    const Code code = two ? static_cast<Code>(c << 8 | second) : c;
    if (IsMark(code)) continue;
    Glyph glyph = two ? pair(c, second) : single(c);
    glyph.readings = ReadingsOf(code);
    out.push_back(std::move(glyph));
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
  return Show(
      name,
      [](std::uint8_t c) {
        if (c < 33 || c > 127) return Glyph{16, {}};
        return Glyph{16, std::string{'\xA3', static_cast<char>(c + 0x80)}};
      },
      [](std::uint8_t lead, std::uint8_t second) {
        if (lead == 0xA1 && second == 0xA1) return Glyph{16, {}};
        return Glyph{16, std::string{static_cast<char>(lead), static_cast<char>(second)}};
      });
}

Shown By16(std::string_view name, const TFont16& font) {
  return Show(
      name, [&](std::uint8_t c) { return Glyph{8, Ink(font.AscGlyph(c), 16)}; },
      [&](std::uint8_t lead, std::uint8_t second) { return Glyph{16, Ink(font.HzGlyph(lead, second), 32)}; });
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
  return Show(
      name,
      [&](std::uint8_t c) {
        if (c < 33 || c > 127) return Glyph{16, {}};
        return Glyph{16, Coverage(font, 0xA3, static_cast<std::uint8_t>(c + 0x80))};
      },
      [&](std::uint8_t lead, std::uint8_t second) { return Glyph{16, Coverage(font, lead, second)}; });
}

// True when ask(show) holds for one of the ways a name is shown: the 20-dot
// font's choice of glyphs, and each font loaded whole.
template <class Ask>
bool InSomeView(const TFont16* font16, const TFontfx* fontfx, Ask&& ask) {
  if (ask([](std::string_view s) { return ByCode(s); })) return true;
  if (font16 && font16->HasAscii() && font16->HasHz() &&
      ask([font16](std::string_view s) { return By16(s, *font16); }))
    return true;
  return fontfx && fontfx->HasGlyphs() && ask([fontfx](std::string_view s) { return ByFx(s, *fontfx); });
}

// A character that reads as 说, then a run of blanks or none, then one that
// reads as a colon.
bool HoldsSeparator(const Shown& name, const Shown& say, const Shown& colon) {
  if (say.size() != 1 || colon.size() != 1) return false;  // drawn as nothing here
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!ReadAlike(name[i], say[0])) continue;
    std::size_t next = i + 1;
    if (next < name.size() && name[next].ink.empty()) ++next;
    if (next < name.size() && ReadAlike(name[next], colon[0])) return true;
  }
  return false;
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
  return InSomeView(font16, fontfx, [&](auto&& show) { return ReadAlike(show(a), show(b)); });
}

bool PlayerNamesLookAlike(std::string_view a, std::string_view b) {
  return PlayerNamesLookAlike(a, b, &Font16, &Fontfx);
}

bool PlayerNameHoldsChatSeparator(std::string_view name, const TFont16* font16, const TFontfx* fontfx) {
  return InSomeView(font16, fontfx,
                    [&](auto&& show) { return HoldsSeparator(show(name), show("说"_gb), show(":")); });
}

bool PlayerNameHoldsChatSeparator(std::string_view name) { return PlayerNameHoldsChatSeparator(name, &Font16, &Fontfx); }
