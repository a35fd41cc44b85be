// The map objects of the demo painted and scored in code: statues, barrels,
// banners and broken pillars; chests and a door that swing open; potions,
// pills and scrolls; braziers and torches with flickering flames and their
// crackle; river, waterfall, bird and frog sounds; a well and signposts;
// spikes and a poison bog. Each gets its template, resource file, sprite
// and (for what stands up) shadow.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gamedata/GameTree.h"
#include "gamedata/ObjWriter.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "gamedata/SpritePainter.h"
#include "mkgame/Generators.h"
#include "mkgame/MapObjects.h"
#include "mkgame/Synth.h"

namespace mkgame {
namespace {

using gamedata::ObjRecord;
using gamedata::Rgba;
using gamedata::SpriteImage;

constexpr double kPi = 3.14159265358979;

// Scrambles a pixel position and a seed into 32 bits. The unsigned arithmetic wraps by definition,
// so the same inputs give the same value on every run and the generated textures stay repeatable.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x27D4EB2Du ^ y * 0x165667B1u ^ seed * 0x9E3779B9u;
  h ^= h >> 15;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return h;
}

// Repeatable noise from 0 to 1, both ends included, since the low 16 bits are divided by 65535.
// Negative coordinates simply wrap when converted. Callers that divide x or y first, such as x /
// 3, get blocks of equal noise instead of single-pixel grain.
double Unit(int x, int y, std::uint32_t seed) {
  return (Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xFFFF) / 65535.0;
}

// The clamp is what lets painters pass loose brightness sums below 0 or above 1. Channels 86 and
// 196 at t = 0.5 give 141. The result has alpha 255 whatever the inputs had, so this cannot be
// used to fade towards transparency.
Rgba Mix(Rgba a, Rgba b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return Rgba{static_cast<std::uint8_t>(a.r + (b.r - a.r) * t), static_cast<std::uint8_t>(a.g + (b.g - a.g) * t),
              static_cast<std::uint8_t>(a.b + (b.b - a.b) * t), 255};
}

// Factors below 1 darken. The clamp comes before the cast because converting a double outside 0 to
// 255 to a byte is undefined.
Rgba Shade(Rgba c, double f) {
  const auto ch = [f](int v) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0, 255.0)); };
  return Rgba{ch(c.r), ch(c.g), ch(c.b), 255};
}

// A picture standing on a cell: its foot (the cell's centre) is `foot`
// pixels above the bottom edge, at the horizontal middle.
struct Canvas {
  SpriteImage img;
  // Row of the ground line, 16 above the height: 112 in a picture 128 high. Rows grow downwards,
  // so painters subtract from it to go up. ShadowMask repeats the same 16, and both must change
  // together.
  int footY;
  Canvas(int w, int h) : footY(h - 16) {
    img.width = w;
    img.height = h;
    img.pixels.assign(static_cast<std::size_t>(w) * h, Rgba{});
  }
  int W() const { return img.width; }
  int H() const { return img.height; }
  // For an even width this falls between two columns: 32.0 in a 64 wide picture, with pixel
  // centres at 31.5 and 32.5. That is why shapes built on abs(x - cx) come out symmetric.
  double Cx() const { return img.width / 2.0; }
  // Points outside the picture are dropped, so a shape may overhang the edge and is just cut off
  // there.
  void Set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    img.pixels[static_cast<std::size_t>(y) * img.width + x] = c;
  }
  Rgba Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return Rgba{};
    return img.pixels[static_cast<std::size_t>(y) * img.width + x];
  }
  // Fills where inside(x, y) with colour(x, y).
  template <typename In, typename Col>
  void Fill(In inside, Col colour) {
    // Each call overwrites what earlier calls left, without blending, so the painters below work
    // from back to front.
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        // The shape is tested at the pixel's centre, but the colour function receives the whole
        // pixel index. The two lambdas of one call therefore see coordinates half a pixel apart.
        if (inside(x + 0.5, y + 0.5)) Set(x, y, colour(x, y));
      }
    }
  }
  // A lit ellipse (light from the upper left).
  void Ball(double cx, double cy, double rx, double ry, Rgba dark, Rgba light) {
    // Both radii must be nonzero, as they divide here and in the colour.
    Fill([&](double x, double y) { return Sq((x - cx) / rx) + Sq((y - cy) / ry) <= 1; },
         [&](int x, int y) {
           // Brightness is 0.6 in the middle. At the upper left rim dx and dy are about -0.7 each,
           // giving 1.09, which Mix clamps to the full light colour; at the lower right rim it
           // falls to about 0.1.
           const double dx = (x - cx) / rx, dy = (y - cy) / ry;
           return Mix(dark, light, 0.6 - dx * 0.35 - dy * 0.35);
         });
  }
  // An upright cylinder from top to bottom (its base and top are ellipses).
  void Column(double cx, double top, double bottom, double r, Rgba dark, Rgba light, std::uint32_t seed = 0,
              double speckle = 0) {
    // The end ellipses are flattened to 0.45 of the radius, which gives the look of a column seen
    // from slightly above.
    const double ry = r * 0.45;
    // Ell is 1 on the axis and 0 at the sides, so the lower edge bulges down by ry in the middle
    // and meets the sides at bottom.
    Fill([&](double x, double y) { return std::abs(x - cx) <= r && y >= top && y <= bottom + ry * Ell(x - cx, r); },
         [&](int x, int y) {
           const double t = (x + 0.5 - cx) / r;  // -1 left .. 1 right
           // Lit from the left: t = -1 gives 1.1, clamped to full light, the axis gives 0.75, and
           // t = 1 gives 0.
           Rgba c = Mix(dark, light, 0.75 - t * 0.55 - t * t * 0.2);
           // The speckle value is the share of darkened pixels: 0.05 picks those whose noise is
           // above 0.95, about one in twenty.
           if (speckle > 0 && Unit(x, y, seed) > 1 - speckle) c = Shade(c, 0.8);
           return c;
         });
    // The top face is painted after the body so that it covers the straight upper edge. It is
    // whitened by 0.15 to 0.25 to stand out from the side.
    Fill([&](double x, double y) { return Sq((x - cx) / r) + Sq((y - top) / ry) <= 1; },
         [&](int x, int y) { return Mix(light, Rgba{255, 255, 255, 255}, 0.15 + 0.1 * Unit(x, y, seed + 1)); });
  }
  static double Sq(double v) { return v * v; }
  // Height of a unit ellipse at distance dx from its middle. The max keeps the square root from
  // getting a negative number when dx lies beyond r.
  static double Ell(double dx, double r) { return std::sqrt(std::max(0.0, 1 - Sq(dx / r))); }
};

