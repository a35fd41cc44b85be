/*
 * Builds complete bitmap files in memory by appending header fields and then pixels to one string.
 * EncodeBmp24 indexes its array by width and height, so it needs at least width * height pixels,
 * while EncodeBm16 writes every pixel it is given.
 */
#include "gamedata/BitmapWriter.h"

#include "gamedata/SpriteFrameWriter.h"

namespace gamedata {

std::string EncodeBmp24(int width, int height, const std::vector<Rgb>& pixels) {
  // Rounds a row up to a multiple of 4: width 5 takes 15 bytes, and 18 & ~3 gives 16, so one zero
  // byte ends each row.
  const int stride = (width * 3 + 3) & ~3;
  const auto imageSize = static_cast<std::uint32_t>(stride * height);
  std::string out = "BM";
  PutU32(out, 54 + imageSize);
  PutU32(out, 0);
  PutU32(out, 54);
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(width));
  PutU32(out, static_cast<std::uint32_t>(height));
  PutU16(out, 1);
  PutU16(out, 24);
  PutU32(out, 0);
  PutU32(out, imageSize);
  PutU32(out, 2835);
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& p = pixels[static_cast<std::size_t>(y) * width + x];
      out.push_back(static_cast<char>(p.b));
      out.push_back(static_cast<char>(p.g));
      out.push_back(static_cast<char>(p.r));
    }
    out.append(static_cast<std::size_t>(stride - width * 3), '\0');
  }
  return out;
}

std::string EncodeBm16(int width, int height, std::uint32_t format, const std::vector<std::uint16_t>& pixels) {
  std::string out = "BM16";
  PutU32(out, static_cast<std::uint32_t>(width));
  PutU32(out, static_cast<std::uint32_t>(height));
  PutU32(out, format);
  for (std::uint16_t p : pixels) PutU16(out, p);
  return out;
}

}  // namespace gamedata
