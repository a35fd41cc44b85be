/*
 * Turns shapes and lettering into the sprite pictures of the panels. Lettering and Cover give
 * masks of coverage from 0 to 1; a Canvas holds colours in doubles plus a flag per pixel for
 * opaque or clear, and is rounded to bytes only in Image, which WritePicture calls for each frame.
 * The order of painting matters: Set lays ground, while Blend, and with it Inlay and Gild, tints
 * only pixels that are already opaque. So Lacquer comes first, then Rim, which clears the cut
 * corners, then the inlay and the gold.
 */
#include "mkgame/PanelSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gamedata/GameTree.h"

namespace mkgame::skin {

namespace {

// Tried in this order; the first that opens is used.
constexpr const char* kCjkFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};
// Glyphs are drawn this many times too large and averaged down in Words, which smooths their
// edges.
constexpr int kSuper = 3;

// A fixed scramble rather than a random source, so the same picture comes out on every run.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// Scale can push a channel past 255, so the clamp must come before the cast, which would wrap.
std::uint8_t Channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// With t held to 0..1, callers may pass weights that overshoot.
Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Tests 16 points in each pixel, at 1/8, 3/8, 5/8 and 7/8 both ways; a pixel with 8 of them inside
// gets 0.5.
Mask Cover(int w, int h, const std::function<bool(double x, double y)>& inside) {
  Mask m{w, h, std::vector<double>(static_cast<std::size_t>(w) * h, 0.0)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int n = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
      }
      m.v[static_cast<std::size_t>(y) * w + x] = n / 16.0;
    }
  }
  return m;
}

// Must succeed before Words is called, since em_ and the font's size are set here together.
bool Lettering::Open(int em) {
  std::string error;
  for (const char* path : kCjkFonts) {
    if (font_.Open(path, em * kSuper, &error)) {
      em_ = em;
      return true;
    }
  }
  std::fprintf(stderr, "mkgame: no CJK outline font for the panels: %s\n", error.c_str());
  return false;
}

// Draws the text large, crops it to its ink and shrinks it. The mask therefore has no margins, and
// is empty if a glyph fails or nothing is inked.
Mask Lettering::Words(const std::u32string& text) {
  const int em = em_ * kSuper, cellH = em * 5 / 4, baseline = font_.Ascent();
  const int bigW = em * static_cast<int>(text.size()) + em, bigH = cellH + em / 2;
  std::vector<int> big(static_cast<std::size_t>(bigW) * bigH, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    gamedata::CoverageGlyph g;
    if (!font_.Coverage(text[i], em, cellH, 0, baseline, g)) return {};
    if (g.empty()) continue;  // a blank
    // Latin letters are narrower than their cell: they keep their own
    // advance of half an em.
    const int advance = text[i] < 0x2E80 ? em / 2 + em / 8 : em;
    for (int y = 0; y < cellH; ++y) {
      for (int x = 0; x < em; ++x) {
        const int bx = static_cast<int>(i) * advance + x;
        if (bx < bigW) {
          int& cell = big[static_cast<std::size_t>(y) * bigW + bx];
          // Latin cells overlap, being wider than their advance; the maximum keeps a neighbour's
          // blank part from wiping out ink.
          cell = std::max(cell, g[static_cast<std::size_t>(y) * em + x]);
        }
      }
    }
  }
  // The box starts inside out, so x1 stays -1 when there is no ink.
  int x0 = bigW, y0 = bigH, x1 = -1, y1 = -1;
  for (int y = 0; y < bigH; ++y) {
    for (int x = 0; x < bigW; ++x) {
      if (!big[static_cast<std::size_t>(y) * bigW + x]) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  Mask m;
  // Rounds up so that no ink is cut off: 10 large pixels give (9 + 3) / 3 = 4.
  m.w = (x1 - x0 + kSuper) / kSuper;
  m.h = (y1 - y0 + kSuper) / kSuper;
  m.v.assign(static_cast<std::size_t>(m.w) * m.h, 0.0);
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) {
      int sum = 0;
      for (int sy = 0; sy < kSuper; ++sy) {
        for (int sx = 0; sx < kSuper; ++sx) {
          const int bx = x0 + x * kSuper + sx, by = y0 + y * kSuper + sy;
          // The rounding up can reach past the large bitmap; what lies outside counts as blank.
          if (bx < bigW && by < bigH) sum += big[static_cast<std::size_t>(by) * bigW + bx];
        }
      }
      m.v[static_cast<std::size_t>(y) * m.w + x] = sum / (7.0 * kSuper * kSuper);
    }
  }
  return m;
}

