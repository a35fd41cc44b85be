/*
 * Reads a glyph table into memory and draws text from it byte by byte. Load has to succeed first,
 * since DrawChar returns at once without a table. TextOut supplies the stored colour and the
 * advancing x.
 */
#include "media/Font12.h"

#include <string>

#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "engine/WvTypes.h"
#include "media/DotGlyph.h"

constinit TFont12 Font12;

int TFont12::Load(std::string_view name) {
  // The old table goes before the open, so a failed load does not keep the earlier font.
  table_.Free();
  SetDataDir("\\font");
  TPackFile file;
  if (!file.Open(name)) {
    if (const char* why = file.Refusal()) LogRefusedFile(name, why);
    return 0;
  }
  // A file of no bytes holds no glyph at all: it is no font.
  if (file.Size() == 0) {
    LogRefusedFile(name, "empty");
    return 0;
  }
  if (!table_.Alloc(tableSize_)) return 0;
  const std::uint32_t n = file.Read(table_.Data(), tableSize_);
  if (n < tableSize_) {
    LogDamagedFile(name, "holds " + std::to_string(n) + " of the " + std::to_string(tableSize_) + " bytes of its " +
                             std::to_string(tableSize_ / static_cast<std::uint32_t>(glyphHeight_)) +
                             " glyphs; the glyphs past them blank");
  }
  return 1;
}

void TFont12::DrawChar(int x, int y, std::uint8_t code, std::uint16_t colour) {
  if (!table_.Data() || code < 32 || code > 127) return;
  // 'A' is 65, so its rows start at 12 * 33 = 396; code 127 ends at byte 1152, the table's size.
  const std::uint8_t* glyph = table_.Data() + static_cast<std::size_t>(glyphHeight_) * (code - 32);
  // Six pixels of each row's byte from bit 7.
  DrawDotGlyph(x, y, glyphWidth_, glyphHeight_, [glyph](int row) { return std::uint32_t{glyph[row]} >> 2; }, colour);
}

void TFont12::TextOut(int x, int y, const char* text) {
  if (!text) return;
  int px = x;
  for (const char* s = text; *s; ++s) {
    DrawChar(px, y, static_cast<std::uint8_t>(*s), colour_);
    // Bytes that draw nothing advance too, leaving a gap six pixels wide.
    px = WrapAdd(px, glyphWidth_);
  }
}
