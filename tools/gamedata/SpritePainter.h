// Sprite files from painted pictures: RGBA frames are reduced to one shared
// palette of at most 256 colours and encoded as an ".mpc" file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;  // a = 0: transparent, else opaque
};

struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // top row first
};

struct SpriteSet {
  std::vector<SpriteImage> frames;  // all of one size
  int directions = 1;
  int interval = 100;
  int bottomOffset = 0;
};

// The palette (median cut over the opaque pixels of every frame) and the
// file. Returns "" for an empty set or frames of different sizes.
std::string WriteSpriteFile(const SpriteSet& set);

}  // namespace gamedata
