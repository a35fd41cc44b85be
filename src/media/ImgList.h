// One file of the image library: a sprite file with one 16-bit palette in
// the back buffer's format, shared by every user of its slot.
#pragma once

#include <array>
#include <cstdint>

#include "media/MpcSet.h"

class TImgList : public TMpcSet {
 public:
  TImgList() = default;

  // Rebuilds the palette scaled by r/256, g/256, b/256 and level/32 (r, g
  // and b are kept to 0..256, level to 0..32); nothing for a set without
  // data. Every user of the slot sees the change.
  void SetColor(int r, int g, int b, int level);
  const std::uint16_t* Palette() const { return palette_.data(); }

 protected:
  const char* Kind() const override { return "ImgList"; }
  bool BuildPalettes() override;
  void FreePalettes() override;

 private:
  std::array<std::uint16_t, kPaletteEntries> palette_{};
  bool hasColours_ = false;
};
