/*
 * Loads a run-length coverage font from a packed file and draws GB2312 text with it. LoadFont
 * reads the head, the offset table and the glyph data in file order, then marks the glyphs that
 * fail their check, so that Glyph can hand out a pointer after a table lookup alone. TextOut and
 * DrawChar turn their input into two-byte codes, single bytes through their full-width form, and
 * end in DrawGlyph. Colour, wrap width and line height come from the base class and persist
 * between calls.
 */
#include "media/Fontfx.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/Blit.h"
#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "engine/SpriteFrame.h"
#include "engine/WvDebug.h"
#include "engine/WvTypes.h"
#include "media/TextLayout.h"

constinit TFontfx Fontfx;

namespace {

constexpr char kMagic[] = "Fontfx Ver 1.0";  // with its NUL

// The file named with what was wrong (once), then the step's own line.
int Refuse(std::string_view name, const std::string& why, const char* line) {
  // An open that fails without a refusal passes an empty reason, so just the step's line is
  // written.
  if (!why.empty()) LogRefusedFile(name, why);
  DebugLog("%s", line);
  return 0;
}

}  // namespace

// The glyph width and height keep their last values here; with the count at 0 Glyph returns null,
// so no draw uses them.
void TFontfx::Clear() {
  data_.Free();
  dataSize_ = 0;
  count_ = 0;
  offsets_.fill(0);
}

int TFontfx::LoadFont(std::string_view name) {
  Clear();
  SetDataDir("\\font");
  TPackFile file;
  if (!file.Open(name)) {
    return Refuse(name, file.Refusal() ? file.Refusal() : "", "TFontfx::LoadFont() Open Font File Failed");
  }
  if (file.Read(head_.data(), kHeadSize) != kHeadSize) {
    return Refuse(name, file.Size() == 0 ? "empty" : "cut short inside its head",
                  "TFontfx::LoadFont() Read Font Head Failed");
  }
  // The comparison covers 15 bytes, the 14 characters and the NUL, so a longer text such as
  // "Fontfx Ver 1.01" is refused.
  if (std::memcmp(head_.data(), kMagic, sizeof kMagic) != 0) {
    return Refuse(name, "not a Fontfx font (no \"Fontfx Ver 1.0\" at its start)",
                  "TFontfx::LoadFont() Invalid Font File Head");
  }
  const std::uint32_t dataSize = LoadLe32(head_.data() + 32);
  const std::uint32_t count = LoadLe32(head_.data() + 36);
  width_ = static_cast<std::int32_t>(LoadLe32(head_.data() + 40));
  height_ = static_cast<std::int32_t>(LoadLe32(head_.data() + 44));
  // The count is tested before the read: it keeps the read inside offsets_ (at most 4 x 8178 =
  // 32712 bytes) and 4 * count from overflowing. A short read may have filled part of the table,
  // hence the fill on failure.
  if (count > kMaxGlyphs || file.Read(offsets_.data(), 4 * count) != 4 * count) {
    offsets_.fill(0);
    return Refuse(name,
                  count > kMaxGlyphs ? "a glyph count of " + std::to_string(count) + ", more than the 8178 it may hold"
                                     : "cut short inside its offset table",
                  "TFontfx::LoadFont() Read Offs Table Failed");
  }
  // The table was read as raw little-endian bytes; each entry is turned into a host integer in
  // place.
  for (std::uint32_t i = 0; i < count; ++i) offsets_[i] = LoadLe32(reinterpret_cast<const std::uint8_t*>(&offsets_[i]));
  // The size is the file's claim: more than the file still holds cannot be
  // read, so it is not allocated either.
  const std::int64_t left = file.Size() - file.Tell();
  if (dataSize > left) {
    return Refuse(name,
                  "cut short: " + std::to_string(left) + " of the " + std::to_string(dataSize) +
                      " bytes of glyph data its head claims",
                  "TFontfx::LoadFont() Read Font Data Failed");
  }
  // Held as it arrives: a claim the file's blocks do not give costs no memory.
  bool outOfMemory = false;
  if (file.ReadInto(data_, dataSize, &outOfMemory) != dataSize) {
    data_.Free();
    if (outOfMemory) return Refuse(name, "cannot be held in memory", "TFontfx::LoadFont() Alloc Font Memory Failed");
    return Refuse(name, "cannot be read whole", "TFontfx::LoadFont() Read Font Data Failed");
  }
  // A glyph that does not decode is drawn empty; the rest of the font is
  // kept. Glyphs at one position are checked once, and the whole check
  // costs no more than its budget: past it, the glyphs left are empty too.
  std::unordered_map<std::uint32_t, bool> checked;  // position -> good
  const std::uint64_t budget = FrameCheckBudget(dataSize);
  std::uint64_t work = 0;
  std::uint32_t bad = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t at = offsets_[i];
    auto seen = checked.find(at);
    if (seen == checked.end()) {
      bool good = false;
      // An offset equal to dataSize passes this test with zero bytes left, and GlyphDataSize
      // decides. The budget is tested before the decode, so the last glyph checked may take the
      // work past it.
      if (at <= dataSize && work <= budget) {
        const std::int64_t size = GlyphDataSize(data_.Data() + at, dataSize - at, width_, height_);
        good = size >= 0;
        // The extra 1 charges positions that fail or have size 0 too, so a table full of them
        // still uses up the budget.
        work += 1 + static_cast<std::uint64_t>(size < 0 ? 0 : size);
      }
      seen = checked.emplace(at, good).first;
    }
    if (!seen->second) {
      // The marker replaces the file's offset, so Glyph needs one comparison at draw time and no
      // bounds check.
      offsets_[i] = kEmptyGlyph;
      ++bad;
    }
  }
  if (bad) {
    LogDamagedFile(name, std::to_string(bad) + " of its " + std::to_string(count) + " glyphs do not decode, drawn empty");
    DebugLog("TFontfx::LoadFont() Invalid Font Data");
  }
  dataSize_ = dataSize;
  // The count is set after the offsets have been checked; until then it is 0 and Glyph finds
  // nothing, whichever step a load stops at.
  count_ = count;
  return 1;
}

