#include "engine/Blit.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/DxDraw.h"
#include "engine/RunCache.h"

namespace {

// --- run formats ------------------------------------------------------------
// Decode returns the run length and sets level: 0 for a transparent run,
// otherwise the opaque run's level (1 for frames, the coverage for glyphs).

struct ColourRuns {
  static constexpr bool kIndexBytes = true;
  static int Decode(std::uint8_t b, unsigned& level) {
    level = b < 0x80 ? 1 : 0;
    return b & 0x7F;
  }
};

struct ShadowRuns {
  static constexpr bool kIndexBytes = false;
  static int Decode(std::uint8_t b, unsigned& level) { return ColourRuns::Decode(b, level); }
};

struct GlyphRuns {
  static constexpr bool kIndexBytes = false;
  static int Decode(std::uint8_t b, unsigned& level) {
    level = b >> 5;
    return b & 0x1F;
  }
};

// --- the run walker -----------------------------------------------------------
// One walker serves every run-length blitter (and the outline's decoding).
// It clips once per call: rows above the clip rectangle are consumed from
// the data, the visible column range [visL, visR) of the frame is fixed,
// and each opaque run hands the op only its part inside that range. The op
// is called as op(dst, src, n, screenX, screenY, level) with dst the first
// covered pixel and src the run's first index byte of that pixel.

template <class Runs>
const std::uint8_t* SkipRow(const std::uint8_t* p, int width) {
  int col = 0;
  while (col < width) {
    unsigned level;
    const int len = Runs::Decode(*p++, level);
    if (Runs::kIndexBytes && level) p += len;
    col += len;
  }
  return p;
}

template <class Runs, bool Clipped, class Pixel, class Op>
void WalkRows(Pixel* pixels, std::ptrdiff_t stride, std::int64_t x, std::int64_t top, std::int64_t bottom, int width,
              int visL, int visR, const std::uint8_t* p, Op& op) {
  for (std::int64_t sy = top; sy < bottom; ++sy) {
    Pixel* row = pixels + sy * stride;
    int col = 0;
    while (col < width) {
      unsigned level;
      const int len = Runs::Decode(*p++, level);
      if (level) {
        if constexpr (Clipped) {
          const int a = std::max(col, visL), e = std::min(col + len, visR);
          if (a < e) op(row + (x + a), p + (a - col), e - a, static_cast<int>(x + a), static_cast<int>(sy), level);
        } else {
          op(row + (x + col), p, len, static_cast<int>(x + col), static_cast<int>(sy), level);
        }
        if constexpr (Runs::kIndexBytes) p += len;
      }
      col += len;
    }
  }
}

template <class Runs, class Pixel, class Op>
void WalkRuns(Pixel* pixels, std::ptrdiff_t stride, const WvRect& clip, std::int64_t x, std::int64_t y, int width,
              int height, const std::uint8_t* p, Op op) {
  if (!pixels || !p || width <= 0 || height <= 0) return;
  const std::int64_t top = std::max<std::int64_t>(y, clip.top);
  const std::int64_t bottom = std::min<std::int64_t>(y + height, clip.bottom);
  if (bottom <= top) return;
  const std::int64_t visL = std::max<std::int64_t>(clip.left - x, 0);
  const std::int64_t visR = std::min<std::int64_t>(clip.right - x, width);
  if (visR <= visL) return;
  for (std::int64_t r = y; r < top; ++r) p = SkipRow<Runs>(p, width);
  if (visL == 0 && visR == width) {
    WalkRows<Runs, false>(pixels, stride, x, top, bottom, width, 0, width, p, op);
  } else {
    WalkRows<Runs, true>(pixels, stride, x, top, bottom, width, static_cast<int>(visL), static_cast<int>(visR), p, op);
  }
}

// Walks a frame over the locked back buffer, at (x, y) plus the frame's
// offsets when asked.
template <class Runs, class Op>
void WalkFrame(std::int64_t x, std::int64_t y, const SpriteFrame* frame, FrameKind kind, bool addOffsets, Op op) {
  if (!frame || !frame->HasRows() || frame->Kind() != kind) return;
  const DDSurface s = DDGetDrawSurface();
  if (addOffsets) {
    x += frame->XOffset();
    y += frame->YOffset();
  }
  WalkRuns<Runs>(s.pixels, s.stride, s.clip, x, y, frame->Width(), frame->Height(), frame->Rows(), op);
}

// --- the per-run operations ---------------------------------------------------

// Four palette lookups from one 32-bit load of indexes, as one 64-bit word
// of pixels: half the memory operations of a pixel-by-pixel lookup.
inline std::uint64_t Pack4(const std::uint8_t* src, const std::uint16_t* palette) {
  std::uint32_t q;
  std::memcpy(&q, src, 4);
  return std::uint64_t{palette[q & 0xFF]} | std::uint64_t{palette[q >> 8 & 0xFF]} << 16 |
         std::uint64_t{palette[q >> 16 & 0xFF]} << 32 | std::uint64_t{palette[q >> 24]} << 48;
}

inline void Lookup4(std::uint16_t* dst, const std::uint8_t* src, const std::uint16_t* palette) {
  const std::uint64_t v = Pack4(src, palette);
  std::memcpy(dst, &v, 8);
}

struct CopyOp {
  const std::uint16_t* palette;
  void operator()(std::uint16_t* dst, const std::uint8_t* src, int n, int, int, unsigned) const {
    if (n < 4) {
      for (int i = 0; i < n; ++i) dst[i] = palette[src[i]];
      return;
    }
    // The last group overlaps the one before it instead of a tail loop:
    // one loop exit per run to mispredict, not two.
    int i = 0;
    for (; i < n - 8; i += 8) {
      Lookup4(dst + i, src + i, palette);
      Lookup4(dst + i + 4, src + i + 4, palette);
    }
    if (i < n - 4) Lookup4(dst + i, src + i, palette);
    Lookup4(dst + n - 4, src + n - 4, palette);
  }
};

// --- blending eight pixels at once ----------------------------------------------
// The alpha family spends its time in arithmetic, so on x86-64 it blends
// eight pixels per step in 16-bit lanes, one channel at a time: s * a +
// d * (32 - a) stays below 2048 for 6-bit channels, so the lanes never
// overflow and each channel comes out as floor(.../32) like the spread
// method. Other machines and the ends of runs take the one-pixel form.

// Where the channels of a pixel lie.
struct Layout {
  int redShift;
  std::uint16_t greenMask;  // after >> 5
  explicit Layout(std::uint32_t blendMask)
      : redShift(blendMask == 0x03E07C1F ? 10 : 11), greenMask(blendMask == 0x03E07C1F ? 0x1F : 0x3F) {}
};

#if defined(__SSE2__)
struct Blend8 {
  __m128i redShift, five, green, low5;

