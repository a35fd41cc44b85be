/*
 * Turns pixel grids into run-length bytes, row by row, so that no run crosses the end of a row.
 * Sprite and shadow frames share a five-field header and one run splitter, and differ only in what
 * they emit for an opaque run. Glyphs have no header and pack level and length into one byte. The
 * grids must hold at least width * height entries, as nothing here checks their size.
 */
#include "gamedata/SpriteFrameWriter.h"

namespace gamedata {

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void PutU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(v >> 8));
}

namespace {

// Twenty bytes: five little-endian values, the first of them always 0. Negative offsets are stored
// as two's complement.
std::string Header(int width, int height, int xOffset, int yOffset) {
  std::string out;
  PutU32(out, 0);
  PutU32(out, static_cast<std::uint32_t>(width));
  PutU32(out, static_cast<std::uint32_t>(height));
  PutU32(out, static_cast<std::uint32_t>(xOffset));
  PutU32(out, static_cast<std::uint32_t>(yOffset));
  return out;
}

// Splits each row into runs of equal opacity; `opaque(i)` tells a pixel,
// `emit(first, length, opaque)` writes one run.
// With `empty(row)` given, it is called at the start of a row and after
// each run but the row's last.
template <class Opaque, class Emit, class Empty>
void Runs(int width, int height, int maxRun, Opaque opaque, Emit emit, Empty empty) {
  for (int y = 0; y < height; ++y) {
    int x = 0;
    empty();
    while (x < width) {
      // The first pixel fixes the run's kind. With maxRun 127, an opaque row of 300 pixels becomes
      // runs of 127, 127 and 46.
      const bool o = opaque(y * width + x);
      int n = 1;
      while (x + n < width && n < maxRun && opaque(y * width + x + n) == o) ++n;
      emit(y * width + x, n, o);
      x += n;
      if (x < width) empty();
    }
  }
}

}  // namespace

std::string EncodeSpriteFrame(int width, int height, const std::vector<int>& indexes, int xOffset, int yOffset,
                              bool emptyRuns) {
  std::string out = Header(width, height, xOffset, yOffset);
  const auto empty = [&] {
    // The explicit length keeps the zero byte, which would otherwise end the literal.
    if (emptyRuns) out += std::string("\x80\x00", 2);
  };
  Runs(
      width, height, 127, [&](int i) { return indexes[i] >= 0; },
      [&](int first, int n, bool o) {
        // The top bit marks a transparent run and the low seven hold its length, hence the limit
        // of 127: five pixels give 0x85 and no pixel bytes follow.
        if (!o) {
          out.push_back(static_cast<char>(0x80 | n));
          return;
        }
        out.push_back(static_cast<char>(n));
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(indexes[first + i]));
      },
      empty);
  return out;
}

std::string EncodeShadowFrame(int width, int height, const std::vector<bool>& shadow, int xOffset, int yOffset,
                              bool emptyRuns) {
  std::string out = Header(width, height, xOffset, yOffset);
  Runs(
      width, height, 127, [&](int i) { return static_cast<bool>(shadow[i]); },
      [&](int, int n, bool o) { out.push_back(static_cast<char>(o ? n : (0x80 | n))); },
      [&] {
        if (emptyRuns) out += std::string("\x80\x00", 2);
      });
  return out;
}

std::string EncodeGlyph(int width, int height, const std::vector<int>& coverage) {
  std::string out;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      const int c = coverage[y * width + x];
      int n = 1;
      while (x + n < width && n < 31 && coverage[y * width + x + n] == c) ++n;
      // Length in the low five bits, level in the top three: three pixels of level 7 give 0xE3.
      // Runs of level 0 are written too.
      out.push_back(static_cast<char>((c & 7) << 5 | n));
      x += n;
    }
  }
  return out;
}

}  // namespace gamedata
