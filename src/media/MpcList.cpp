/*
 * Prepares 32 brightness versions of a sprite's palette in one block, so that a draw picks its
 * brightness by pointer instead of scaling colours. BuildPalettes fills the block when the set
 * loads; Palette and LitTable return pointers into it, which hold until FreePalettes runs.
 */
#include "media/MpcList.h"

#include <algorithm>
#include <new>

#include "engine/DxDraw.h"
#include "engine/RunCache.h"

bool TMpcList::BuildPalettes() {
  FreePalettes();
  // The block starts zeroed, so entries beyond the file's colours stay 0 in every palette. Running
  // out of memory returns false instead of throwing.
  palettes_.reset(new (std::nothrow) std::uint16_t[kBrightness * kPaletteEntries]());
  if (!palettes_) return false;
  const auto& source = File().SourcePalette();
  const std::int32_t colours = File().Header().UsedColours();
  for (std::uint32_t b = 0; b < kBrightness; ++b) {
    std::uint16_t* palette = palettes_.get() + b * kPaletteEntries;
    for (std::int32_t i = 0; i < colours; ++i) {
      const std::uint32_t e = source[static_cast<std::size_t>(i)];
      // A channel of 200 in palette 15 becomes 200 x 16 / 32 = 100. Palette 0 is not black but
      // 1/32 of the colour.
      const auto scale = [b](std::uint32_t channel) { return static_cast<int>(channel * (b + 1) / 32); };
      palette[i] = DDRGB16(scale(MpcFile::Red(e)), scale(MpcFile::Green(e)), scale(MpcFile::Blue(e)));
    }
  }
  return true;
}

void TMpcList::FreePalettes() {
  // The runs converted with these palettes go with them (a new block may
  // come at the same address).
  if (palettes_) BlitPalettesChanged(palettes_.get(), kBrightness);
  palettes_.reset();
  // These entries point into the block just freed.
  lit_.fill(nullptr);
}

const std::uint16_t* TMpcList::Palette(std::uint32_t brightness) const {
  if (!palettes_) return nullptr;
  return palettes_.get() + std::min<std::uint32_t>(brightness, kBrightness - 1) * kPaletteEntries;
}

const std::uint16_t* const* TMpcList::LitTable(std::uint32_t level) {
  if (!palettes_) return nullptr;
  const std::uint32_t l = std::min<std::uint32_t>(level, kBrightness - 1);
  const std::uint32_t step = l / 10;
  // Level 31 has step 3 and gives palettes 31, 28, down to 1, then 0; a level below 10 has step 0,
  // so all twelve are the same. The comparison keeps the unsigned subtraction from wrapping. The
  // table is shared by the set, so the next call overwrites it.
  for (std::uint32_t k = 0; k < kLitPalettes; ++k) lit_[k] = Palette(k * step < l ? l - k * step : 0);
  return lit_.data();
}