  explicit Blend8(const Layout& l)
      : redShift(_mm_cvtsi32_si128(l.redShift)),
        five(_mm_cvtsi32_si128(5)),
        green(_mm_set1_epi16(static_cast<short>(l.greenMask))),
        low5(_mm_set1_epi16(0x1F)) {}

  // a and b = 32 - a per lane.
  __m128i operator()(__m128i s, __m128i d, __m128i a, __m128i b) const {
    const __m128i sr = _mm_and_si128(_mm_srl_epi16(s, redShift), low5);
    const __m128i sg = _mm_and_si128(_mm_srl_epi16(s, five), green);
    const __m128i sb = _mm_and_si128(s, low5);
    const __m128i dr = _mm_and_si128(_mm_srl_epi16(d, redShift), low5);
    const __m128i dg = _mm_and_si128(_mm_srl_epi16(d, five), green);
    const __m128i db = _mm_and_si128(d, low5);
    const auto mix = [&](__m128i x, __m128i y) {
      return _mm_srl_epi16(_mm_add_epi16(_mm_mullo_epi16(x, a), _mm_mullo_epi16(y, b)), five);
    };
    return _mm_or_si128(_mm_or_si128(_mm_sll_epi16(mix(sr, dr), redShift), _mm_sll_epi16(mix(sg, dg), five)),
                        mix(sb, db));
  }
};

inline __m128i Load8(const std::uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store8(std::uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Lookup8(const std::uint8_t* src, const std::uint16_t* palette) {
  return _mm_set_epi64x(static_cast<long long>(Pack4(src + 4, palette)), static_cast<long long>(Pack4(src, palette)));
}
#endif

struct AlphaOp {
  const std::uint16_t* palette;
  std::uint32_t a;
  std::uint32_t mask;
  void operator()(std::uint16_t* dst, const std::uint8_t* src, int n, int, int, unsigned) const {
    int i = 0;
#if defined(__SSE2__)
    const Blend8 blend{Layout(mask)};
    const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(32 - a));
    for (; i + 8 <= n; i += 8) Store8(dst + i, blend(Lookup8(src + i, palette), Load8(dst + i), va, vb));
#endif
    for (; i < n; ++i) dst[i] = BlendPixel(palette[src[i]], dst[i], a, mask);
  }
};

// Level 16, the common one: per channel floor((s + d) / 2), without a
// multiplication.
struct HalfOp {
  const std::uint16_t* palette;
  std::uint16_t half;  // every channel but its top bit, one place down
  std::uint16_t low;   // the lowest bit of every channel
  void operator()(std::uint16_t* dst, const std::uint8_t* src, int n, int, int, unsigned) const {
    int i = 0;
#if defined(__SSE2__)
    const __m128i vh = _mm_set1_epi16(static_cast<short>(half)), vl = _mm_set1_epi16(static_cast<short>(low));
    for (; i + 8 <= n; i += 8) {
      const __m128i s = Lookup8(src + i, palette), d = Load8(dst + i);
      const __m128i sum = _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(s, 1), vh), _mm_and_si128(_mm_srli_epi16(d, 1), vh));
      Store8(dst + i, _mm_add_epi16(sum, _mm_and_si128(_mm_and_si128(s, d), vl)));
    }
#endif
    for (; i < n; ++i) {
      const std::uint16_t s = palette[src[i]], d = dst[i];
      dst[i] = static_cast<std::uint16_t>(((s >> 1) & half) + ((d >> 1) & half) + (s & d & low));
    }
  }
};

