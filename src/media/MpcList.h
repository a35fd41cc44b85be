// One file of the sprite library: a sprite file with 32 brightness
// palettes (palette b holds every colour at (b + 1)/32) and the table of
// twelve palettes that a lit draw picks from per screen pixel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "media/MpcSet.h"

class TMpcList : public TMpcSet {
 public:
  static constexpr int kBrightness = 32;
  static constexpr int kLitPalettes = 12;

  TMpcList() = default;

  // Palette of brightness b (any value above 31, negative ones included,
  // counts as 31); null without data.
  const std::uint16_t* Palette(std::uint32_t brightness) const;
  // Rebuilds the lit table for a level (clamped to 31): with step s =
  // level / 10, entry k is palette level - k s while k s < level, else
  // palette 0. Null without data.
  const std::uint16_t* const* LitTable(std::uint32_t level);

 protected:
  const char* Kind() const override { return "MpcList"; }
  bool BuildPalettes() override;
  void FreePalettes() override;

 private:
  std::unique_ptr<std::uint16_t[]> palettes_;  // kBrightness x 256
  std::array<const std::uint16_t*, kLitPalettes> lit_{};
};
