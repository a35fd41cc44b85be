// Writers of the two bitmap formats the program reads: uncompressed 24-bit
// Windows BMP and "BM16".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// Pixels top row first; stored bottom-up with rows padded to 4 bytes.
std::string EncodeBmp24(int width, int height, const std::vector<Rgb>& pixels);
// Pixels top row first, in the format named by `format` (0xFFFF 5-6-5,
// 0x7FFF 5-5-5).
std::string EncodeBm16(int width, int height, std::uint32_t format, const std::vector<std::uint16_t>& pixels);

}  // namespace gamedata
