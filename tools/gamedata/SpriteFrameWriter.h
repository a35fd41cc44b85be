// Writers of the run-length frame and glyph formats (engine/SpriteFrame.h),
// from pixel grids stored row after row, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

// Palette indexes 0..255, -1 for a transparent pixel. Runs are at most 127
// pixels long. With emptyRuns, every row starts with an empty transparent
// and an empty opaque run (0x80, 0x00) and each run is followed by both: the
// format allows them, and readers and blitters must skip them.
std::string EncodeSpriteFrame(int width, int height, const std::vector<int>& indexes, int xOffset = 0,
                              int yOffset = 0, bool emptyRuns = false);
// true for a shadow pixel; opaque runs carry no bytes.
std::string EncodeShadowFrame(int width, int height, const std::vector<bool>& shadow, int xOffset = 0,
                              int yOffset = 0, bool emptyRuns = false);
// Coverage levels 0..7; runs are at most 31 pixels long.
std::string EncodeGlyph(int width, int height, const std::vector<int>& coverage);

// Appends a little-endian 32-bit value.
void PutU32(std::string& out, std::uint32_t v);
void PutU16(std::string& out, std::uint16_t v);

}  // namespace gamedata