struct PixelAlphaOp {
  const std::uint16_t* palette;
  const std::uint32_t* source;
  std::uint32_t mask;
  void operator()(std::uint16_t* dst, const std::uint8_t* src, int n, int, int, unsigned) const {
    int i = 0;
#if defined(__SSE2__)
    const Blend8 blend{Layout(mask)};
    const __m128i thirtyTwo = _mm_set1_epi16(32);
    for (; i + 8 <= n; i += 8) {
      alignas(16) std::uint16_t level[8];
      for (int k = 0; k < 8; ++k) level[k] = static_cast<std::uint16_t>(source[src[i + k]] >> 27);
      const __m128i va = _mm_load_si128(reinterpret_cast<const __m128i*>(level));
      Store8(dst + i, blend(Lookup8(src + i, palette), Load8(dst + i), va, _mm_sub_epi16(thirtyTwo, va)));
    }
#endif
    for (; i < n; ++i) dst[i] = BlendPixel(palette[src[i]], dst[i], source[src[i]] >> 27, mask);
  }
};

struct LitOp {
  const std::uint8_t* mask;
  std::ptrdiff_t maskWidth;
  const std::uint16_t* table[16];  // by mask value; 0 leaves the pixel
  void operator()(std::uint16_t* dst, const std::uint8_t* src, int n, int sx, int sy, unsigned) const {
    const std::uint8_t* m = mask + sy * maskWidth + sx;
    for (int i = 0; i < n; ++i) {
      const std::uint16_t* palette = table[m[i] & 0x0F];
      if (palette) dst[i] = palette[src[i]];
    }
  }
};

struct SolidOp {
  void operator()(std::uint16_t* dst, const std::uint8_t*, int n, int, int, unsigned) const { std::fill_n(dst, n, 0); }
};

struct DarkOp {
  std::uint32_t level;
  std::uint32_t mask;
  void operator()(std::uint16_t* dst, const std::uint8_t*, int n, int, int, unsigned) const {
    for (int i = 0; i < n; ++i) dst[i] = FoldPixel((SpreadPixel(dst[i], mask) * level) >> 5, mask);
  }
};