// The ground shadow of a standing object: an ellipse thrown to the lower
// right of its foot.
std::vector<bool> ShadowMask(int w, int h, double rx, double ry) {
  // The mask is stored row by row, in the same order as the picture's pixels.
  std::vector<bool> mask(static_cast<std::size_t>(w) * h, false);
  // The centre moves right by 35% of rx and two rows below the foot. For the statue, 64 by 128
  // with rx 24, that is x = 40.4, y = 114. The ellipse would then reach 64.4, so the picture's
  // edge trims it; larger radii need a wider canvas.
  const double cx = w / 2.0 + rx * 0.35, cy = h - 16 + 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Divides by both radii, so neither may be zero. MakeObjects calls this only for pictures
      // whose shadowRx is above 0.
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      mask[static_cast<std::size_t>(y) * w + x] = dx * dx + dy * dy <= 1;
    }
  }
  return mask;
}

// --- pictures -------------------------------------------------------------

const Rgba kStoneDark{86, 84, 80, 255}, kStoneLight{196, 192, 182, 255};
const Rgba kWoodDark{70, 44, 24, 255}, kWoodLight{164, 112, 64, 255};
const Rgba kIron{48, 48, 54, 255}, kIronLight{120, 120, 130, 255};

// The figure uses the canvas to its top: the foot is at row 112 and the topknot ends at 112 - 108
// - 4 = 0. Anything taller needs a higher canvas.
std::vector<SpriteImage> Statue() {
  Canvas c(64, 128);
  const double cx = c.Cx(), f = c.footY;
  // Plinth, robe, shoulders, head with a topknot.
  c.Fill([&](double x, double y) { return std::abs(x - cx) / 22 + std::abs(y - f) / 11 <= 1 || (std::abs(x - cx) <= 22 && y >= f - 12 && y <= f); },
         [&](int x, int y) { return Mix(kStoneDark, kStoneLight, 0.7 - (x - cx) / 40 + (y < f - 11 ? 0.2 : 0)); });
  // The robe widens in a straight line from a half-width of 8 at the shoulders to 18 at the hem.
  c.Fill([&](double x, double y) {
           const double top = f - 88, bottom = f - 12;
           if (y < top || y > bottom) return false;
           const double half = 8 + (y - top) / (bottom - top) * 10;
           return std::abs(x - cx) <= half;
         },
         [&](int x, int y) {
           Rgba s = Mix(kStoneDark, kStoneLight, 0.8 - (x - cx) / 24);
           // One dark pixel in six per row, slanting by 0.15 a row. Adding 40 keeps the left half
           // positive: fmod keeps the sign of its argument, and a negative result would pass the <
           // 1 test everywhere.
           if (std::fmod(x - cx + 40 + (y * 0.15), 6.0) < 1.0) s = Shade(s, 0.82);  // folds of the robe
           return s;
         });
  // Shoulders, head and topknot come after the robe because they overlap its top edge.
  c.Ball(cx - 10, f - 80, 7, 6, kStoneDark, kStoneLight);
  c.Ball(cx + 10, f - 80, 7, 6, kStoneDark, kStoneLight);
  c.Ball(cx, f - 96, 9, 10, kStoneDark, kStoneLight);
  c.Ball(cx, f - 108, 4, 4, kStoneDark, kStoneLight);
  // Hands folded in front.
  c.Ball(cx, f - 62, 6, 4, kStoneDark, Shade(kStoneLight, 0.95));
  return {c.img};
}

std::vector<SpriteImage> Barrel() {
  Canvas c(48, 64);
  const double cx = c.Cx(), f = c.footY;
  // The sine makes the barrel's belly: half-width 13 at both ends, 16 halfway up. The 16 in the
  // colour function is that widest half, which keeps t within about -1 to 1.
  c.Fill([&](double x, double y) {
           const double top = f - 36, bottom = f + 4;
           if (y < top || y > bottom) return false;
           const double t = (y - top) / (bottom - top);
           return std::abs(x - cx) <= 13 + 3 * std::sin(t * kPi);
         },
         [&](int x, int y) {
           const double t = (x + 0.5 - cx) / 16;
           Rgba wood = Mix(kWoodDark, kWoodLight, 0.8 - t * 0.6 - t * t * 0.3);
           if (static_cast<int>(x + 100) % 5 == 0) wood = Shade(wood, 0.8);  // staves
           // Counts rows up from the foot, so the two iron hoops stay in place if the canvas
           // height changes. Rows below the foot give zero or less and match no hoop.
           const int band = static_cast<int>(f - y);
           if (band == 8 || band == 9 || band == 28 || band == 29) return Mix(kIron, kIronLight, 0.6 - t * 0.5);
           return wood;
         });
  // The lid's half-width of 13 equals the body's at its top row, so the outlines meet. Halving y
  // gives the grain in streaks two rows high.
  c.Fill([&](double x, double y) { return Canvas::Sq((x - cx) / 13) + Canvas::Sq((y - (f - 36)) / 5) <= 1; },
         [&](int x, int y) { return Mix(kWoodDark, kWoodLight, 0.5 + 0.2 * Unit(x, y / 2, 31)); });
  return {c.img};
}

std::vector<SpriteImage> Banner() {
  std::vector<SpriteImage> frames;
  for (int k = 0; k < 4; ++k) {
    Canvas c(48, 128);
    // The pole stands 10 left of the middle to make room for the cloth: at x = 14 in a 48 wide
    // picture, the cloth ends at x = 40.
    const double cx = c.Cx() - 10, f = c.footY;
    c.Column(cx, f - 104, f, 2, kWoodDark, kWoodLight);
    c.Ball(cx, f - 106, 3, 3, Rgba{150, 110, 20, 255}, Rgba{250, 220, 90, 255});
    // The cloth hangs from a cross bar and ripples in the wind.
    const double phase = k * kPi / 2;
    // The ripple is scaled by along / 26, so the cloth is nearly still at the pole and swings by
    // 2.5 rows at its free edge. Phase moves a quarter turn a frame, and a fifth frame would equal
    // the first, so the loop has no jump. Past 20 the lower edge rises, by 9 rows at 26, cutting
    // the corner.
    c.Fill([&](double x, double y) {
             const double along = x - cx;
             if (along < 1 || along > 26) return false;
             const double wave = std::sin(along / 7 + phase) * 2.5 * (along / 26);
             return y >= f - 98 + wave && y <= f - 50 + wave - (along > 20 ? (along - 20) * 1.5 : 0);
           },
           [&](int x, int y) {
             // The cosine is the slope of the sine that shapes the cloth, with the same phase, so
             // light and dark travel with the folds.
             const double light = 0.55 + 0.35 * std::cos((x - cx) / 7 + phase);
             Rgba cloth = Mix(Rgba{110, 16, 16, 255}, Rgba{214, 48, 40, 255}, light);
             // A golden emblem.
             if (Canvas::Sq(x - cx - 13) + Canvas::Sq(y - (f - 78)) < 22) cloth = Mix(cloth, Rgba{240, 200, 70, 255}, 0.8);
             return cloth;
           });
    for (int x = static_cast<int>(cx); x < cx + 28; ++x) c.Set(x, static_cast<int>(f - 99), kWoodDark);
    frames.push_back(c.img);
  }
  return frames;
}

