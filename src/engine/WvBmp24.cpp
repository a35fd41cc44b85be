#include "engine/WvBmp24.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/PackFile.h"
#include "engine/WvDebug.h"
#include "engine/WvTypes.h"

PackedRead ReadBitmapFile(std::string_view name, std::unique_ptr<std::uint8_t[]>& out, std::size_t& size) {
  out.reset();
  size = 0;
  TPackFile file;
  if (!file.Open(name)) return PackedRead::CannotOpen;
  const std::int64_t length = file.Size();
  if (length < 0 || static_cast<std::uint64_t>(length) > kMaxBitmapFileSize) return PackedRead::Refused;
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length) + 1]);
  if (!data) return PackedRead::Refused;
  const auto count = static_cast<std::uint32_t>(length);
  if (file.Read(data.get(), count) != count) return PackedRead::Refused;
  out = std::move(data);
  size = static_cast<std::size_t>(length);
  return PackedRead::Ok;
}

int WvBmp24::Open(std::string_view name) {
  Free();
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
  const PackedRead read = ReadBitmapFile(name, data, size);
  if (read == PackedRead::CannotOpen) {
    DebugLog("WvBmp24::Open(\"%s\") Failed", std::string(name).c_str());
    return 0;
  }
  if (read != PackedRead::Ok) return 0;
  return Parse(data.get(), size);
}

int WvBmp24::Parse(const std::uint8_t* data, std::size_t size) {
  Free();
  constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
  if (!data || size < kFileHeader + kInfoHeader) return 0;
  if (LoadLe16(data) != 0x4D42) return 0;
  const std::uint32_t offset = LoadLe32(data + 10);
  const std::uint8_t* info = data + kFileHeader;
  const auto width = static_cast<std::int32_t>(LoadLe32(info + 4));
  const auto height = static_cast<std::int32_t>(LoadLe32(info + 8));
  if (LoadLe32(info + 16) != 0 || LoadLe16(info + 14) != 24) return 0;
  // Bottom-up files only: a negative height is a top-down picture.
  if (width <= 0 || height <= 0) return 0;
  const std::int64_t stride = (std::int64_t{width} * 3 + 3) & ~std::int64_t{3};
  if (stride > INT32_MAX) return 0;
  // Both below 2^31: the product fits.
  const std::int64_t bytes = stride * height;
  // A file that ends inside (or before) its pixels is read as far as it
  // goes, the rest reading 0: only what the file holds is kept. The picture
  // may not claim more than a file may hold.
  if (static_cast<std::uint64_t>(bytes) > kMaxBitmapFileSize) return 0;
  const std::size_t held = offset < size ? std::min<std::size_t>(static_cast<std::size_t>(bytes), size - offset) : 0;
  if (held > 0) {
    pixels_.reset(new (std::nothrow) std::uint8_t[held]);
    if (!pixels_) return 0;
    std::memcpy(pixels_.get(), data + offset, held);
  }
  held_ = held;
  width_ = width;
  height_ = height;
  stride_ = static_cast<std::int32_t>(stride);
  return 1;
}

void WvBmp24::Free() {
  pixels_.reset();
  held_ = 0;
  width_ = height_ = stride_ = 0;
}

void WvBmp24::GetPixel(int x, int y, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const {
  if (width_ <= 0 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t at = static_cast<std::size_t>(height_ - 1 - y) * stride_ + std::size_t{3} * x;
  const auto byte = [&](std::size_t i) { return at + i < held_ ? pixels_[at + i] : std::uint8_t{0}; };
  blue = byte(0);
  green = byte(1);
  red = byte(2);
}
