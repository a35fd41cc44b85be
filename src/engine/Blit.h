// The software renderer: every sprite, shadow, picture, glyph and bitmap
// reaches the locked back buffer through these functions, clipped to the
// display's clip rectangle (engine/DxDraw.h). They keep no state; the back
// buffer, the clip rectangle, the blend mask, the alpha level and the
// outline colour are the display's. Callers lock the back buffer first;
// without a lock nothing is drawn.
//
// Positions are screen pixels and may lie anywhere: nothing is ever written
// outside the clip rectangle. Frames are checked views (SpriteFrame) made
// when their file was loaded; a null frame, a frame without rows, or a frame
// of the wrong kind (a colour blitter given a shadow frame or the other way
// round) draws nothing. A palette must hold an entry for every index the
// frame uses (SpriteFrame::MaxIndex); 256 entries always do.
//
// Blending works on spread pixels: s = ((p << 16) | p) & blend mask, so one
// 32-bit multiplication scales all three channels; each channel comes out
// as floor((src * a + dst * (32 - a)) / 32).
#pragma once

#include <cstdint>

#include "engine/SpriteFrame.h"

// palette[index] for every opaque pixel. The frame offsets are not added.
void BlitSprite(int x, int y, const SpriteFrame* frame, const std::uint16_t* palette);
// The palette colour blended over the destination at the display's alpha
// level (0..32). The frame offsets are added.
void BlitSpriteAlpha(int x, int y, const SpriteFrame* frame, const std::uint16_t* palette);
// As BlitSpriteAlpha with a level of (top byte of sourcePalette[index]) >> 3
// for each pixel.
void BlitSpritePixelAlpha(int x, int y, const SpriteFrame* frame, const std::uint16_t* palette,
                          const std::uint32_t* sourcePalette);
// m = mask[screen y * screen width + screen x] & 0x0F: 0 leaves the pixel,
// 1..12 draw palettes[m - 1][index]; 13..15 lie beyond the darkest level and
// draw as 12. The mask covers the screen; palettes holds 12 palettes. The
// frame offsets are not added.
void BlitSpriteLit(int x, int y, const SpriteFrame* frame, const std::uint8_t* mask,
                   const std::uint16_t* const* palettes);
// Shadow frames: black, or the destination darkened by the shadow level.
// The frame offsets are added.
void BlitShadowSolid(int x, int y, const SpriteFrame* frame);
void BlitShadowDark(int x, int y, const SpriteFrame* frame);
// Glyph data checked by GlyphDataSize: coverage c of 1..7 blends the colour
// at 4c/32, 0 leaves the destination.
void BlitGlyphAA(int x, int y, int width, int height, const std::uint8_t* glyph, std::uint16_t colour);
// width x height pixels stored row after row: copied, or scaled towards
// black by level/32 (0..32; more counts as 32).
void BlitBitmap(int x, int y, int width, int height, const std::uint16_t* pixels);
void BlitBitmapFade(int x, int y, int width, int height, const std::uint16_t* pixels, int level);
// width x height pixels of one colour, clipped.
void BlitFill(int x, int y, int width, int height, std::uint16_t colour);
// In place over width x height pixels; nothing for a null pointer or a size
// that is not positive.
void BlitConvert555To565(int width, int height, std::uint16_t* pixels);
void BlitConvert565To555(int width, int height, std::uint16_t* pixels);
// A one-pixel border in the outline colour around the opaque pixels of the
// frame, through DDPutPixel; the frame offsets are not added. Frames of more
// than 40000 pixels draw nothing.
void DrawSpriteOutline(int x, int y, const SpriteFrame* frame);

// The blend of one pixel over another at level a (0..32), and the spread
// forms, for the code that blends single pixels.
inline std::uint32_t SpreadPixel(std::uint32_t p, std::uint32_t blendMask) { return ((p << 16) | p) & blendMask; }
inline std::uint16_t FoldPixel(std::uint32_t v, std::uint32_t blendMask) {
  v &= blendMask;
  return static_cast<std::uint16_t>((v >> 16) | v);
}
inline std::uint16_t BlendPixel(std::uint16_t src, std::uint16_t dst, std::uint32_t a, std::uint32_t blendMask) {
  return FoldPixel((SpreadPixel(src, blendMask) * a + SpreadPixel(dst, blendMask) * (32 - a)) >> 5, blendMask);
}