std::vector<SpriteImage> BrokenPillar() {
  Canvas c(48, 104);
  const double cx = c.Cx(), f = c.footY;
  c.Fill([&](double x, double y) { return std::abs(x - cx) <= 16 && y >= f - 8 && y <= f + 4; },
         [&](int x, int) { return Mix(kStoneDark, kStoneLight, 0.7 - (x - cx) / 28); });
  // The shaft, broken off in a jagged line.
  c.Fill([&](double x, double y) {
           if (std::abs(x - cx) > 11) return false;
           // The noise takes a fixed 0 for its row, so a whole column shares one break height;
           // noise per pixel would fray the edge into loose dots. The break lies between 62 and 84
           // rows above the foot, which still fits the 104 high canvas.
           const double top = f - 70 - 8 * std::sin((x - cx) * 0.9) - 6 * Unit(static_cast<int>(x), 0, 77);
           return y >= top && y <= f - 6;
         },
         [&](int x, int y) {
           const double t = (x + 0.5 - cx) / 11;
           Rgba s = Mix(kStoneDark, kStoneLight, 0.8 - t * 0.6 - t * t * 0.2);
           // Darkens one column in five for the full height of the shaft.
           if (static_cast<int>(x + 64) % 5 == 2) s = Shade(s, 0.78);  // flutes
           if (Unit(x, y, 78) > 0.95) s = Shade(s, 0.7);
           return s;
         });
  // A fallen piece at its foot.
  c.Ball(cx + 13, f + 1, 7, 4, kStoneDark, kStoneLight);
  return {c.img};
}

// A chest whose lid opens over the frames.
std::vector<SpriteImage> Chest() {
  // Six frames from shut to open. The frames share one canvas size, which the shadow step in
  // MakeObjects depends on.
  std::vector<SpriteImage> frames;
  for (int k = 0; k < 6; ++k) {
    Canvas c(56, 72);
    const double cx = c.Cx(), f = c.footY;
    const double left = cx - 20, right = cx + 20, top = f - 22, bottom = f + 4;
    // Inside, seen when open: dark with a glint of gold.
    if (k > 0) {
      // Painted before the box and the lid, which then overwrite part of it. Frame 0 has the lid
      // down and leaves it out. The fixed seed keeps the gold specks in place from frame to frame.
      c.Fill([&](double x, double y) { return x >= left + 2 && x <= right - 2 && y >= top - 4 && y <= top + 2; },
             [&](int x, int y) { return Unit(x, y, 90) > 0.7 ? Rgba{240, 210, 80, 255} : Rgba{40, 24, 12, 255}; });
    }
    c.Fill([&](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom; },
           [&](int x, int y) {
             Rgba w = Mix(kWoodDark, kWoodLight, 0.75 - (x - cx) / 50);
             if (static_cast<int>(y - top) % 7 == 0) w = Shade(w, 0.75);
             // Two-pixel iron edging on both sides. The lid repeats the test with the same left
             // and right, so the bands line up.
             if (std::abs(x - left) < 2 || std::abs(x - right) < 2) w = Mix(kIron, kIronLight, 0.5);
             return w;
           });
    // The lock.
    c.Fill([&](double x, double y) { return std::abs(x - cx) <= 3 && y >= top + 2 && y <= top + 8; },
           [&](int, int) { return Rgba{230, 190, 60, 255}; });
    // The lid turns about its back edge: its front rises by the angle.
    const double angle = k * (kPi * 0.55) / 5;
    // In the last frame rise is about 13.8 and drop about -1.6, which puts the lid's front edge
    // some 17 rows above its back edge. At angle 0, drop equals depth and the two edges coincide.
    const double depth = 10, rise = std::sin(angle) * 14, drop = std::cos(angle) * depth;
    c.Fill([&](double x, double y) {
             if (x < left || x > right) return false;
             const double back = top - 2;
             const double front = back - rise + (drop - depth) * 0.3;
             // The band between the edges, with 6 rows added above for the thickness of the lid.
             // Without that the shut lid, whose edges coincide, would have no height.
             const double lo = std::min(back, front) - 6, hi = std::max(back, front) + (k == 0 ? 0 : 1);
             return y >= lo && y <= hi;
           },
           [&](int x, int y) {
             Rgba w = Mix(kWoodDark, kWoodLight, 0.9 - (x - cx) / 50 - (top - y) / 60);
             if (std::abs(x - left) < 2 || std::abs(x - right) < 2) w = Mix(kIron, kIronLight, 0.6);
             return w;
           });
    frames.push_back(c.img);
  }
  return frames;
}

