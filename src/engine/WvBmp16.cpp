#include "engine/WvBmp16.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/Blit.h"
#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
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
  const char* why = nullptr;
  const PackedRead read = ReadBitmapFile(name, data, size, &why);
  if (read != PackedRead::Ok) {
    // Nothing by that name is no refusal.
    if (why) LogRefusedFile(name, why);
    return 0;
  }
  if (!Parse(data.get(), size)) {
    LogRefusedFile(name, refusal_);
    return 0;
  }
  const std::uint64_t claimed = 2 * std::uint64_t{Area()};
  const std::string shortfall = BitmapShortfall(std::min<std::uint64_t>(claimed, size - kHeadSize), claimed);
  if (!shortfall.empty()) LogDamagedFile(name, shortfall);
  return 1;
}

int WvBmp16::Refuse(const char* why) {
  refusal_ = why;
  return 0;
}

int WvBmp16::Parse(const std::uint8_t* data, std::size_t size) {
  Free();
  if (!data || size == 0) return Refuse("empty");
  if (size < kHeadSize) return Refuse("cut short inside its head");
  std::memcpy(head_, data, kHeadSize);
  if (std::memcmp(head_, "BM16", 4) != 0) return Refuse("not a BM16 file (no \"BM16\" at its start)");
  const std::int32_t width = I32(head_ + 4), height = I32(head_ + 8);
  const auto format = static_cast<std::uint32_t>(I32(head_ + 12));
  if (width <= 0 || height <= 0) return Refuse("a width or height of 0 or less");
  const std::uint64_t bytes = std::uint64_t{2} * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  // The picture may not claim more than a file may hold. A file that ends
  // inside its pixels is read as far as it goes: the rest reads 0, and only
  // what the file holds is kept.
  if (bytes > kMaxBitmapFileSize) return Refuse("larger than a bitmap file may be");
  const std::size_t held = std::min<std::size_t>(static_cast<std::size_t>(bytes), size - kHeadSize);
  if (!Hold(width, height, 0, (held + 1) / 2)) return Refuse("cannot be held in memory");
  if (held > 0) std::memcpy(pixels_.get(), data + kHeadSize, held);
  if (format != DDGetRGBMask() && heldCount_ > 0) {
    const int n = static_cast<int>(heldCount_);
    if (format & 0x8000) BlitConvert565To555(n, 1, pixels_.get());
    else BlitConvert555To565(n, 1, pixels_.get());
  }
  return 1;
}

int WvBmp16::LoadBmp(std::string_view name) {
  Free();
  WvBmp24 bmp;
  if (!bmp.Open(name)) return 0;
  const int width = bmp.Width(), height = bmp.Height();
  // The file's rows are the bottom ones (stored bottom-up): `full` whole
  // rows, and the first pixels of the row above them.
  const std::size_t stride = static_cast<std::size_t>(bmp.Stride());
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::size_t full = std::min(bmp.HeldBytes() / stride, h);
  const std::size_t partial = full < h ? std::min((bmp.HeldBytes() % stride + 2) / 3, w) : 0;
  std::size_t begin = (h - full) * w;
  std::size_t count = full * w;
  if (partial > 0) {
    // A row begun and ended in the file starts the held pixels at its own
    // start; on its own it is held only as far as it goes.
    begin -= w;
    count = full > 0 ? count + w : partial;
  }
  if (!Hold(width, height, begin, count)) {
    DebugLog("WvBmp16::New(%d,%d) Failed", width, height);
    return 0;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = begin + i;
    std::uint8_t r = 0, g = 0, b = 0;
    bmp.GetPixel(static_cast<int>(at % w), static_cast<int>(at / w), r, g, b);
    pixels_[i] = DDRGB16(r, g, b);
  }
  return 1;
}

bool WvBmp16::Hold(int width, int height, std::size_t begin, std::size_t count) {
  Free();
  if (width <= 0 || height <= 0) return false;
  if (count > 0) {
    pixels_.reset(new (std::nothrow) std::uint16_t[count]());
    if (!pixels_) return false;
  }
  width_ = width;
  height_ = height;
  heldBegin_ = begin;
  heldCount_ = count;
  return true;
}

int WvBmp16::New(int width, int height) {
  const bool made = width > 0 && height > 0 &&
                    Hold(width, height, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (!made) {
    Free();
    DebugLog("WvBmp16::New(%d,%d) Failed", width, height);
    return 0;
  }
  return 1;
}

void WvBmp16::Free() {
  pixels_.reset();
  refusal_ = nullptr;
  heldBegin_ = heldCount_ = 0;
  DropFaded();
  width_ = height_ = 0;
}

void WvBmp16::PutPixel(int x, int y, std::uint16_t pixel) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
  if (at < heldBegin_ || at - heldBegin_ >= heldCount_) return;
  pixels_[at - heldBegin_] = pixel;
  DropFaded();
}

std::uint16_t WvBmp16::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
  return at >= heldBegin_ && at - heldBegin_ < heldCount_ ? pixels_[at - heldBegin_] : 0;
}

void WvBmp16::DropFaded() const {
  faded_.reset();
  fadedAlpha_ = -1;
  fadedMask_ = 0;
}

void WvBmp16::SetAlpha(int alpha) {
  if (alpha >= 0 && alpha <= 32) alpha_ = alpha;
}

namespace {

void BlitAt(std::int64_t x, std::int64_t y, int width, int height, const std::uint16_t* pixels, int level) {
  // Off the 32-bit positions a picture is off every surface.
  if (x > INT32_MAX || y > INT32_MAX) return;
  if (level >= 32) BlitBitmap(static_cast<int>(x), static_cast<int>(y), width, height, pixels);
  else BlitBitmapFade(static_cast<int>(x), static_cast<int>(y), width, height, pixels, level);
}

}  // namespace

void WvBmp16::Draw(int x, int y) const {
  if (width_ <= 0 || height_ <= 0) return;
  const DDSurface s = DDGetDrawSurface();
  if (!s.pixels) return;
  const std::uint16_t* pixels = pixels_.get();
  int level = 32;
  if (alpha_ != 32 && pixels) {
    if (!faded_ || fadedAlpha_ != alpha_ || fadedMask_ != s.blendMask) {
      if (!faded_) faded_.reset(new (std::nothrow) std::uint16_t[heldCount_]);
      if (faded_) {
        const auto a = static_cast<std::uint32_t>(alpha_);
        const std::uint32_t mask = s.blendMask;
        for (std::size_t i = 0; i < heldCount_; ++i) {
          faded_[i] = FoldPixel((SpreadPixel(pixels_[i], mask) * a) >> 5, mask);
        }
        fadedAlpha_ = alpha_;
        fadedMask_ = mask;
      }
    }
    // No room for the faded copy: fade while drawing.
    if (faded_) pixels = faded_.get();
    else level = alpha_;
  }
  if (heldBegin_ == 0 && heldCount_ == Area()) {
    BlitAt(x, y, width_, height_, pixels, level);
    return;
  }
  // The pixels a short file lacked are black at every level; the held ones
  // go over them row by row.
  BlitFill(x, y, width_, height_, 0);
  const auto w = static_cast<std::size_t>(width_);
  for (std::size_t i = heldBegin_, end = heldBegin_ + heldCount_; i < end;) {
    const std::size_t column = i % w;
    const std::size_t n = std::min(w - column, end - i);
    BlitAt(std::int64_t{x} + static_cast<std::int64_t>(column), std::int64_t{y} + static_cast<std::int64_t>(i / w),
           static_cast<int>(n), 1, pixels + (i - heldBegin_), level);
    i += n;
  }
}
