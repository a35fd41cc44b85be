// The reader of uncompressed 24-bit Windows BMP files (bottom-up rows of
// blue, green, red, each row padded to 4 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class WvBmp24 {
 public:
  WvBmp24() = default;

  // Reads the file through the resource pack; 1 or 0. A file that cannot be
  // opened is logged ("WvBmp24::Open(...) Failed", with why when something
  // is there by that name); one that is not a 24-bit uncompressed bottom-up
  // BMP, or whose sizes do not fit in it, is refused, and one that ends
  // inside its pixels is read as far as it goes: both are named in the
  // debug log once (engine/FileRefusal.h).
  int Open(std::string_view name);
  // The same checks over a whole file in memory, without a line.
  int Parse(const std::uint8_t* data, std::size_t size);
  // Why the last Parse or Open refused its file (null when it did not).
  const char* Refusal() const { return refusal_; }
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
  int Refuse(const char* why);

  std::unique_ptr<std::uint8_t[]> pixels_;
  const char* refusal_ = nullptr;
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
// for a file larger than kMaxBitmapFileSize or one that cannot be read,
// with why in *why (and for a name that cannot be opened but is there all
// the same, what is there).
PackedRead ReadBitmapFile(std::string_view name, std::unique_ptr<std::uint8_t[]>& out, std::size_t& size,
                          const char** why = nullptr);
// The line for a bitmap file that holds fewer pixel bytes than its head
// claims ("cut short: ..."), or empty when it holds them all.
std::string BitmapShortfall(std::uint64_t held, std::uint64_t claimed);