// A door in a stone frame that swings open over the frames.
std::vector<SpriteImage> Door() {
  // Each frame paints the full dark doorway first and then a narrower leaf over it, so the opening
  // appears as the leaf shrinks.
  std::vector<SpriteImage> frames;
  for (int k = 0; k < 6; ++k) {
    Canvas c(64, 120);
    const double cx = c.Cx(), f = c.footY;
    const double left = cx - 20, right = cx + 20, top = f - 86;
    // The dark doorway behind.
    c.Fill([&](double x, double y) { return x >= left && x <= right && y >= top && y <= f; },
           [&](int x, int y) { return Mix(Rgba{16, 12, 10, 255}, Rgba{40, 32, 26, 255}, Unit(x / 3, y / 3, 60)); });
    // The leaf narrows as it swings about its left hinge.
    const double width = (right - left) * std::cos(k * (kPi * 0.45) / 5);
    c.Fill([&](double x, double y) { return x >= left && x <= left + width && y >= top + 2 && y <= f; },
           [&](int x, int y) {
             // Dropping 0.06 a frame darkens the leaf as it turns away. The + 1 in the divisor
             // keeps the fraction below 1 and avoids dividing by zero for a leaf of no width.
             Rgba w = Mix(kWoodDark, kWoodLight, 0.8 - (x - left) / (width + 1) * 0.4 - k * 0.06);
             // Position is rescaled to 40 units across the current leaf width, so the five planks
             // narrow along with the leaf instead of disappearing one after another.
             if (static_cast<int>((x - left) * 40 / (width + 1)) % 8 == 0) w = Shade(w, 0.7);  // planks
             const int row = static_cast<int>(f - y);
             if (row == 16 || row == 17 || row == 62 || row == 63) w = Mix(kIron, kIronLight, 0.5);
             return w;
           });
    // The stone frame.
    c.Fill([&](double x, double y) {
             const bool jamb = (x >= left - 8 && x < left) || (x > right && x <= right + 8);
             const bool lintel = y >= top - 10 && y < top && x >= left - 8 && x <= right + 8;
             return (jamb && y >= top - 10 && y <= f + 2) || lintel;
           },
           [&](int x, int y) {
             Rgba s = Mix(kStoneDark, kStoneLight, 0.75 - (x - cx) / 70);
             if (static_cast<int>(f - y) % 12 == 0) s = Shade(s, 0.7);
             return s;
           });
    frames.push_back(c.img);
  }
  return frames;
}

// A small bottle of the colour, with a glint that moves over the frames.
std::vector<SpriteImage> Potion(Rgba dark, Rgba light) {
  // All shapes are the same in the four frames except the glint, so only that seems to move.
  std::vector<SpriteImage> frames;
  for (int k = 0; k < 4; ++k) {
    Canvas c(32, 44);
    const double cx = c.Cx(), f = c.footY;
    c.Ball(cx, f - 7, 8, 8, dark, light);
    c.Fill([&](double x, double y) { return std::abs(x - cx) <= 2.5 && y >= f - 20 && y <= f - 13; },
           [&](int x, int) { return Mix(Rgba{150, 170, 180, 255}, Rgba{230, 240, 250, 255}, 0.7 - (x - cx) / 5); });
    c.Fill([&](double x, double y) { return std::abs(x - cx) <= 3 && y >= f - 24 && y < f - 20; },
           [&](int, int) { return Rgba{150, 100, 60, 255}; });  // the cork
    // The glint steps from 4 left of the middle to 2 right of it and bobs down one row in odd
    // frames. After the last frame it jumps back to the left.
    const double gx = cx - 4 + k * 2, gy = f - 10 + (k % 2);
    // Equal dark and light colours cancel Ball's shading and leave a plain white dot.
    c.Ball(gx, gy, 1.6, 1.6, Rgba{255, 255, 255, 255}, Rgba{255, 255, 255, 255});
    frames.push_back(c.img);
  }
  return frames;
}

// A golden pill that glows and fades.
std::vector<SpriteImage> Pill() {
  std::vector<SpriteImage> frames;
  for (int k = 0; k < 4; ++k) {
    Canvas c(32, 36);
    const double cx = c.Cx(), f = c.footY;
    // A four-frame cycle: 0.5, 1, 0.5, 0.
    const double glow = 0.5 + 0.5 * std::sin(k * kPi / 2);
    c.Fill([&](double x, double y) { return Canvas::Sq((x - cx) / 9) + Canvas::Sq((y - (f - 6)) / 9) <= 1; },
           [&](int x, int y) {
             const double d = std::hypot(x - cx, y - (f - 6)) / 9;
             // The halo darkens with distance from the middle, at between half and full strength
             // depending on glow. As Mix returns opaque colours, it fades to dark gold, not into
             // the ground behind it.
             return Mix(Rgba{120, 90, 20, 255}, Rgba{255, 230, 120, 255}, (1 - d) * (0.5 + 0.5 * glow));
           });
    c.Ball(cx, f - 6, 5, 5, Rgba{190, 130, 30, 255}, Rgba{255, 240, 170, 255});
    frames.push_back(c.img);
  }
  return frames;
}

// A rolled scroll with red ribbon; its silk shimmers.
std::vector<SpriteImage> Scroll() {
  std::vector<SpriteImage> frames;
  for (int k = 0; k < 4; ++k) {
    Canvas c(40, 36);
    const double cx = c.Cx(), f = c.footY;
    c.Fill([&](double x, double y) { return std::abs(x - cx) <= 14 && std::abs(y - (f - 4)) <= 4; },
           [&](int x, int y) {
             // The bright bands move a quarter turn a frame, so four frames close the loop. The
             // value runs from 0.2 to 0.8; the row term below then lightens the upper side and
             // darkens the lower one.
             const double shimmer = 0.5 + 0.3 * std::sin((x - cx) * 0.5 + k * kPi / 2);
             return Mix(Rgba{170, 150, 100, 255}, Rgba{246, 232, 190, 255}, shimmer - (y - (f - 4)) / 10);
           });
    // The rods and then the ribbon are painted over the paper, each reaching past its edges a
    // little.
    for (double end : {cx - 15, cx + 15}) c.Ball(end, f - 4, 2.5, 5, kWoodDark, kWoodLight);
    c.Fill([&](double x, double y) { return std::abs(x - cx) <= 1.5 && std::abs(y - (f - 4)) <= 5; },
           [&](int, int) { return Rgba{200, 30, 30, 255}; });
    frames.push_back(c.img);
  }
  return frames;
}

// Flames rising from (cx, base), `size` tall, in frame k of 6.
void Flame(Canvas& c, double cx, double base, double size, int k, std::uint32_t seed) {
  // One full left-right sway in six frames, so frame 5 leads back into frame 0. The offset is
  // multiplied by height below, which keeps the base still and moves the tip most.
  const double sway = std::sin(k * kPi / 3) * size * 0.08;
  c.Fill([&](double x, double y) {
           const double t = (base - y) / size;  // 0 at the base, 1 at the tip
           if (t < 0 || t > 1.05) return false;
           // Noise chosen by row and frame: all pixels of a row widen or narrow together, by up to
           // 15%, and the outline changes each frame.
           const double flicker = 0.85 + 0.3 * Unit(static_cast<int>(y), k, seed);
           // The sine swells the flame from a narrow base to its widest part about a quarter of
           // the way up. The width reaches zero where t * 1.3 + 0.15 reaches 1, near t = 0.65; the
           // min holds it there, since beyond pi the sine would turn negative.
           const double half = size * 0.3 * std::sin(std::min(1.0, t * 1.3 + 0.15) * kPi) * (1 - t * 0.6) * flicker;
           return std::abs(x - cx - sway * t * 2) <= half;
         },
         [&](int x, int y) {
           const double t = (base - y) / size;
           // 1 on the swaying axis and falling towards the edge. Flicker can push the outline far
           // enough to make this slightly negative, which Mix clamps.
           const double core = 1 - std::abs(x - cx - sway * t * 2) / (size * 0.3 + 1);
           const Rgba red{200, 40, 10, 255}, orange{250, 140, 20, 255}, yellow{255, 236, 140, 255};
           // Up to t = 0.6 the axis is yellow and fades to orange with height; above that the
           // colours run from orange to red.
           return t > 0.6 ? Mix(red, orange, core) : Mix(orange, yellow, core * (1 - t));
         });
}