struct GlyphOp {
  std::uint16_t colour;
  std::uint32_t mask;
  void operator()(std::uint16_t* dst, const std::uint8_t*, int n, int, int, unsigned coverage) const {
    const std::uint32_t a = coverage * 4;
    int i = 0;
#if defined(__SSE2__)
    const Blend8 blend{Layout(mask)};
    const __m128i s = _mm_set1_epi16(static_cast<short>(colour));
    const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(32 - a));
    for (; i + 8 <= n; i += 8) Store8(dst + i, blend(s, Load8(dst + i), va, vb));
#endif
    const std::uint32_t c = SpreadPixel(colour, mask) * a, b = 32 - a;
    for (; i < n; ++i) dst[i] = FoldPixel((c + SpreadPixel(dst[i], mask) * b) >> 5, mask);
  }
};

// --- bitmaps ----------------------------------------------------------------

// The visible part of a width x height picture at (x, y).
struct BitmapClip {
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

BitmapClip ClipBitmap(const DDSurface& s, std::int64_t x, std::int64_t y, int width, int height) {
  BitmapClip c;
  if (width <= 0 || height <= 0) return c;
  c.x0 = std::max<std::int64_t>(x, s.clip.left);
  c.y0 = std::max<std::int64_t>(y, s.clip.top);
  c.x1 = std::min<std::int64_t>(x + width, s.clip.right);
  c.y1 = std::min<std::int64_t>(y + height, s.clip.bottom);
  return c;
}

// --- outline ----------------------------------------------------------------

constexpr int kOutlineScratch = 40000;
// The decoded shape of the frame being outlined; one shared area, as the
// drawing thread is the only caller.
std::uint8_t g_outlineMask[kOutlineScratch];

struct MaskOp {
  int* top;
  int* bottom;
  int* left;
  int* right;
  void operator()(std::uint8_t* dst, const std::uint8_t*, int n, int sx, int sy, unsigned) const {
    if (n <= 0) return;
    std::fill_n(dst, n, 1);
    *top = std::min(*top, sy);
    *bottom = std::max(*bottom, sy);
    *left = std::min(*left, sx);
    *right = std::max(*right, sx + n);
  }
};

void PutOutline(std::int64_t x, std::int64_t y, std::uint16_t pixel) {
  // Beyond the int range nothing can be inside the clip rectangle.
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return;
  DDPutPixel(static_cast<int>(x), static_cast<int>(y), pixel);
}

}  // namespace

// n ready pixels with wide moves: 16 bytes a step, the last step
// overlapping the one before it rather than a tail loop.
inline void Copy16(std::uint16_t* dst, const std::uint16_t* src, int n) {
  if (n < 4) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
    return;
  }
  if (n < 8) {
    std::uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + n - 4, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + n - 4, &b, 8);
    return;
  }
  int i = 0;
  for (; i < n - 8; i += 8) std::memcpy(dst + i, src + i, 16);
  std::memcpy(dst + n - 8, src + n - 8, 16);
}

void BlitSprite(int x, int y, const SpriteFrame* frame, const std::uint16_t* palette) {
  if (!palette || !frame || !frame->HasRows() || frame->Kind() != FrameKind::Colour) return;
  const DDSurface s = DDGetDrawSurface();
  if (!s.pixels) return;
  const int width = frame->Width(), height = frame->Height();
  const std::int64_t top = std::max<std::int64_t>(y, s.clip.top);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, s.clip.bottom);
  const std::int64_t visL = std::max<std::int64_t>(std::int64_t{s.clip.left} - x, 0);
  const std::int64_t visR = std::min<std::int64_t>(std::int64_t{s.clip.right} - x, width);
  if (bottom <= top || visR <= visL) return;
  // The frame's runs ready in the screen's format; a frame too large for the
  // cache's budget is looked up pixel by pixel.
  const TConvertedFrame* c = BlitRunCache().Get(*frame, palette);
  if (!c) {
    WalkFrame<ColourRuns>(x, y, frame, FrameKind::Colour, false, CopyOp{palette});
    return;
  }
  const bool whole = visL == 0 && visR == width;
  for (std::int64_t sy = top; sy < bottom; ++sy) {
    std::uint16_t* row = s.pixels + sy * s.stride;
    const std::size_t r = static_cast<std::size_t>(sy - y);
    const TConvertedRun* run = c->runs + c->rowRuns[r];
    const TConvertedRun* end = c->runs + c->rowRuns[r + 1];
    if (whole) {
      for (; run != end; ++run) Copy16(row + (x + run->column), c->pixels + run->pixel, run->length);
      continue;
    }
    for (; run != end; ++run) {
      const int a = std::max<int>(run->column, static_cast<int>(visL));
      const int e = std::min<int>(run->column + run->length, static_cast<int>(visR));
      if (a < e) Copy16(row + (x + a), c->pixels + run->pixel + (a - run->column), e - a);
    }
  }
}