Canvas::Canvas(int w, int h)
    : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h), opaque_(static_cast<std::size_t>(w) * h, false) {}

bool Canvas::Opaque(int x, int y) const {
  return x >= 0 && y >= 0 && x < w_ && y < h_ && opaque_[static_cast<std::size_t>(y) * w_ + x];
}

Colour Canvas::At(int x, int y) const {
  return x >= 0 && y >= 0 && x < w_ && y < h_ ? px_[static_cast<std::size_t>(y) * w_ + x] : Colour{};
}

void Canvas::Set(int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[static_cast<std::size_t>(y) * w_ + x] = c;
  opaque_[static_cast<std::size_t>(y) * w_ + x] = true;
}

// Leaves clear pixels clear, so nothing painted this way spills over a cut corner.
void Canvas::Blend(int x, int y, Colour c, double t) {
  if (!Opaque(x, y) || t <= 0) return;
  Colour& p = px_[static_cast<std::size_t>(y) * w_ + x];
  p = Mix(p, c, t);
}

void Canvas::Clear(int x, int y) {
  if (x >= 0 && y >= 0 && x < w_ && y < h_) opaque_[static_cast<std::size_t>(y) * w_ + x] = false;
}

gamedata::SpriteImage Canvas::Image() const {
  gamedata::SpriteImage img;
  img.width = w_;
  img.height = h_;
  img.pixels.resize(px_.size());
  for (std::size_t i = 0; i < px_.size(); ++i) {
    if (!opaque_[i]) continue;
    img.pixels[i] = {Channel(px_[i].r), Channel(px_[i].g), Channel(px_[i].b), 255};
  }
  return img;
}

// The far edges x1 and y1 are exclusive, here as in the other painters. The grain varies the
// brightness by at most 4% either way.
void Canvas::Lacquer(int x0, int y0, int x1, int y1, Colour top, Colour low) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // A grain running along the surface, in streaks a few pixels long.
      const std::uint32_t h = Hash(static_cast<std::uint32_t>(y * 131 + x / 7 + x0 * 7919));
      const double grain = ((h & 0xFF) / 255.0 - 0.5) * 0.08;
      const double t = y1 > y0 + 1 ? static_cast<double>(y - y0) / (y1 - y0 - 1) : 0.0;
      Set(x, y, Scale(Mix(top, low, t), 1 + grain));
    }
  }
}

// Counts 0 on the outermost pixels and goes negative outside. Corners are cut on the diagonal:
// with corner 8, pixel (4, 4) gives 0 and stays, while (3, 4) gives -1 and is off.
int EdgeDistance(int x, int y, int x0, int y0, int x1, int y1, int corner) {
  const int dx = std::min(x - x0, x1 - 1 - x), dy = std::min(y - y0, y1 - 1 - y);
  return corner > 0 ? std::min({dx, dy, dx + dy - corner}) : std::min(dx, dy);
}