std::vector<SpriteImage> Brazier() {
  std::vector<SpriteImage> frames;
  for (int k = 0; k < 6; ++k) {
    Canvas c(56, 96);
    const double cx = c.Cx(), f = c.footY;
    // Three legs, the bowl, the coals, the flames.
    for (double dx : {-12.0, 0.0, 12.0}) {
      // The outer legs lean inwards, 12 from the middle at the foot and 6 at the top, 30 rows up.
      // The middle leg reaches 3 rows lower, which sets it nearer to the viewer.
      c.Fill([&](double x, double y) { return y >= f - 30 && y <= f + (dx == 0 ? 3 : 0) && std::abs(x - cx - dx * (1 - (f - y) / 60)) <= 1.5; },
             [&](int, int) { return kIron; });
    }
    // The bowl narrows from a half-width of 18 at the rim to 9.6 at the bottom and covers the tops
    // of the legs.
    c.Fill([&](double x, double y) {
             const double top = f - 42, bottom = f - 28;
             if (y < top || y > bottom) return false;
             return std::abs(x - cx) <= 18 - (y - top) * 0.6;
           },
           [&](int x, int) { return Mix(kIron, kIronLight, 0.7 - (x - cx) / 30); });
    // Adding the frame number to the seed draws new coals each frame, about half of them glowing,
    // which makes the embers flicker.
    c.Fill([&](double x, double y) { return Canvas::Sq((x - cx) / 17) + Canvas::Sq((y - (f - 42)) / 4) <= 1; },
           [&](int x, int y) { return Unit(x, y, 40 + k) > 0.5 ? Rgba{255, 120, 20, 255} : Rgba{120, 30, 10, 255}; });
    // The flame comes last and starts at the middle of the coals, so it rises out of them. The
    // seed differs from the torch's, which gives the two fires different outlines.
    Flame(c, cx, f - 42, 34, k, 500);
    frames.push_back(c.img);
  }
  return frames;
}

std::vector<SpriteImage> Torch() {
  std::vector<SpriteImage> frames;
  for (int k = 0; k < 6; ++k) {
    Canvas c(32, 112);
    const double cx = c.Cx(), f = c.footY;
    c.Column(cx, f - 70, f, 2.5, kWoodDark, kWoodLight);
    // The iron cup reaches 2 rows below the top of the pole and hides the pole's lighter end face.
    c.Fill([&](double x, double y) { return std::abs(x - cx) <= 4 && y >= f - 78 && y <= f - 68; },
           [&](int x, int) { return Mix(kIron, kIronLight, 0.6 - (x - cx) / 8); });
    // The flame starts 2 rows below the cup's rim and is painted over it, which leaves no gap
    // between them.
    Flame(c, cx, f - 76, 22, k, 600);
    frames.push_back(c.img);
  }
  return frames;
}

// Painted from the ring up: wall, water, posts, crossbar, roof. The posts must follow the water,
// since their feet stand on the rim, and the roof must follow the posts to close over their tops.
std::vector<SpriteImage> Well() {
  Canvas c(80, 112);
  const double cx = c.Cx(), f = c.footY;
  // The stone ring with water inside, two posts and a little roof.
  c.Fill([&](double x, double y) {
           // The front wall curves down to 10 rows below the foot in the middle and ends 2 rows
           // above it at the sides.
           return std::abs(x - cx) <= 24 && y >= f - 16 && y <= f + 12 * Canvas::Ell(x - cx, 24) - 2;
         },
         [&](int x, int y) {
           Rgba s = Mix(kStoneDark, kStoneLight, 0.75 - (x - cx) / 40);
           // Lines between courses come every 6 rows and joints every 10 columns. Each course
           // shifts its joints by 4, so they do not run straight up through the wall. Below the
           // foot f - y is negative, but a remainder of 0 is still found correctly.
           if ((static_cast<int>(x + (static_cast<int>(f - y) / 6) * 4)) % 10 == 0 || static_cast<int>(f - y) % 6 == 0) s = Shade(s, 0.72);
           return s;
         });
  // One ellipse serves for rim and water: inside radii 20 and 7 it is water, and the ring left
  // around it is light stone.
  c.Fill([&](double x, double y) { return Canvas::Sq((x - cx) / 24) + Canvas::Sq((y - (f - 16)) / 9) <= 1; },
         [&](int x, int y) { return Canvas::Sq((x - cx) / 20) + Canvas::Sq((y - (f - 16)) / 7) <= 1 ? Mix(Rgba{20, 40, 70, 255}, Rgba{60, 100, 150, 255}, Unit(x, y, 70)) : kStoneLight; });
  for (double dx : {-21.0, 21.0}) c.Column(cx + dx, f - 70, f - 14, 2.5, kWoodDark, kWoodLight);
  c.Fill([&](double x, double y) { return std::abs(y - (f - 60)) <= 1 && std::abs(x - cx) <= 21; },
         [&](int, int) { return kWoodDark; });
  c.Fill([&](double x, double y) {
           const double peak = f - 92, eave = f - 70;
           if (y < peak || y > eave) return false;
           // The half-width grows from 8 at the ridge to 36.6 at the eaves, just inside the
           // canvas's half-width of 40.
           return std::abs(x - cx) <= 8 + (y - peak) * 1.3;
         },
         [&](int x, int y) {
           Rgba r = Mix(Rgba{80, 30, 20, 255}, Rgba{170, 70, 50, 255}, 0.8 - (x - cx) / 60);
           if (static_cast<int>(y) % 4 == 0) r = Shade(r, 0.75);  // tiles
           return r;
         });
  return {c.img};
}

