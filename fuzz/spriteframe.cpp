// The frame and glyph checks, and every blitter drawing what passed them at
// positions around a small clip rectangle: nothing may read past the data or
// write past the back buffer.
//
// Input: byte 0 picks the format (bit 0..1: colour, shadow, glyph) and the
// alpha level (bits 2..7), bytes 1 and 2 the position, bytes 3 and 4 a glyph's
// width and height; the rest is the frame or glyph.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Blit.h"
#include "engine/DxDraw.h"
#include "engine/SpriteFrame.h"
#include "platform/Platform.h"

namespace {

constexpr int kW = 96, kH = 64;

struct Display {
  std::vector<std::uint16_t> palette = std::vector<std::uint16_t>(256, 0x1234);
  std::vector<std::uint32_t> source = std::vector<std::uint32_t>(256, 0x80000000u);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kW * kH);
  const std::uint16_t* table[12];
  Display() {
    plat::CreateMainWindow("fuzz", kW, kH);
    DDSetDisplayConfig(kDDModeFullScreen, kW, kH);
    DDInit(plat::kFormWindow);
    DDLockBackBuf();
    for (auto& t : table) t = palette.data();
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<std::uint8_t>(i * 7);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Display display;
  if (size < 5) return 0;
  const int kind = data[0] & 3;
  DDSetAlphaLevel(data[0] >> 2);
  const int x = static_cast<std::int8_t>(data[1]) * 2, y = static_cast<std::int8_t>(data[2]) * 2;
  const std::uint8_t* body = data + 5;
  const std::size_t bodySize = size - 5;
  // A clip rectangle inside the screen, and the whole screen.
  for (const WvRect& clip : {WvRect{10, 7, 50, 40}, WvRect{0, 0, kW, kH}}) {
    DDSetClipRect(clip);
    if (kind == 2) {
      const int w = data[3] & 0x7F, h = data[4] & 0x7F;
      if (GlyphDataSize(body, bodySize, w, h) >= 0) BlitGlyphAA(x, y, w, h, body, 0xFFFF);
      continue;
    }
    SpriteFrame frame;
    if (!frame.Load(body, bodySize, kind == 1 ? FrameKind::Shadow : FrameKind::Colour)) continue;
    BlitSprite(x, y, &frame, display.palette.data());
    BlitSpriteAlpha(x, y, &frame, display.palette.data());
    BlitSpritePixelAlpha(x, y, &frame, display.palette.data(), display.source.data());
    BlitSpriteLit(x, y, &frame, display.mask.data(), display.table);
    BlitShadowSolid(x, y, &frame);
    BlitShadowDark(x, y, &frame);
    DrawSpriteOutline(x, y, &frame);
  }
  return 0;
}
