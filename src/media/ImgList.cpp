/*
 * Builds the single 16-bit palette of an image set from the file's colours, scaled by a tint and a
 * level. Loading runs BuildPalettes, which applies the neutral tint; later SetColor calls start
 * again from the source colours, so tints do not add up.
 */
#include "media/ImgList.h"

#include <algorithm>

#include "engine/DxDraw.h"
#include "engine/RunCache.h"

bool TImgList::BuildPalettes() {
  // Set before the call, as SetColor returns at once while it is false.
  hasColours_ = true;
  SetColor(256, 256, 256, 32);
  return true;
}

void TImgList::SetColor(int r, int g, int b, int level) {
  if (!hasColours_) return;
  const std::uint32_t rs = static_cast<std::uint32_t>(std::clamp(r, 0, 256));
  const std::uint32_t gs = static_cast<std::uint32_t>(std::clamp(g, 0, 256));
  const std::uint32_t bs = static_cast<std::uint32_t>(std::clamp(b, 0, 256));
  const std::uint32_t ls = static_cast<std::uint32_t>(std::clamp(level, 0, 32));
  const auto& source = File().SourcePalette();
  const std::int32_t colours = File().Header().UsedColours();
  // The palette keeps its address when its colours change, so the blitter has to be told that what
  // it converted from it is stale.
  BlitPaletteChanged(palette_.data());
  palette_.fill(0);
  for (std::int32_t i = 0; i < colours; ++i) {
    const std::uint32_t e = source[static_cast<std::size_t>(i)];
    const auto scale = [ls](std::uint32_t channel, std::uint32_t by) {
      // A channel of 200 at 128 and level 32 gives 200 x 128 x 32 / 256 / 32 = 100. Multiplying
      // first keeps the precision, and the largest product, 255 x 256 x 32, fits 32 bits.
      return static_cast<int>(channel * by * ls / 256 / 32);
    };
    palette_[static_cast<std::size_t>(i)] =
        DDRGB16(scale(MpcFile::Red(e), rs), scale(MpcFile::Green(e), gs), scale(MpcFile::Blue(e), bs));
  }
}

void TImgList::FreePalettes() {
  hasColours_ = false;
  BlitPaletteChanged(palette_.data());
}