std::vector<SpriteImage> Signpost() {
  Canvas c(56, 96);
  const double cx = c.Cx(), f = c.footY;
  c.Column(cx, f - 66, f, 2.5, kWoodDark, kWoodLight);
  // Two boards pointing left and right, with strokes of writing.
  for (int board = 0; board < 2; ++board) {
    // The second board hangs 16 rows lower and leaves a gap of 6. With dir, along grows towards
    // each board's own point, so one shape serves both: the upper board points right, the lower
    // one left.
    const double y0 = f - 62 + board * 16, dir = board == 0 ? 1 : -1;
    c.Fill([&](double x, double y) {
             const double along = (x - cx) * dir;
             if (along < -4 || along > 24 || y < y0 || y > y0 + 10) return false;
             // Up to 18 the board has its full height. After that the allowed half-height shrinks
             // from 5.4 to 0 at 24, which forms the point.
             return along < 18 || std::abs(y - (y0 + 5)) <= (24 - along) * 0.9;  // the pointed end
           },
           [&](int x, int y) {
             // Three dark columns out of five on the middle rows give dashes that pass for
             // letters, kept clear of the post and the pointed end.
             const bool stroke = std::abs(y - (y0 + 5)) <= 1 && static_cast<int>(std::abs(x - cx)) % 5 < 3 &&
                                 std::abs(x - cx) > 2 && std::abs(x - cx) < 16;
             return stroke ? Rgba{30, 20, 10, 255} : Mix(kWoodDark, kWoodLight, 0.8 - (y - y0) / 20);
           });
  }
  return {c.img};
}

// Ground spikes that rise out of their plate and sink back.
std::vector<SpriteImage> Spikes() {
  std::vector<SpriteImage> frames;
  // Rise over the pixels per frame. The two frames at 16 hold the spikes out, and the last value
  // of 1 leads back to the bare plate of frame 0.
  const double heights[8] = {0, 4, 10, 16, 16, 12, 6, 1};
  for (int k = 0; k < 8; ++k) {
    Canvas c(64, 56);
    const double cx = c.Cx(), f = c.footY;
    // A diamond twice as wide as it is high, lying flat around the foot. It is painted first so
    // that the spikes stand on top of it.
    c.Fill([&](double x, double y) { return std::abs(x - cx) / 26 + std::abs(y - f) / 13 <= 1; },
           [&](int x, int y) {
             Rgba p = Mix(kIron, kIronLight, 0.5 - (x - cx) / 80 + 0.1 * Unit(x, y, 80));
             if ((static_cast<int>(x) + static_cast<int>(y) * 2) % 8 == 0) p = Shade(p, 0.6);  // the holes
             return p;
           });
    for (int i = -2; i <= 2; ++i) {
      for (int j = -1; j <= 1; ++j) {
        const double bx = cx + i * 8 + j * 4, by = f + j * 5;
        const double hgt = heights[k];
        // Leaves the plate bare in frame 0 and keeps the division by hgt below from dividing by
        // zero.
        if (hgt <= 0) continue;
        c.Fill([&](double x, double y) { return y <= by && y >= by - hgt && std::abs(x - bx) <= 2.2 * (by - y) / hgt + 0.3 && std::abs(x - bx) <= 2.2; },
               [&](int x, int) { return Mix(Rgba{110, 110, 120, 255}, Rgba{230, 230, 240, 255}, 0.7 - (x - bx) / 4); });
      }
    }
    frames.push_back(c.img);
  }
  return frames;
}

// A patch of poisoned mud with bubbles rising and bursting.
std::vector<SpriteImage> Bog() {
  std::vector<SpriteImage> frames;
  for (int k = 0; k < 6; ++k) {
    Canvas c(64, 48);
    const double cx = c.Cx(), f = c.footY;
    c.Fill([&](double x, double y) {
             const double d = std::abs(x - cx) / 30 + std::abs(y - f) / 15;
             // Noise in blocks of 4 by 3 pixels pulls the diamond's edge in by up to 12%, for a
             // ragged outline. The seed does not depend on the frame, so the shore stays still
             // while the mud moves.
             return d <= 1 - 0.12 * Unit(static_cast<int>(x / 4), static_cast<int>(y / 3), 81);
           },
           [&](int x, int y) {
             // The seed alternates between two values, so the mud's texture flips between two
             // patterns.
             const double n = Unit(x / 3, y / 2, 82 + k % 2);
             // The sine bands advance one radian a frame. Six frames make 6 of the 6.28 radians in
             // a full turn, so the loop restarts with only a slight jump.
             return Mix(Rgba{40, 70, 20, 255}, Rgba{110, 150, 40, 255}, n * 0.6 + 0.2 * std::sin((x + y) * 0.3 + k));
           });
    for (int b = 0; b < 4; ++b) {
      // Each bubble lives through six phases: it grows for four and is gone for two. In frame 2,
      // bubble 1 has phase 4 and is left out. Bubbles 0 and 3 run in step, as their offsets differ
      // by a whole cycle.
      const int phase = (k + b * 2) % 6;
      if (phase > 3) continue;  // burst
      // The radius grows from 1.5 to 4.5 with the phase, and the neighbouring bubbles sit on two
      // different rows.
      const double bx = cx - 18 + b * 12, by = f - 3 + (b % 2) * 5, r = 1.5 + phase;
      c.Ball(bx, by - r * 0.5, r, r * 0.8, Rgba{80, 120, 30, 255}, Rgba{200, 240, 120, 255});
    }
    frames.push_back(c.img);
  }
  return frames;
}

// --- designs ----------------------------------------------------------------

struct Picture {
  const char* name;  // the files are <name>.mpc, <name>.shd, the resource <name>.ini
  // Returns the frames in playing order. There must be at least one, and all should have the same
  // size, because MakeObjects takes the shadow's size from the first.
  std::vector<SpriteImage> (*paint)();
  int interval;
  // Only shadowRx is tested, so a picture with a shadow needs both values above zero.
  double shadowRx, shadowRy;  // 0: no shadow
};

// The paint pointer takes no arguments, so each potion colour needs its own small function.
std::vector<SpriteImage> RedPotion() { return Potion(Rgba{110, 10, 20, 255}, Rgba{240, 70, 80, 255}); }
std::vector<SpriteImage> BluePotion() { return Potion(Rgba{10, 30, 110, 255}, Rgba{80, 140, 250, 255}); }

