/*
 * Reads bitmap files whole into memory and decodes uncompressed 24-bit BMPs from them. Open
 * fetches the bytes through ReadBitmapFile, passes them to Parse, which checks the headers and
 * copies out the pixel bytes, and then logs a refusal or a shortfall. A picture keeps the size its
 * head claims even when fewer bytes are there; held_ records where the stored bytes stop, and
 * GetPixel tests against it.
 */
#include "engine/WvBmp24.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/FileRefusal.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"
#include "engine/WvTypes.h"

PackedRead ReadBitmapFile(std::string_view name, std::unique_ptr<std::uint8_t[]>& out, std::size_t& size,
                          const char** why) {
  out.reset();
  size = 0;
  // Without a `why` from the caller the reference binds to a local, so the paths below set a
  // reason without testing for null.
  const char* unused = nullptr;
  const char*& reason = why ? *why : unused;
  reason = nullptr;
  TPackFile file;
  if (!file.Open(name)) {
    reason = DiskRefusal(name);
    return PackedRead::CannotOpen;
  }
  const std::int64_t length = file.Size();
  if (length < 0 || static_cast<std::uint64_t>(length) > kMaxBitmapFileSize) {
    reason = "larger than a bitmap file may be (64 MB)";
    return PackedRead::Refused;
  }
  // The limit above keeps the length within 32 bits for Read. An empty file gets through with size
  // 0 and is left for Parse to refuse.
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length) + 1]);
  if (!data) {
    reason = "cannot be held in memory";
    return PackedRead::Refused;
  }
  const auto count = static_cast<std::uint32_t>(length);
  if (file.Read(data.get(), count) != count) {
    reason = "cannot be read whole";
    return PackedRead::Refused;
  }
  // Handed over only after a complete read: on every other path `out` stays null and `size` 0.
  out = std::move(data);
  size = static_cast<std::size_t>(length);
  return PackedRead::Ok;
}

std::string BitmapShortfall(std::uint64_t held, std::uint64_t claimed) {
  if (held >= claimed) return {};
  return "cut short: " + std::to_string(held) + " of the " + std::to_string(claimed) +
         " pixel bytes its head claims, the rest drawn black";
}

int WvBmp24::Open(std::string_view name) {
  Free();
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
  const char* why = nullptr;
  const PackedRead read = ReadBitmapFile(name, data, size, &why);
  if (read == PackedRead::CannotOpen) {
    const std::string n(name);
    if (!why) DebugLog("WvBmp24::Open(\"%s\") Failed", n.c_str());
    else if (FirstRefusal(name, why)) DebugLog("WvBmp24::Open(\"%s\") Failed: %s", n.c_str(), why);
    return 0;
  }
  // Parse runs only after a good read and sets refusal_ itself; a failed read has its reason
  // copied here.
  if (read != PackedRead::Ok || !Parse(data.get(), size)) {
    if (read != PackedRead::Ok) refusal_ = why;
    LogRefusedFile(name, refusal_ ? refusal_ : "unreadable");
    return 0;
  }
  const std::uint64_t claimed = static_cast<std::uint64_t>(stride_) * static_cast<std::uint64_t>(height_);
  const std::string shortfall = BitmapShortfall(held_, claimed);
  if (!shortfall.empty()) LogDamagedFile(name, shortfall);
  return 1;
}

int WvBmp24::Refuse(const char* why) {
  refusal_ = why;
  return 0;
}

// The size fields are set only after the last check, so a refused file leaves an empty picture
// with just refusal_ filled in.
int WvBmp24::Parse(const std::uint8_t* data, std::size_t size) {
  Free();
  constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
  if (!data || size == 0) return Refuse("empty");
  if (size < kFileHeader + kInfoHeader) return Refuse("cut short inside its head");
  if (LoadLe16(data) != 0x4D42) return Refuse("not a BMP (no \"BM\" at its start)");
  const std::uint32_t offset = LoadLe32(data + 10);
  const std::uint8_t* info = data + kFileHeader;
  const auto width = static_cast<std::int32_t>(LoadLe32(info + 4));
  const auto height = static_cast<std::int32_t>(LoadLe32(info + 8));
  if (LoadLe32(info + 16) != 0) return Refuse("compressed, not a plain 24-bit BMP");
  if (LoadLe16(info + 14) != 24) return Refuse("not 24 bits per pixel");
  // Bottom-up files only: a negative height is a top-down picture.
  if (height < 0) return Refuse("top-down (a negative height)");
  if (width <= 0 || height == 0) return Refuse("a width or height of 0 or less");
  // Rounds three bytes a pixel up to a multiple of 4: width 5 gives (15 + 3) & ~3 = 16. Worked in
  // 64 bits because width * 3 can pass the 32-bit range.
  const std::int64_t stride = (std::int64_t{width} * 3 + 3) & ~std::int64_t{3};
  if (stride > INT32_MAX) return Refuse("larger than a bitmap file may be");
  // Both below 2^31: the product fits.
  const std::int64_t bytes = stride * height;
  // A file that ends inside (or before) its pixels is read as far as it
  // goes, the rest reading 0: only what the file holds is kept. The picture
  // may not claim more than a file may hold.
  if (static_cast<std::uint64_t>(bytes) > kMaxBitmapFileSize) return Refuse("larger than a bitmap file may be");
  // The offset comes from the file, so it is compared first: past the end, size - offset would
  // wrap to a huge count. With 1200 bytes claimed, offset 54 and size 1000, 946 are held.
  const std::size_t held = offset < size ? std::min<std::size_t>(static_cast<std::size_t>(bytes), size - offset) : 0;
  if (held > 0) {
    pixels_.reset(new (std::nothrow) std::uint8_t[held]);
    if (!pixels_) return Refuse("cannot be held in memory");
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
  refusal_ = nullptr;
  held_ = 0;
  width_ = height_ = stride_ = 0;
}

// Outside the picture the three references are left untouched, so callers set them beforehand.
void WvBmp24::GetPixel(int x, int y, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const {
  if (width_ <= 0 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Row 0 is the last one stored. With height 3 and stride 16, pixel (2, 0) starts at 2 * 16 + 6 =
  // 38.
  const std::size_t at = static_cast<std::size_t>(height_ - 1 - y) * stride_ + std::size_t{3} * x;
  // Tested byte by byte because a file can end within a pixel: if held_ is 39, the blue at 38 is
  // read while green and red give 0.
  const auto byte = [&](std::size_t i) { return at + i < held_ ? pixels_[at + i] : std::uint8_t{0}; };
  blue = byte(0);
  green = byte(1);
  red = byte(2);
}
