#include "media/Font16.h"

#include <string>

#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "media/DotGlyph.h"
#include "media/PackedFile.h"
#include "media/TextLayout.h"

constinit TFont16 Font16;

static_assert(TFont16::kHzSize == 32 * (GbGlyphIndex(0xFF, 0xFF) + 1));

namespace {

// One of the two files read whole, up to the `most` bytes a draw can reach:
// a file that is there but cannot be read is named with why, and one that
// holds part of its glyph table with what it holds (its glyphs are used as
// far as they go). `whole` is the table's size, 0 when the file may hold
// any number of glyphs.
bool ReadDotFile(const char* name, TMemory& out, std::uint32_t whole, std::uint32_t most, std::uint32_t glyphBytes) {
  const char* why = nullptr;
  if (!ReadPackedFile(name, out, &why, most)) {
    if (why) LogRefusedFile(name, why);
    return false;
  }
  const std::uint32_t size = out.Size();
  if (size < whole) {
    LogDamagedFile(name, "cut short: " + std::to_string(size) + " of the " + std::to_string(whole) + " bytes of its " +
                             std::to_string(whole / glyphBytes) + " glyphs, the glyphs past them blank");
  } else if (whole == 0 && size % glyphBytes != 0) {
    LogDamagedFile(name, "cut short inside a glyph: " + std::to_string(size) + " bytes, not a whole number of " +
                             std::to_string(glyphBytes) + "-byte glyphs");
  }
  return true;
}

}  // namespace

int TFont16::Load() {
  SetDataDir("\\font");
  // A short file keeps the glyphs it holds; the others draw nothing.
  const bool asc = ReadDotFile("ASC16.FNT", ascii_, kAscSize, kAscSize, 16);
  DebugLog(asc ? "ASC16 Font File Load Ok !" : "ASC16 Font File Load Fail !");
  const bool hz = ReadDotFile("HZK16.FNT", hz_, 0, kHzSize, 32);
  hzSize_ = hz ? hz_.Size() : 0;
  DebugLog(hz ? "HZK16 Font File Load Ok !" : "HZK16 Font File Load Fail !");
  return asc && hz ? 1 : 0;
}

const std::uint8_t* TFont16::AscGlyph(std::uint8_t code) const {
  if (!ascii_.Data() || 16 * (static_cast<std::size_t>(code) + 1) > ascii_.Size()) return nullptr;
  return ascii_.Data() + 16 * static_cast<std::size_t>(code);
}

const std::uint8_t* TFont16::HzGlyph(std::uint8_t lead, std::uint8_t second) const {
  const std::int64_t offset = 32 * static_cast<std::int64_t>(GbGlyphIndex(lead, second));
  if (!hz_.Data() || offset < 0 || offset + 32 > hzSize_) return nullptr;
  return hz_.Data() + offset;
}

void TFont16::DrawAsc(int x, int y, std::uint8_t code, std::uint16_t colour) {
  const std::uint8_t* glyph = AscGlyph(code);
  if (!glyph) return;
  DrawDotGlyph(x, y, 8, 16, [glyph](int row) { return std::uint32_t{glyph[row]}; }, colour);
}

void TFont16::DrawHz(int x, int y, std::uint8_t lead, std::uint8_t second, std::uint16_t colour) {
  const std::uint8_t* glyph = HzGlyph(lead, second);
  if (!glyph) return;
  DrawDotGlyph(
      x, y, 16, 16, [glyph](int row) { return std::uint32_t{glyph[2 * row]} << 8 | glyph[2 * row + 1]; }, colour);
}

void TFont16::TextOut(int x, int y, const char* text) {
  LayoutText(
      x, y, text, wrapWidth_, lineHeight_,
      [this](int px, int py, std::uint8_t c) {
        DrawAsc(px, py, c, colour_);
        return 8;
      },
      [this](int px, int py, std::uint8_t lead, std::uint8_t second) {
        DrawHz(px, py, lead, second, colour_);
        return 16;
      });
}