// Design refers to these pictures by name, so a rename here must be made in DemoObjects too. One
// picture can serve several designs, as the scroll does for fire and heal.
const Picture kPictures[] = {
    {"statue", Statue, 1000, 24, 9},   {"barrel", Barrel, 1000, 16, 6},   {"banner", Banner, 160, 10, 4},
    {"pillar", BrokenPillar, 1000, 18, 6}, {"chest", Chest, 60, 22, 7},  {"door", Door, 70, 26, 7},
    {"potion-red", RedPotion, 180, 0, 0}, {"potion-blue", BluePotion, 180, 0, 0}, {"pill", Pill, 160, 0, 0},
    {"scroll", Scroll, 200, 0, 0},     {"brazier", Brazier, 90, 20, 7},   {"torch", Torch, 80, 8, 4},
    {"well", Well, 1000, 30, 10},      {"signpost", Signpost, 1000, 12, 5}, {"spikes", Spikes, 120, 0, 0},
    {"bog", Bog, 150, 0, 0},
};

// ObjName stays unset here; MakeObjects fills it in from the design's name.
ObjRecord Design(const char* picture, const char* wav, int kind, int type = 1, int lum = 0, int damage = 0,
                 const char* script = "") {
  ObjRecord r;
  // A sound-only design passes an empty picture and gets no resource file. The pointer is read at
  // once, so it must not be null.
  r.ObjFile = picture[0] ? std::string(picture) + ".ini" : "";
  r.WavFile = wav;
  r.ScriptFile = script;
  r.Kind = kind;
  r.Type = type;
  r.Lum = lum;
  r.Damage = damage;
  return r;
}

// --- sounds -----------------------------------------------------------------

using synth::Buffer;
using synth::Voice;

// Makes a buffer loop without a click: its tail is crossfaded into its head.
Buffer Seamless(const Buffer& b, double overlap) {
  // The number of frames given up for the crossfade. The buffer must be longer than this: the
  // subtraction below is unsigned and would wrap to a huge length.
  const std::size_t n = static_cast<std::size_t>(overlap * b.rate);
  Buffer out(b.rate, static_cast<double>(b.Frames() - n) / b.rate);
  const std::size_t frames = out.Frames();
  for (std::size_t i = 0; i < frames; ++i) {
    out.left[i] = b.left[i];
    out.right[i] = b.right[i];
  }
  // The frames beyond the new end are faded out over the start. At i = 0 the output is b[frames],
  // the very sample that followed the last one kept, so the jump from end to start is as smooth as
  // the source. The last test guards against a frame count that rounding made a little shorter.
  for (std::size_t i = 0; i < n && i < frames && frames + i < b.Frames(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    out.left[i] = b.left[i] * t + b.left[frames + i] * (1 - t);
    out.right[i] = b.right[i] * t + b.right[frames + i] * (1 - t);
  }
  return out;
}

// A fire: a low roar and the pops of burning wood.
Buffer Crackle(double seconds, std::uint32_t seed, double pops) {
  // The extra 0.2 seconds are what Seamless folds back into the start, so the loop keeps the
  // requested length. The two values must match.
  Buffer b(22050, seconds + 0.2);
  synth::Noise noise(seed);
  synth::Rustle(b, Voice{0, 0, seconds + 0.2, 0.25f, 0}, noise, 0.15f);
  const int count = static_cast<int>(seconds * pops);
  for (int i = 0; i < count; ++i) {
    // The second argument (1, 2 or 3) gives time, pitch and loudness their own noise values, so
    // they do not follow one another. Pitch runs from 1200 to 4200 and loudness from 0.15 to 0.65.
    const double at = Unit(i, 1, seed) * seconds;
    synth::Wood(b, Voice{at, 1200 + Unit(i, 2, seed) * 3000, 0, static_cast<float>(0.15 + 0.5 * Unit(i, 3, seed)), 0});
  }
  return Seamless(b, 0.2);
}

// Running water: broad noise swelling slowly.
Buffer Water(double seconds, std::uint32_t seed, float brightness, float gain) {
  Buffer b(22050, seconds + 0.3);
  synth::Noise noise(seed);
  for (int i = 0; i < 6; ++i) {
    // Each swell lasts twice the step between starts, so neighbours overlap: for 3 seconds, one
    // starts every 0.5 and lasts 1.
    synth::Rustle(b, Voice{i * (seconds / 6), 0, seconds / 3, gain, 0}, noise, brightness);
  }
  // A duller, quieter layer over the whole length fills in where the swells are weak, such as the
  // start, where only the first one sounds.
  synth::Rustle(b, Voice{0, 0, seconds + 0.3, gain * 0.6f, 0}, noise, brightness * 0.5f);
  return Seamless(b, 0.3);
}

Buffer River() { return Water(3.0, 101, 0.25f, 0.4f); }

Buffer Waterfall() {
  Buffer b = Water(3.0, 103, 0.55f, 0.6f);
  for (std::size_t i = 0; i < b.Frames(); ++i) {  // the rumble of falling water
    // Added after Water has closed its loop, so it must fit the length by itself: 55 Hz over 3
    // seconds is 165 whole cycles. Another pitch or length should keep that product whole, or the
    // loop will click.
    const float low = 0.15f * std::sin(static_cast<float>(i) * 2 * static_cast<float>(kPi) * 55 / 22050);
    b.left[i] += low;
    b.right[i] += low;
  }
  return b;
}

// Two seconds at 9 pops a second make 18 pops. The torch below gets 7 (1.5 * 5 = 7.5, cut to a
// whole number), which makes it the quieter burner.
Buffer Fire() { return Crackle(2.0, 201, 9); }
Buffer TorchFire() { return Crackle(1.5, 203, 5); }

// Three chirps 0.16 seconds apart, each made of two short sweeps, with the first one starting 200
// Hz higher every time. They end at 0.49 seconds and the rest of the buffer is left as a pause.
Buffer Bird() {
  Buffer b(22050, 0.9);
  for (int i = 0; i < 3; ++i) {
    synth::Sweep(b, Voice{0.05 + 0.16 * i, 2600.0 + 200 * i, 0.07, 0.5f, 0}, 3900);
    synth::Sweep(b, Voice{0.13 + 0.16 * i, 3800, 0.04, 0.3f, 0}, 3100);
  }
  return b;
}

// Each croak is six pulses of 0.03 seconds, started every 0.035. The 5 ms gaps between them make
// the rattle; longer pulses would run together into one tone.
Buffer Frog() {
  Buffer b(22050, 0.8);
  for (int croak = 0; croak < 2; ++croak) {
    for (int p = 0; p < 6; ++p) {
      synth::Sweep(b, Voice{0.05 + croak * 0.35 + p * 0.035, 190, 0.03, 0.6f, 0}, 150);
    }
  }
  return b;
}

Buffer ChestCreak() {
  Buffer b(22050, 0.6);
  // Eight slides joined end to end, each starting 18 Hz above the last, finish at 0.26 seconds.
  // The knock and low thud follow at 0.35, when the lid lands.
  for (int i = 0; i < 8; ++i) synth::Sweep(b, Voice{0.02 + i * 0.03, 320.0 + i * 18, 0.03, 0.3f, 0}, 360.0 + i * 18);
  synth::Wood(b, Voice{0.35, 700, 0, 0.7f, 0});
  synth::Sweep(b, Voice{0.35, 180, 0.12, 0.5f, 0}, 110);
  return b;
}

// Fourteen short slides whose pitch wanders by 60 Hz around its middle make an uneven creak until
// 0.58 seconds, followed by a knock at 0.7.
Buffer DoorCreak() {
  Buffer b(22050, 0.9);
  for (int i = 0; i < 14; ++i) {
    synth::Sweep(b, Voice{0.02 + i * 0.04, 240.0 + 60 * std::sin(i * 0.7), 0.04, 0.3f, 0}, 300.0 + 60 * std::sin(i * 0.7));
  }
  synth::Wood(b, Voice{0.7, 500, 0, 0.6f, 0});
  return b;
}

struct Sound {
  const char* name;
  Buffer (*make)();
  // Handed to Normalize by MakeObjects, so the gains inside a maker set the balance between its
  // own parts.
  float peak;
};

// The designs name their looping and calling sounds by these file names, so both lists must agree.
// The chest and door sounds appear in no design's WavFile.
const Sound kSounds[] = {
    {"brazier.wav", Fire, synth::mix::kFireLoop},     {"torch.wav", TorchFire, synth::mix::kTorchLoop},
    {"river.wav", River, synth::mix::kRiverLoop},     {"waterfall.wav", Waterfall, synth::mix::kWaterfallLoop},
    {"bird.wav", Bird, synth::mix::kCall},            {"frog.wav", Frog, synth::mix::kCall},
    {"chest.wav", ChestCreak, synth::mix::kEffect},   {"door.wav", DoorCreak, synth::mix::kEffect},
};

}  // namespace