void BlitSpriteAlpha(int x, int y, const SpriteFrame* frame, const std::uint16_t* palette) {
  if (!palette) return;
  const auto a = static_cast<std::uint32_t>(DDGetAlphaLevel());
  if (a == 0) return;  // leaves the destination as it is
  if (a >= 32) {
    WalkFrame<ColourRuns>(x, y, frame, FrameKind::Colour, true, CopyOp{palette});
    return;
  }
  const std::uint32_t mask = DDGetBlendMask();
  if (a == 16) {
    const bool is555 = mask == 0x03E07C1F;
    WalkFrame<ColourRuns>(x, y, frame, FrameKind::Colour, true,
                          HalfOp{palette, static_cast<std::uint16_t>(is555 ? 0x3DEF : 0x7BEF),
                                 static_cast<std::uint16_t>(is555 ? 0x0421 : 0x0821)});
    return;
  }
  WalkFrame<ColourRuns>(x, y, frame, FrameKind::Colour, true, AlphaOp{palette, a, mask});
}

void BlitSpritePixelAlpha(int x, int y, const SpriteFrame* frame, const std::uint16_t* palette,
                          const std::uint32_t* sourcePalette) {
  if (!palette || !sourcePalette) return;
  WalkFrame<ColourRuns>(x, y, frame, FrameKind::Colour, true, PixelAlphaOp{palette, sourcePalette, DDGetBlendMask()});
}

void BlitSpriteLit(int x, int y, const SpriteFrame* frame, const std::uint8_t* mask,
                   const std::uint16_t* const* palettes) {
  if (!mask || !palettes) return;
  LitOp op{mask, DDGetDrawSurface().maskWidth, {}};
  for (int m = 1; m < 16; ++m) {
    op.table[m] = palettes[std::min(m, 12) - 1];
    if (!op.table[m]) return;
  }
  WalkFrame<ColourRuns>(x, y, frame, FrameKind::Colour, false, op);
}

void BlitShadowSolid(int x, int y, const SpriteFrame* frame) {
  WalkFrame<ShadowRuns>(x, y, frame, FrameKind::Shadow, true, SolidOp{});
}

void BlitShadowDark(int x, int y, const SpriteFrame* frame) {
  const auto level = static_cast<std::uint32_t>(std::clamp(DDGetShadowLevel(), 0, 32));
  WalkFrame<ShadowRuns>(x, y, frame, FrameKind::Shadow, true, DarkOp{level, DDGetBlendMask()});
}

void BlitGlyphAA(int x, int y, int width, int height, const std::uint8_t* glyph, std::uint16_t colour) {
  const DDSurface s = DDGetDrawSurface();
  WalkRuns<GlyphRuns>(s.pixels, s.stride, s.clip, x, y, width, height, glyph,
                      GlyphOp{colour, s.blendMask});
}

void BlitBitmap(int x, int y, int width, int height, const std::uint16_t* pixels) {
  const DDSurface s = DDGetDrawSurface();
  if (!s.pixels || !pixels) return;
  const BitmapClip c = ClipBitmap(s, x, y, width, height);
  if (c.Empty()) return;
  const auto n = static_cast<std::size_t>(c.x1 - c.x0);
  for (std::int64_t row = c.y0; row < c.y1; ++row) {
    const std::uint16_t* src = pixels + (row - y) * width + (c.x0 - x);
    std::memcpy(s.pixels + row * s.stride + c.x0, src, n * 2);
  }
}

