// Both bitmap readers over whole files in memory, then the pixels they hold
// read and written and the picture drawn at positions around the screen's
// edges.
#include <cstddef>
#include <cstdint>

#include "engine/DxDraw.h"
#include "engine/WvBmp16.h"
#include "engine/WvBmp24.h"
#include "platform/Platform.h"

namespace {

struct Display {
  Display() {
    plat::CreateMainWindow("fuzz", 64, 48);
    DDSetDisplayConfig(kDDModeFullScreen, 64, 48);
    DDInit(plat::kFormWindow);
    DDSetClipRect(WvRect{0, 0, 64, 48});
    DDLockBackBuf();
  }
};

}  // namespace

// Touches only what the file holds, and the pixels around it: a few bytes
// may claim a picture of millions of pixels, which read 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Display display;
  WvBmp24 bmp;
  if (bmp.Parse(data, size)) {
    unsigned sum = 0;
    const auto read = [&](int x, int y) {
      std::uint8_t r = 0, g = 0, b = 0;
      bmp.GetPixel(x, y, r, g, b);
      sum += r + g + b;
    };
    // The held bytes are the bottom rows, stored bottom-up.
    const std::size_t stride = static_cast<std::size_t>(bmp.Stride());
    for (std::size_t i = 0; i < bmp.HeldBytes() + 3; i += 3) {
      const std::size_t row = i / stride, column = (i % stride) / 3;
      read(static_cast<int>(column), bmp.Height() - 1 - static_cast<int>(row));
    }
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{bmp.Width(), 0}, std::pair{0, bmp.Height()},
                        std::pair{bmp.Width() - 1, 0}, std::pair{bmp.Width() - 1, bmp.Height() - 1}}) {
      read(x, y);
    }
    // Keeps the reads from being optimised away.
    asm volatile("" : : "r"(sum));
  }
  WvBmp16 b16;
  if (b16.Parse(data, size)) {
    const auto w = static_cast<std::size_t>(b16.Width());
    // Around the held pixels: the one before them, the first, the last and
    // the one past them.
    const std::size_t begin = b16.HeldBegin(), end = begin + b16.HeldCount();
    for (std::size_t at : {begin - 1, begin, end - 1, end}) {
      const int x = static_cast<int>(at % w), y = static_cast<int>(at / w);
      b16.PutPixel(x, y, static_cast<std::uint16_t>(b16.GetPixel(x, y) + 1));
    }
    for (int alpha : {32, 16}) {
      b16.SetAlpha(alpha);
      for (auto [x, y] : {std::pair{0, 0}, std::pair{-5, -3}, std::pair{60, 44}, std::pair{-100000, 10}}) b16.Draw(x, y);
    }
  }
  return 0;
}
