#include "engine/WvBmp16.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/Blit.h"
#include "engine/DxDraw.h"
#include "engine/WvBmp24.h"
#include "engine/WvDebug.h"
#include "engine/WvTypes.h"

namespace {

std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadLe32(p)); }

}  // namespace

int WvBmp16::Load(std::string_view name) {
  Free();
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
  if (ReadBitmapFile(name, data, size) != PackedRead::Ok) return 0;
  return Parse(data.get(), size);
}

int WvBmp16::Parse(const std::uint8_t* data, std::size_t size) {
  Free();
  if (!data || size < kHeadSize) return 0;
  std::memcpy(head_, data, kHeadSize);
  if (std::memcmp(head_, "BM16", 4) != 0) return 0;
  const std::int32_t width = I32(head_ + 4), height = I32(head_ + 8);
  const auto format = static_cast<std::uint32_t>(I32(head_ + 12));
  if (width <= 0 || height <= 0) return 0;
  const std::uint64_t bytes = std::uint64_t{2} * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  // A file that ends inside its pixels is read as far as it goes, the rest
  // left 0; the picture may not claim more than a file may hold.
  if (bytes > kMaxBitmapFileSize) return 0;
  std::unique_ptr<std::uint16_t[]> pixels(new (std::nothrow) std::uint16_t[bytes / 2]());
  if (!pixels) return 0;
  std::memcpy(pixels.get(), data + kHeadSize, std::min<std::size_t>(static_cast<std::size_t>(bytes), size - kHeadSize));
  pixels_ = std::move(pixels);
  DropFaded();
  width_ = width;
  height_ = height;
  if (format != DDGetRGBMask()) {
    if (format & 0x8000) BlitConvert565To555(width_, height_, pixels_.get());
    else BlitConvert555To565(width_, height_, pixels_.get());
  }
  return 1;
}

int WvBmp16::LoadBmp(std::string_view name) {
  Free();
  WvBmp24 bmp;
  if (!bmp.Open(name)) return 0;
  if (!New(bmp.Width(), bmp.Height())) return 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      std::uint8_t r = 0, g = 0, b = 0;
      bmp.GetPixel(x, y, r, g, b);
      PutPixel(x, y, DDRGB16(r, g, b));
    }
  }
  return 1;
}

int WvBmp16::New(int width, int height) {
  Free();
  if (width > 0 && height > 0) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels_.reset(new (std::nothrow) std::uint16_t[n]());
  }
  DropFaded();
  if (!pixels_) {
    DebugLog("WvBmp16::New(%d,%d) Failed", width, height);
    return 0;
  }
  width_ = width;
  height_ = height;
  return 1;
}

void WvBmp16::Free() {
  pixels_.reset();
  DropFaded();
  width_ = height_ = 0;
}

void WvBmp16::PutPixel(int x, int y, std::uint16_t pixel) {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = pixel;
  DropFaded();
}

void WvBmp16::DropFaded() const {
  faded_.reset();
  fadedAlpha_ = -1;
  fadedMask_ = 0;
}

void WvBmp16::SetAlpha(int alpha) {
  if (alpha >= 0 && alpha <= 32) alpha_ = alpha;
}

void WvBmp16::Draw(int x, int y) const {
  if (!pixels_) return;
  if (alpha_ == 32) {
    BlitBitmap(x, y, width_, height_, pixels_.get());
    return;
  }
  const DDSurface s = DDGetDrawSurface();
  if (!s.pixels) return;
  if (!faded_ || fadedAlpha_ != alpha_ || fadedMask_ != s.blendMask) {
    const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (!faded_) faded_.reset(new (std::nothrow) std::uint16_t[n]);
    if (!faded_) {
      // No room for the faded copy: fade while drawing.
      BlitBitmapFade(x, y, width_, height_, pixels_.get(), alpha_);
      return;
    }
    const auto a = static_cast<std::uint32_t>(alpha_);
    const std::uint32_t mask = s.blendMask;
    for (std::size_t i = 0; i < n; ++i) faded_[i] = FoldPixel((SpreadPixel(pixels_[i], mask) * a) >> 5, mask);
    fadedAlpha_ = alpha_;
    fadedMask_ = mask;
  }
  BlitBitmap(x, y, width_, height_, faded_.get());
}