void Canvas::Rim(int x0, int y0, int x1, int y1, int width, int corner, bool pressed) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int edge = EdgeDistance(x, y, x0, y0, x1, y1, corner);
      if (edge < 0) {
        Clear(x, y);
        continue;
      }
      if (edge >= width) continue;
      // Which side the pixel lies on: the top or left sides catch the light.
      const bool lit = std::min(x - x0, y - y0) < std::min(x1 - 1 - x, y1 - 1 - y);
      const bool bright = pressed ? !lit : lit;
      // A rim one pixel wide would otherwise divide by zero.
      const double t = width > 1 ? static_cast<double>(edge) / (width - 1) : 0.5;
      const Colour face = Mix(bright ? kBronzeLit : kBronzeDark, kBronze, 0.35 + 0.5 * t);
      // The outermost pixel is a dark line that sets the rim off.
      Set(x, y, edge == 0 ? Mix(face, kBronzeDark, 0.6) : face);
    }
  }
}

// Takes the same corner as Rim to run parallel to it; an inset of at least the rim's width keeps
// the line off the bronze.
void Canvas::Inlay(int x0, int y0, int x1, int y1, int inset, int corner) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (EdgeDistance(x, y, x0, y0, x1, y1, corner) == inset) Blend(x, y, Colour{206, 158, 62}, 0.85);
    }
  }
}

// Sets every pixel of the rectangle, so it needs no ground beneath it and covers what was there.
void Canvas::Hollow(int x0, int y0, int x1, int y1, int frame) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int edge = EdgeDistance(x, y, x0, y0, x1, y1, 0);
      if (edge < frame) {
        // A hollow is lit on the far side: dark at the top left.
        const bool near = std::min(x - x0, y - y0) < std::min(x1 - 1 - x, y1 - 1 - y);
        Set(x, y, Mix(near ? kBronzeDark : kBronzeLit, kBronze, 0.3 + 0.25 * edge));
      } else {
        const double t = static_cast<double>(y - y0) / std::max(1, y1 - y0);
        // The floor: deep and slightly shadowed under its top edge.
        const double shade = edge == frame ? 0.6 : 1.0;
        Set(x, y, Scale(Mix(Colour{40, 16, 12}, kHollow, t), shade));
      }
    }
  }
}

void Canvas::Gild(const Mask& mask, int x, int y, double bright) {
  const Colour hi = Mix(kGoldHi, Colour{255, 248, 210}, bright), lo = Mix(kGoldLo, Colour{244, 184, 72}, bright);
  // Runs one pixel past the mask because the carved shadow falls one to the right and below. Each
  // pixel takes its shadow before its gold, so the shadow never darkens the lettering.
  for (int my = 0; my <= mask.h; ++my) {
    for (int mx = 0; mx <= mask.w; ++mx) {
      const int px = x + mx, py = y + my;
      Blend(px, py, kCarve, mask.At(mx - 1, my - 1) * 0.75);
      const double ink = mask.At(mx, my);
      if (ink <= 0) continue;
      const double t = mask.h > 1 ? static_cast<double>(my) / (mask.h - 1) : 0.5;
      Blend(px, py, Mix(hi, lo, t), ink);
    }
  }
}

void Canvas::GildCentred(const Mask& mask, int x0, int y0, int x1, int y1, double bright) {
  Gild(mask, x0 + (x1 - x0 - mask.w) / 2, y0 + (y1 - y0 - mask.h) / 2, bright);
}

// The order of the frames is the numbering that the layouts' "Up" and "Down" keys refer to. Empty
// bytes from the encoder count as failure, and nothing is written then.
bool WritePicture(const std::string& root, const std::string& name, const std::vector<Canvas>& frames, int interval) {
  gamedata::SpriteSet set;
  set.interval = interval;
  for (const Canvas& c : frames) set.frames.push_back(c.Image());
  const std::string bytes = gamedata::WriteSpriteFile(set);
  if (bytes.empty() || !gamedata::WriteFile(root, name, bytes)) {
    std::fprintf(stderr, "mkgame: cannot write the picture %s\n", name.c_str());
    return false;
  }
  return true;
}

}  // namespace mkgame::skin