const std::uint8_t* TFontfx::Glyph(std::uint8_t lead, std::uint8_t second) const {
  // The code (0xA3, 0xC1) has index 2 x 94 + 32 = 220. An index below 0 or at the file's glyph
  // count or beyond has no glyph, which also covers fonts with fewer than 8178.
  const int index = GbGlyphIndex(lead, second);
  if (!data_.Data() || index < 0 || static_cast<std::uint32_t>(index) >= count_) return nullptr;
  const std::uint32_t at = offsets_[static_cast<std::size_t>(index)];
  return at == kEmptyGlyph ? nullptr : data_.Data() + at;
}

void TFontfx::DrawGlyph(int x, int y, std::uint8_t lead, std::uint8_t second, std::uint16_t colour) {
  // The size passed here must be the one the glyphs were checked with at load, since the run data
  // was validated against it.
  if (const std::uint8_t* glyph = Glyph(lead, second)) BlitGlyphAA(x, y, width_, height_, glyph, colour);
}

void TFontfx::DrawSingle(int x, int y, std::uint8_t code) {
  // 'A' (65) becomes (0xA3, 0xC1). A space (32) is below the range and draws nothing, though
  // TextOut still moves on by 16.
  if (code >= 33 && code <= 127) DrawGlyph(x, y, 0xA3, static_cast<std::uint8_t>(code + 0x80), colour_);
}

void TFontfx::DrawChar(int x, int y, std::uint8_t code, std::uint8_t lead) {
  if (lead >= 0xA1) DrawGlyph(x, y, lead, code, colour_);
  else DrawSingle(x, y, code);
}

void TFontfx::TextOut(int x, int y, const char* text) {
  LayoutText(
      x, y, text, wrapWidth_, lineHeight_,
      [this](int px, int py, std::uint8_t c) {
        DrawSingle(px, py, c);
        // The advance is returned even when nothing was drawn, so an absent glyph leaves a gap and
        // the text after it keeps its place.
        return 16;
      },
      [this](int px, int py, std::uint8_t lead, std::uint8_t second) {
        DrawGlyph(px, py, lead, second, colour_);
        return 16;
      });
}
