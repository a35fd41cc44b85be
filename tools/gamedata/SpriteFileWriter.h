// Writers of the sprite (".mpc") and shadow (".shd") files, from frames
// made by SpriteFrameWriter.h. The head fields can be overwritten afterwards
// with SetU32 to make the damaged files of the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/BitmapWriter.h"

namespace gamedata {

struct MpcSpec {
  int width = 0;   // the set's picture size
  int height = 0;
  int directions = 1;
  int interval = 0;  // ms
  int bottom = 0;
  std::vector<Rgb> palette;         // the colour count is its size
  std::vector<std::string> frames;  // EncodeSpriteFrame results
};
std::string EncodeMpc(const MpcSpec& desc);

struct ShdSpec {
  int width = 0;
  int height = 0;
  int bottom = 0;
  std::vector<std::string> frames;  // EncodeShadowFrame results
};
std::string EncodeShd(const ShdSpec& desc);

// Head offsets of both formats.
namespace spritehead {
inline constexpr std::size_t kWidth = 68, kHeight = 72, kFrames = 76, kDirections = 80, kColours = 84,
                             kInterval = 88, kBottom = 92, kSize = 128;
}

// Overwrites the little-endian u32 at `offset`.
void SetU32(std::string& bytes, std::size_t offset, std::uint32_t value);

}  // namespace gamedata
