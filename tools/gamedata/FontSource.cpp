/*
 * Turns system fonts into glyph cells in memory, either from hex text or by rendering single
 * characters with FreeType. ReadUnifontHex works on its own. An FtFont has to be opened before it
 * can render: Open sets up the library, face, size and character map, and Mono and Coverage then
 * share one Render helper that places and clips the bitmap, differing in what they store for each
 * pixel. FreeType calls return zero for success, so a nonzero result takes the failure branch.
 */
#include "gamedata/FontSource.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>

namespace gamedata {

bool ReadUnifontHex(const std::string& path, std::unordered_map<std::uint32_t, MonoGlyph>& out) {
  std::ifstream in(path);
  if (!in) return false;
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string digits = line.substr(colon + 1);
    // The digit count alone decides the width, so a line with even one extra character is skipped.
    const int width = digits.size() == 32 ? 8 : digits.size() == 64 ? 16 : 0;
    if (!width) continue;
    MonoGlyph g(width, 16);
    bool ok = true;
    for (std::size_t i = 0; i < digits.size() && ok; ++i) {
      const int v = hex(digits[i]);
      ok = v >= 0;
      // Each digit holds four pixels, the high bit leftmost: A (1010) sets the first and third. In
      // an 8-wide glyph digit 2 starts at on[8], the second row.
      for (int b = 0; b < 4 && ok; ++b) g.on[i * 4 + b] = (v >> (3 - b)) & 1;
    }
    if (ok) out[static_cast<std::uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = std::move(g);
  }
  return true;
}

// Adding 127 rounds to the nearest level: 18 gives 0, 19 gives 1 and 255 gives 7.
int QuantiseCoverage(int coverage) { return (coverage * 7 + 127) / 255; }

struct FtFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

FtFont::FtFont() : impl_(std::make_unique<Impl>()) {}

// The face belongs to the library, so it is released first.
FtFont::~FtFont() {
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool FtFont::Open(const std::string& path, int pixelSize, std::string* error) {
  const auto fail = [&](const char* why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  if (!impl_->library && FT_Init_FreeType(&impl_->library)) return fail("FreeType does not start");
  if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face)) return fail("cannot be opened as a font");
  // A font with strikes only ignores pixelSize; one that also has outlines is scaled.
  if (FT_HAS_FIXED_SIZES(impl_->face) && !FT_IS_SCALABLE(impl_->face)) {
    if (FT_Select_Size(impl_->face, 0)) return fail("has no usable strike");
  } else if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize))) {
    return fail("cannot be scaled");
  }
  if (FT_Select_Charmap(impl_->face, FT_ENCODING_UNICODE)) return fail("has no Unicode character map");
  return true;
}

int FtFont::Ascent() const {
  // FreeType gives this in 1/64 pixel, so 832 means 13.
  return impl_->face ? static_cast<int>(impl_->face->size->metrics.ascender >> 6) : 0;
}

namespace {

// Renders the glyph and calls put(x, y, value) for every pixel of its
// bitmap inside the cell; value is 0..255 (one-colour bitmaps give 255).
template <class Put>
bool Render(FT_Face face, std::uint32_t codePoint, bool mono, int width, int height, int left, int baseline, Put put) {
  if (!face) return false;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  // Index 0 is FreeType's missing glyph, which must not be drawn as a real one.
  if (!index) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL))) return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  // bitmap_top counts upward from the baseline: with baseline 12 and bitmap_top 10 the first row
  // is 2.
  const int x0 = left + face->glyph->bitmap_left, y0 = baseline - face->glyph->bitmap_top;
  for (unsigned r = 0; r < bm.rows; ++r) {
    for (unsigned c = 0; c < bm.width; ++c) {
      const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
      // The bitmap's own mode decides, because a strike can yield one-bit pixels even when
      // anti-aliasing was asked for.
      const int v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[c / 8] >> (7 - c % 8)) & 1) * 255 : row[c];
      const int x = x0 + static_cast<int>(c), y = y0 + static_cast<int>(r);
      if (x >= 0 && y >= 0 && x < width && y < height) put(x, y, v);
    }
  }
  return true;
}

}  // namespace

bool FtFont::Mono(std::uint32_t codePoint, int width, int height, int left, int baseline, MonoGlyph& out) {
  out = MonoGlyph(width, height);
  return Render(impl_->face, codePoint, true, width, height, left, baseline, [&](int x, int y, int v) {
    if (v >= 128) out.on[static_cast<std::size_t>(y) * width + x] = true;
  });
}

bool FtFont::Coverage(std::uint32_t codePoint, int width, int height, int left, int baseline, CoverageGlyph& out) {
  out.assign(static_cast<std::size_t>(width) * height, 0);
  const bool ok = Render(impl_->face, codePoint, false, width, height, left, baseline, [&](int x, int y, int v) {
    out[static_cast<std::size_t>(y) * width + x] = QuantiseCoverage(v);
  });
  // A glyph without ink is stored as the font's one blank glyph.
  bool ink = false;
  for (int v : out) ink = ink || v != 0;
  // A space therefore returns true with `out` empty, while a missing glyph returns false.
  if (!ok || !ink) out.clear();
  return ok;
}

}  // namespace gamedata
