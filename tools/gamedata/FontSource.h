// The system fonts the demo fonts are made from: GNU Unifont's ".hex" file
// and fonts read through FreeType (bitmap strikes such as misc-fixed, and
// outline fonts rendered anti-aliased).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gamedata/FontWriter.h"

namespace gamedata {

// Every glyph of a ".hex" file ("XXXX:" and 32 or 64 hex digits, an 8x16
// or 16x16 glyph) by code point; false when the file cannot be read.
bool ReadUnifontHex(const std::string& path, std::unordered_map<std::uint32_t, MonoGlyph>& out);

// A font opened through FreeType.
class FtFont {
 public:
  FtFont();
  ~FtFont();
  FtFont(const FtFont&) = delete;
  FtFont& operator=(const FtFont&) = delete;

  // Opens face 0 of the file; false (with the reason in *error) when it
  // cannot. A bitmap font uses its first strike, an outline font is scaled
  // to pixelSize pixels per em.
  bool Open(const std::string& path, int pixelSize, std::string* error);

  // The code point's glyph in a width x height cell, its baseline at row
  // `baseline` and its origin at column `left`; false when the font has no
  // glyph for it. Mono renders one colour; Coverage renders anti-aliased
  // and quantises each pixel's coverage 0..255 to the levels 0..7.
  bool Mono(std::uint32_t codePoint, int width, int height, int left, int baseline, MonoGlyph& out);
  bool Coverage(std::uint32_t codePoint, int width, int height, int left, int baseline, CoverageGlyph& out);

  // Pixels from the baseline up to the top of the font's cell.
  int Ascent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Coverage 0..255 to the glyph blitter's eight levels.
int QuantiseCoverage(int coverage);

}  // namespace gamedata