void BlitBitmapFade(int x, int y, int width, int height, const std::uint16_t* pixels, int level) {
  const DDSurface s = DDGetDrawSurface();
  if (!s.pixels || !pixels) return;
  const BitmapClip c = ClipBitmap(s, x, y, width, height);
  if (c.Empty()) return;
  const auto a = static_cast<std::uint32_t>(std::clamp(level, 0, 32));
  const std::uint32_t mask = s.blendMask;
  const std::int64_t n = c.x1 - c.x0;
  for (std::int64_t row = c.y0; row < c.y1; ++row) {
    const std::uint16_t* src = pixels + (row - y) * width + (c.x0 - x);
    std::uint16_t* dst = s.pixels + row * s.stride + c.x0;
    for (std::int64_t i = 0; i < n; ++i) dst[i] = FoldPixel((SpreadPixel(src[i], mask) * a) >> 5, mask);
  }
}

void BlitFill(int x, int y, int width, int height, std::uint16_t colour) {
  const DDSurface s = DDGetDrawSurface();
  if (!s.pixels) return;
  const BitmapClip c = ClipBitmap(s, x, y, width, height);
  if (c.Empty()) return;
  for (std::int64_t row = c.y0; row < c.y1; ++row) std::fill_n(s.pixels + row * s.stride + c.x0, c.x1 - c.x0, colour);
}

void BlitConvert555To565(int width, int height, std::uint16_t* pixels) {
  if (!pixels || width <= 0 || height <= 0) return;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = static_cast<std::uint16_t>(((p >> 5) << 6) | (p & 0x1F));
  }
}

void BlitConvert565To555(int width, int height, std::uint16_t* pixels) {
  if (!pixels || width <= 0 || height <= 0) return;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = static_cast<std::uint16_t>(((p >> 6) << 5) | (p & 0x1F));
  }
}

void DrawSpriteOutline(int x, int y, const SpriteFrame* frame) {
  if (!frame || !frame->HasRows()) return;
  const int w = frame->Width(), h = frame->Height();
  if (static_cast<std::int64_t>(w) * h > kOutlineScratch) return;
  std::fill_n(g_outlineMask, w * h, 0);
  int top = h, bottom = -1, left = w, right = 0;
  const MaskOp op{&top, &bottom, &left, &right};
  const WvRect all{0, 0, w, h};
  if (frame->Kind() == FrameKind::Colour) WalkRuns<ColourRuns>(g_outlineMask, w, all, 0, 0, w, h, frame->Rows(), op);
  else WalkRuns<ShadowRuns>(g_outlineMask, w, all, 0, 0, w, h, frame->Rows(), op);
  if (bottom < top) return;  // nothing opaque

  const auto at = [&](int r, int c) -> bool {
    return r >= 0 && r < h && c >= 0 && c < w && g_outlineMask[r * w + c] != 0;
  };
  const std::uint16_t colour = DDGetOutlineColor();
  // Rows: a change from outside to inside marks the pixel before it, from
  // inside to outside the pixel itself; the scan runs one past the shape.
  for (int r = top; r <= bottom; ++r) {
    bool inside = false;
    for (int c = left; c <= right; ++c) {
      const bool m = at(r, c);
      if (!inside && m) PutOutline(std::int64_t{x} + c - 1, std::int64_t{y} + r, colour);
      else if (inside && !m) PutOutline(std::int64_t{x} + c, std::int64_t{y} + r, colour);
      inside = m;
    }
  }
  for (int c = left; c < right; ++c) {
    bool inside = false;
    for (int r = top; r <= bottom + 1; ++r) {
      const bool m = at(r, c);
      if (!inside && m) PutOutline(std::int64_t{x} + c, std::int64_t{y} + r - 1, colour);
      else if (inside && !m) PutOutline(std::int64_t{x} + c, std::int64_t{y} + r, colour);
      inside = m;
    }
  }
}
