// The reader of uncompressed 24-bit Windows BMP files (bottom-up rows of
// blue, green, red, each row padded to 4 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class WvBmp24 {
 public:
  WvBmp24() = default;

  // Reads the file through the resource pack; 1 or 0. A file that cannot be
  // opened is logged; one that is not a 24-bit uncompressed bottom-up BMP,
  // or whose sizes do not fit in it, is refused without a line.
  int Open(std::string_view name);
  // The same checks over a whole file in memory.
  int Parse(const std::uint8_t* data, std::size_t size);
  void Free();

  // The pixel at column x, row y counted from the top; nothing outside.
  // A byte past the end of the file reads as 0.
  void GetPixel(int x, int y, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t Stride() const { return stride_; }
  // The pixel bytes the file holds, from the bottom row up: all of them
  // unless the file ends inside its pixels. Only these are kept in memory.
  std::size_t HeldBytes() const { return held_; }

 private:
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::size_t held_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t stride_ = 0;
};

// Bitmap files are read whole; no picture of this game comes near this
// size, which keeps a damaged file from making us read gigabytes.
inline constexpr std::size_t kMaxBitmapFileSize = 64u << 20;

enum class PackedRead { Ok, CannotOpen, Refused };
// Reads a whole bitmap file through the resource pack into `out`; Refused
// for a file larger than kMaxBitmapFileSize or one that cannot be read.
PackedRead ReadBitmapFile(std::string_view name, std::unique_ptr<std::uint8_t[]>& out, std::size_t& size);
