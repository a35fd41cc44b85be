// Both bitmap readers over whole files in memory, then the pixels read and
// the picture drawn at positions around the screen's edges.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Display display;
  WvBmp24 bmp;
  if (bmp.Parse(data, size)) {
    unsigned sum = 0;
    for (int y = -1; y <= bmp.Height(); ++y) {
      for (int x = -1; x <= bmp.Width(); ++x) {
        std::uint8_t r = 0, g = 0, b = 0;
        bmp.GetPixel(x, y, r, g, b);
        sum += r + g + b;
      }
    }
    // Keeps the reads from being optimised away.
    asm volatile("" : : "r"(sum));
  }
  WvBmp16 b16;
  if (b16.Parse(data, size)) {
    for (int alpha : {32, 16}) {
      b16.SetAlpha(alpha);
      for (auto [x, y] : {std::pair{0, 0}, std::pair{-5, -3}, std::pair{60, 44}, std::pair{-100000, 10}}) b16.Draw(x, y);
    }
  }
  return 0;
}