// The list is built once, on the first call, and lives until the program ends, so the reference
// stays valid. The records carry no ObjName yet, so users should take the name from the design.
const std::vector<ObjDesign>& DemoObjects() {
  static const std::vector<ObjDesign> kDesigns = {
      {"statue", Design("statue", "", 0)},
      {"barrel", Design("barrel", "", 0)},
      {"banner", Design("banner", "", 0)},
      {"pillar", Design("pillar", "", 0)},
      {"chest", Design("chest", "", 1, 1, 0, 0, "chest.txt")},
      {"door", Design("door", "", 1, 1, 0, 0, "door.txt")},
      {"potion-life", Design("potion-red", "", 2, 1, 0, 0, "potion-life.txt")},
      {"potion-mana", Design("potion-blue", "", 2, 1, 0, 0, "potion-mana.txt")},
      {"pill", Design("pill", "", 2, 1, 0, 0, "pill-exp.txt")},
      {"scroll-fire", Design("scroll", "", 2, 4, 0, 0, "magic-fireball.ini")},
      {"scroll-heal", Design("scroll", "", 2, 4, 0, 0, "magic-heal.ini")},
      {"brazier", Design("brazier", "", 0, 1, 31)},
      {"torch", Design("torch", "", 0, 1, 30)},
      // The effects' fire.wav is the fireball's flight.
      {"fire", Design("", "brazier.wav", 3)},
      {"torchfire", Design("", "torch.wav", 3)},
      {"river", Design("", "river.wav", 3)},
      {"waterfall", Design("", "waterfall.wav", 3)},
      {"bird", Design("", "bird.wav", 4)},
      {"frog", Design("", "frog.wav", 4)},
      {"well", Design("well", "", 5, 1, 0, 0, "well.txt")},
      {"signpost", Design("signpost", "", 5)},
      {"spikes", Design("spikes", "", 6, 1, 0, 2)},
      {"bog", Design("bog", "", 6, 2, 0, 6)},
  };
  return kDesigns;
}

// Writes pictures with their shadows and resources, then templates, then sounds. It stops at the
// first file that cannot be written and leaves the earlier ones in place.
bool MakeObjects(const std::string& root) {
  // Reports the file and returns false, so a failed step can leave with a single return.
  const auto fail = [&](const std::string& name) {
    std::fprintf(stderr, "mkgame: cannot write %s\n", name.c_str());
    return false;
  };
  for (const Picture& p : kPictures) {
    gamedata::SpriteSet set;
    set.frames = p.paint();
    set.directions = 1;
    set.interval = p.interval;
    const std::string base = std::string("\\mpc\\object\\") + p.name;
    if (!gamedata::WriteFile(root, base + ".mpc", gamedata::WriteSpriteFile(set))) return fail(base + ".mpc");
    // Set only once the shadow file has been written, so a resource does not name a shadow that
    // was never made.
    std::string shade;
    if (p.shadowRx > 0) {
      gamedata::ShdSpec shd;
      shd.width = set.frames[0].width;
      shd.height = set.frames[0].height;
      const std::vector<bool> mask = ShadowMask(shd.width, shd.height, p.shadowRx, p.shadowRy);
      const std::string frame = gamedata::EncodeShadowFrame(shd.width, shd.height, mask);
      // The shadow is the same for each frame, so it stays still while a door swings or a banner
      // waves. The count has to follow the sprite's.
      shd.frames.assign(set.frames.size(), frame);  // one for every sprite frame
      if (!gamedata::WriteFile(root, base + ".shd", gamedata::EncodeShd(shd))) return fail(base + ".shd");
      shade = std::string(p.name) + ".shd";
    }
    const std::string res = std::string("\\ini\\objres\\") + p.name + ".ini";
    if (!gamedata::WriteFile(root, res, gamedata::ObjResText(std::string(p.name) + ".mpc", shade))) return fail(res);
  }
  for (const ObjDesign& d : DemoObjects()) {
    // A copy, because the list is shared and const; the name is filled in here just before
    // writing.
    gamedata::ObjRecord r = d.record;
    r.ObjName = d.name;
    const std::string name = std::string("\\ini\\obj\\") + d.name + ".ini";
    if (!gamedata::WriteFile(root, name, gamedata::ObjTemplateText(r))) return fail(name);
  }
  for (const Sound& s : kSounds) {
    Buffer b = s.make();
    // Must come before WaveFile, which turns the samples into the 16-bit data that is written.
    synth::Normalize(b, s.peak);
    const std::string name = std::string("\\sound\\") + s.name;
    if (!gamedata::WriteFile(root, name, synth::WaveFile(b, 1, 16))) return fail(name);
  }
  return true;
}

}  // namespace mkgame
