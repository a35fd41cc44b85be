// A 16-bit picture in the back buffer's pixel format, drawn opaque or faded
// towards black. Its pixels come from a "BM16" file or from a 24-bit BMP.
//
// "BM16" (little-endian): "BM16", i32 width, i32 height, u32 pixel format
// (0xFFFF 5-6-5, 0x7FFF 5-5-5), then width x height 16-bit pixels, top row
// first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class WvBmp16 {
 public:
  static constexpr std::size_t kHeadSize = 16;

  constexpr WvBmp16() = default;

  // Reads a "BM16" file through the resource pack and converts it to the
  // back buffer's format; 1 or 0. A file whose sizes do not fit in it is
  // refused. A file that ends inside its pixels keeps its size: the pixels
  // it lacks are 0 (drawn black), and only those it holds take memory.
  // A missing file says nothing; one refused or cut short is named in the
  // debug log once (engine/FileRefusal.h).
  int Load(std::string_view name);
  // The same over a whole file in memory, without a line.
  int Parse(const std::uint8_t* data, std::size_t size);
  // Why the last Parse or Load refused its file (null when it did not).
  const char* Refusal() const { return refusal_; }
  // Reads a 24-bit BMP and converts every pixel with DDRGB16; 1 when the
  // BMP was read and its pixels allocated. As with Load, only the pixels the
  // file holds take memory.
  int LoadBmp(std::string_view name);
  // width x height pixels, all 0; 1 or 0 (logged).
  int New(int width, int height);
  void Free();

  // Sets one pixel; nothing outside the bitmap or past the pixels a short
  // file held.
  void PutPixel(int x, int y, std::uint16_t pixel);
  // The pixel at (x, y); 0 outside the bitmap and past what its file held.
  std::uint16_t GetPixel(int x, int y) const;
  // 0..32; other values are ignored.
  void SetAlpha(int alpha);
  int GetAlpha() const { return alpha_; }
  // At alpha 32 a plain copy, else faded by alpha/32; clipped. The faded
  // pixels are worked out once per level and kept, so a picture that stays
  // at one level below 32 costs a plain copy a frame.
  void Draw(int x, int y) const;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The pixels held, row after row from the top: HeldCount() of them from
  // pixel HeldBegin() (y x width + x) on; the whole picture unless its file
  // ended inside its pixels. Null when none is held.
  const std::uint16_t* Pixels() const { return pixels_.get(); }
  std::size_t HeldBegin() const { return heldBegin_; }
  std::size_t HeldCount() const { return heldCount_; }

 private:
  std::size_t Area() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }
  // A picture of width x height whose pixels [begin, begin + count) are
  // held, all 0 for now; false when they cannot be allocated.
  bool Hold(int width, int height, std::size_t begin, std::size_t count);
  void DropFaded() const;
  int Refuse(const char* why);

  std::uint8_t head_[kHeadSize] = {};
  std::unique_ptr<std::uint16_t[]> pixels_;
  std::size_t heldBegin_ = 0;
  std::size_t heldCount_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t alpha_ = 32;
  const char* refusal_ = nullptr;
  // The pixels faded to fadedAlpha_ in the blend mask fadedMask_ (0: none).
  mutable std::unique_ptr<std::uint16_t[]> faded_;
  mutable std::int32_t fadedAlpha_ = -1;
  mutable std::uint32_t fadedMask_ = 0;
};
