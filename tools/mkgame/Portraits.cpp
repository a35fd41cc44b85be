// The portraits of the four player classes for the character screens (and,
// made smaller by the panels, the state panel),
// "\mpc\ui\common\IntroHeader0..3.mpc" (浪子, 女侠, 剑客, 书生): head and
// shoulders in the clothes and colours of their figures, lit from the upper
// left, before a dusk sky with hills. One opaque frame of 104 x 108 each,
// the window of the portrait frame; painted at three times the size and
// averaged down, so that every edge is smooth.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/GameTree.h"
#include "gamedata/SpritePainter.h"
#include "mkgame/Generators.h"
#include "mkgame/LobbyLook.h"
#include "mkgame/Portraits.h"

namespace mkgame {
namespace {

using namespace lobbylook;

constexpr int kW = kPortraitFrameW - 2 * kPortraitInset, kH = kPortraitFrameH - 2 * kPortraitInset;
constexpr int kScale = 3;
constexpr double kPi = 3.14159265358979;

struct Colour {
  double r = 0, g = 0, b = 0;
};
Colour Rgb(int r, int g, int b) { return {double(r), double(g), double(b)}; }
Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

double Smoothstep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The light comes from the upper left and a little from the front.
struct Light {
  double x = -0.55, y = -0.62, z = 0.56;
};
constexpr Light kLight;

// Brightness of a surface with the normal (nx, ny, nz), with a little
// ambient light and a soft highlight.
double Lit(double nx, double ny, double nz, double gloss = 0.15) {
  const double d = std::max(0.0, nx * kLight.x + ny * kLight.y + nz * kLight.z);
  const double shine = std::pow(d, 12.0) * gloss;
  return 0.5 + 0.68 * d + shine;
}
// An ellipsoid's brightness at (x, y) inside the ellipse (cx, cy, rx, ry).
double Dome(double x, double y, double cx, double cy, double rx, double ry, double gloss = 0.15) {
  const double nx = (x - cx) / rx, ny = (y - cy) / ry;
  const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
  return Lit(nx, ny, nz, gloss);
}
bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1;
}
// Distance from (x, y) to the segment a-b.
double ToSegment(double x, double y, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(x - ax - t * vx, y - ay - t * vy);
}

enum class Headwear { Bandana, Bun, Topknot, Cap };
enum class Prop { Sabre, Hairpin, Sword, Fan };

// A class's look, in the colours of its figure.
struct Look {
  Colour skin, hair, cloth, trim, inner, extra;
  Headwear headwear;
  Prop prop;
  double shoulders;  // half the shoulders' width
  double headRx, headRy;
  bool female;
};

Look LookOf(int type) {
  switch (type) {
    default:  // 浪子: broad shoulders, a brown vest over grey, a red headband, a sabre.
      return {Rgb(214, 164, 120), Rgb(40, 30, 26),  Rgb(128, 84, 48), Rgb(96, 60, 30),
              Rgb(170, 160, 150), Rgb(176, 36, 30), Headwear::Bandana, Prop::Sabre, 50, 19.5, 24, false};
    case 1:  // 女侠: slender, a red jacket with white trim, a bun with a gold pin.
      return {Rgb(236, 190, 160), Rgb(28, 22, 30),    Rgb(200, 44, 56), Rgb(236, 228, 220),
              Rgb(236, 228, 220), Rgb(236, 200, 90),  Headwear::Bun,   Prop::Hairpin, 41, 18.5, 23, true};
    case 2:  // 剑客: a blue robe with a white collar, a topknot, a long sword on the back.
      return {Rgb(222, 178, 140), Rgb(20, 20, 28),   Rgb(52, 90, 168), Rgb(232, 232, 236),
              Rgb(214, 222, 236), Rgb(200, 180, 80), Headwear::Topknot, Prop::Sword, 46, 19, 24, false};
    case 3:  // 书生: a pale green scholar's robe, a black cap, a folding fan.
      return {Rgb(232, 196, 164), Rgb(24, 24, 28), Rgb(196, 222, 200), Rgb(90, 120, 96),
              Rgb(236, 232, 220), Rgb(30, 30, 36), Headwear::Cap,     Prop::Fan, 43, 18.5, 23.5, false};
  }
}

// The painting, one layer after the other, at kScale times the size; the
// coordinates are those of the finished picture.
class Painter {
 public:
  explicit Painter(const Look& look) : look_(look), px_(static_cast<std::size_t>(kW * kScale) * kH * kScale) {}

  // Every sample whose point the layer covers takes the layer's colour.
  void Layer(const std::function<bool(double, double, Colour&)>& layer) {
    for (int sy = 0; sy < kH * kScale; ++sy) {
      for (int sx = 0; sx < kW * kScale; ++sx) {
        const double x = (sx + 0.5) / kScale, y = (sy + 0.5) / kScale;
        Colour c;
        if (layer(x, y, c)) px_[static_cast<std::size_t>(sy) * kW * kScale + sx] = c;
      }
    }
  }

  gamedata::SpriteImage Image() const {
    gamedata::SpriteImage out{kW, kH, std::vector<gamedata::Rgba>(static_cast<std::size_t>(kW) * kH)};
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        Colour sum;
        for (int j = 0; j < kScale; ++j) {
          for (int i = 0; i < kScale; ++i) {
            const Colour& c = px_[static_cast<std::size_t>(y * kScale + j) * kW * kScale + x * kScale + i];
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          }
        }
        const auto channel = [](double v) {
          return static_cast<std::uint8_t>(std::clamp(std::lround(v / (kScale * kScale)), 0L, 255L));
        };
        out.pixels[static_cast<std::size_t>(y) * kW + x] = {channel(sum.r), channel(sum.g), channel(sum.b), 255};
      }
    }
    return out;
  }

  const Look& look() const { return look_; }

 private:
  Look look_;
  std::vector<Colour> px_;
};

// The head's ellipse.
constexpr double kHeadX = 52, kHeadY = 50;

void Backdrop(Painter& p, int type) {
  // Each class has its own hour of the dusk.
  const Colour tops[] = {Rgb(40, 34, 70), Rgb(70, 36, 62), Rgb(28, 44, 78), Rgb(44, 60, 66)};
  const Colour glow[] = {Rgb(196, 120, 70), Rgb(210, 130, 110), Rgb(170, 130, 110), Rgb(190, 170, 120)};
  p.Layer([&](double x, double y, Colour& c) {
    const double t = y / kH;
    c = Mix(tops[type], glow[type], Smoothstep(0.1, 0.75, t));
    // Two ranges of hills, the far one paler.
    const double far = 66 + 6 * std::sin(x * 0.09 + type) + 3 * std::sin(x * 0.23 + 2 * type);
    const double near = 80 + 8 * std::sin(x * 0.05 + 1.7 * type) + 2 * std::sin(x * 0.31);
    if (y > far) c = Mix(c, Rgb(70, 60, 80), 0.55);
    if (y > near) c = Mix(c, Rgb(36, 32, 40), 0.75);
    // Darker toward the frame.
    const double dx = (x - kW / 2.0) / kW, dy = (y - kH / 2.0) / kH;
    c = Scale(c, 1.0 - 0.7 * (dx * dx + dy * dy));
    return true;
  });
}

// The weapon that rises behind a shoulder.
void Hilt(Painter& p, bool left, double length, Colour guard) {
  const double bx = left ? 24 : 80, by = 86, tx = left ? 8 : 96, ty = by - length;
  p.Layer([&](double x, double y, Colour& c) {
    const double d = ToSegment(x, y, bx, by, tx, ty);
    const double gx = bx + (tx - bx) * 0.35, gy = by + (ty - by) * 0.35;
    if (std::hypot(x - gx, y - gy) < 4.2) {
      c = Scale(guard, Dome(x, y, gx, gy, 4.2, 4.2, 0.5));
      return true;
    }
    if (d > 2.2) return false;
    // The grip above the guard is wrapped cord, the scabbard below dark lacquer.
    const double along = ((x - bx) * (tx - bx) + (y - by) * (ty - by)) / (length * length);
    const double across = d / 2.2;
    const double shade = 1.15 - 0.5 * across;
    if (along > 0.35) {
      const bool band = std::fmod(along * 40, 2.0) < 1.0;
      c = Scale(band ? Rgb(60, 40, 30) : Rgb(110, 80, 50), shade);
    } else {
      c = Scale(Rgb(40, 24, 22), shade);
    }
    return true;
  });
}

// The long hair of a woman falls behind the shoulders.
void HairBehind(Painter& p) {
  const Look& l = p.look();
  p.Layer([&](double x, double y, Colour& c) {
    if (!InEllipse(x, y, kHeadX, kHeadY + 14, l.headRx + 6, l.headRy + 16) || y < kHeadY) return false;
    c = Scale(l.hair, 0.8 + 0.2 * std::sin(x * 0.9));
    return true;
  });
}

// The shoulders and the chest: a rounded body in the cloth, its collar
// crossed left over right, the inner garment showing in the V.
void Body(Painter& p) {
  const Look& l = p.look();
  p.Layer([&](double x, double y, Colour& c) {
    const double top = 78;
    const double half = 11 + (l.shoulders - 11) * Smoothstep(top, top + 20, y);
    if (y < top || std::abs(x - kHeadX) > half) return false;
    // The round of the shoulders, and a cylinder across the chest.
    const double nx = (x - kHeadX) / (half + 2);
    const double ny = -0.6 * (1 - Smoothstep(top, top + 26, y));
    const double nz = std::sqrt(std::max(0.05, 1 - nx * nx - ny * ny));
    double shade = Lit(nx, ny, nz, 0.08);
    // Folds.
    shade *= 1 + 0.06 * std::sin((x - kHeadX) * 0.5 + y * 0.15);
    c = Scale(l.cloth, shade);
    // The collar: two bands meeting at the chest, the left one on top.
    const double vx = kHeadX, vy = 104;
    const double leftBand = ToSegment(x, y, kHeadX - 10, top + 1, vx + 4, vy);
    const double rightBand = ToSegment(x, y, kHeadX + 10, top + 1, vx - 2, vy - 6);
    const bool inV = y > top && std::abs(x - kHeadX) < 10 * (1 - (y - top) / (vy - top));
    if (inV) c = Scale(l.inner, shade * 0.95);
    if (rightBand < 2.6) c = Scale(l.trim, shade * 0.92);
    if (leftBand < 2.8) c = Scale(l.trim, shade);
    if (l.female && std::abs(leftBand - 3.6) < 0.5) c = Scale(l.extra, shade);
    return true;
  });
}

void Neck(Painter& p) {
  const Look& l = p.look();
  p.Layer([&](double x, double y, Colour& c) {
    const double half = l.female ? 6 : 7.5;
    if (y < kHeadY + 8 || y > 84 || std::abs(x - kHeadX) > half) return false;
    // Under the chin's shadow, lit from the left.
    const double nx = (x - kHeadX) / (half + 1);
    c = Scale(l.skin, Lit(nx, 0, std::sqrt(1 - nx * nx)) * (0.72 + 0.2 * Smoothstep(kHeadY + 16, 82, y)));
    return true;
  });
}

void Head(Painter& p) {
  const Look& l = p.look();
  const double rx = l.headRx, ry = l.headRy;
  p.Layer([&](double x, double y, Colour& c) {
    // The ears, then the face narrowing to the chin.
    for (const double side : {-1.0, 1.0}) {
      const double ex = kHeadX + side * (rx - 1), ey = kHeadY + 3;
      if (InEllipse(x, y, ex, ey, 3.2, 5)) {
        c = Scale(Mix(l.skin, Rgb(200, 110, 100), 0.15), Dome(x, y, ex, ey, 3.2, 5));
        return true;
      }
    }
    const double taper = 1 - 0.22 * Smoothstep(kHeadY, kHeadY + ry, y);
    if (!InEllipse(x, y, kHeadX, kHeadY, rx * taper, ry)) return false;
    double shade = Dome(x, y, kHeadX, kHeadY, rx * taper, ry, 0.12);
    c = Scale(l.skin, shade);
    // A warm cheek on each side.
    for (const double side : {-1.0, 1.0}) {
      const double d = std::hypot(x - (kHeadX + side * 0.5 * rx), y - (kHeadY + 0.45 * ry));
      if (d < 5.5) c = Mix(c, Scale(Rgb(226, 120, 110), shade), 0.18 * (1 - d / 5.5) * (l.female ? 1.6 : 1));
    }
    return true;
  });
}

void Face(Painter& p) {
  const Look& l = p.look();
  const double u = l.headRy / 20;  // the face's features grow with the head
  const double eyeY = kHeadY + 2 * u;
  p.Layer([&](double x, double y, Colour& c) {
    const double shade = Dome(x, y, kHeadX, kHeadY, l.headRx, l.headRy);
    for (const double side : {-1.0, 1.0}) {
      const double ex = kHeadX + side * 7.5 * u;
      // The brow, slanting up toward the temple.
      const double by = eyeY - 5 * u;
      if (std::abs(x - ex) < 4.5 * u && std::abs(y - by + 0.15 * side * (x - ex)) < (l.female ? 0.65 : 1.0)) {
        c = Scale(l.hair, 1.1);
        return true;
      }
      // The eye: its white, the dark iris, a speck of light.
      if (InEllipse(x, y, ex, eyeY, 3.8 * u, 1.7 * u)) {
        if (std::hypot(x - (ex + 0.4), y - (eyeY - 0.5)) < 0.55) c = Rgb(250, 250, 250);
        else if (std::abs(x - (ex + 0.3)) < 1.6 * u) c = Rgb(34, 24, 20);
        else c = Scale(Rgb(236, 230, 222), shade * 0.9);
        return true;
      }
      if (std::abs(y - (eyeY - 1.8 * u)) < 0.55 && std::abs(x - ex) < 4 * u) {  // the upper lid
        c = Scale(l.hair, 0.9);
        return true;
      }
    }
    // The nose: its shadow on the side away from the light, and the nostrils.
    if (x > kHeadX + 0.8 && x < kHeadX + 2 * u && y > eyeY + 2 * u && y < eyeY + 8 * u) {
      c = Scale(l.skin, shade * (0.9 - 0.1 * Smoothstep(eyeY + 2 * u, eyeY + 8 * u, y)));
      return true;
    }
    if (std::abs(y - (eyeY + 8.7 * u)) < 0.6 && std::abs(std::abs(x - kHeadX) - 1.8 * u) < 0.8) {
      c = Scale(l.skin, shade * 0.62);
      return true;
    }
    // The mouth, a little smile.
    const double my = eyeY + 12.5 * u - 0.05 * (x - kHeadX) * (x - kHeadX);
    if (std::abs(x - kHeadX) < (l.female ? 3.6 : 4.6) * u && std::abs(y - my) < (l.female ? 0.95 : 0.65)) {
      c = l.female ? Scale(Rgb(190, 60, 70), shade) : Scale(Mix(l.skin, Rgb(120, 50, 40), 0.55), shade);
      return true;
    }
    return false;
  });
}

// The hair over the head and what the class wears on it.
void Hair(Painter& p) {
  const Look& l = p.look();
  const double rx = l.headRx + 1.2, ry = l.headRy + 1.2;
  p.Layer([&](double x, double y, Colour& c) {
    const double shade = Dome(x, y, kHeadX, kHeadY - 1, rx, ry, 0.35);
    // The knot or bun on top, the cap's crown.
    if (l.headwear == Headwear::Bun && InEllipse(x, y, kHeadX + 2, kHeadY - ry - 3, 9, 7.5)) {
      c = Scale(l.hair, Dome(x, y, kHeadX + 2, kHeadY - ry - 3, 9, 7.5, 0.4));
      return true;
    }
    if (l.headwear == Headwear::Topknot && InEllipse(x, y, kHeadX, kHeadY - ry - 1, 5.5, 5)) {
      c = Scale(l.hair, Dome(x, y, kHeadX, kHeadY - ry - 1, 5.5, 5, 0.4));
      return true;
    }
    if (l.headwear == Headwear::Cap) {
      // A black cap with a flat top and a band round its foot.
      const double top = kHeadY - ry - 6, foot = kHeadY - 9;
      const double half = rx + 0.5 - 3 * (foot - y) / (foot - top);
      if (y > top && y < foot && std::abs(x - kHeadX) < half) {
        const double nx = (x - kHeadX) / (half + 1);
        c = Scale(l.extra, Lit(nx, -0.5, 0.7, 0.5) * (y > foot - 3 ? 1.25 : 1.0));
        return true;
      }
    }
    // The hair line: the hair covers the head above it and at the temples.
    if (!InEllipse(x, y, kHeadX, kHeadY - 1, rx, ry)) return false;
    const double line = kHeadY - 8 + 0.05 * (x - kHeadX) * (x - kHeadX);
    const double temple = std::abs(x - kHeadX) > l.headRx - 2.5 && y < kHeadY + 4;
    if (y > line && !temple) return false;
    c = Scale(l.hair, shade * (1 + 0.08 * std::sin(x * 2.1 + y * 0.4)));
    if (l.headwear == Headwear::Bandana && y > line - 6.5 && y < line - 1.5) {
      c = Scale(l.extra, shade * 1.05);  // the red band across the forehead
    }
    if (l.headwear == Headwear::Topknot && std::abs(y - (kHeadY - ry + 2.5)) < 1.2 && std::abs(x - kHeadX) < 5) {
      c = Scale(l.trim, shade);  // the ribbon of the knot
    }
    return true;
  });
  if (l.headwear == Headwear::Bandana) {
    // The band's knot and its two tails at the left side of the head.
    p.Layer([&](double x, double y, Colour& c) {
      const double kx = kHeadX - rx + 1, ky = kHeadY - 10;
      const double a = ToSegment(x, y, kx, ky, kx - 9, ky + 14);
      const double b = ToSegment(x, y, kx, ky, kx - 13, ky + 8);
      if (std::hypot(x - kx, y - ky) > 3 && a > 1.5 && b > 1.3) return false;
      c = Scale(l.extra, 0.8 + 0.3 * Smoothstep(ky + 12, ky - 4, y));
      return true;
    });
  }
}

void FrontProp(Painter& p) {
  const Look& l = p.look();
  if (l.prop == Prop::Hairpin) {
    // A gold pin through the bun, with a bead at its end.
    p.Layer([&](double x, double y, Colour& c) {
      const double ax = kHeadX - 10, ay = kHeadY - l.headRy - 6, bx = kHeadX + 14, by = kHeadY - l.headRy + 1;
      if (std::hypot(x - bx, y - by) < 1.8) {
        c = Scale(l.extra, Dome(x, y, bx, by, 1.8, 1.8, 0.8));
        return true;
      }
      if (ToSegment(x, y, ax, ay, bx, by) > 0.7) return false;
      c = Scale(l.extra, 1.1);
      return true;
    });
  } else if (l.prop == Prop::Fan) {
    // The folding fan held up at the chest's right: paper between ribs.
    p.Layer([&](double x, double y, Colour& c) {
      const double hx = 80, hy = 104;
      const double r = std::hypot(x - hx, y - hy);
      const double a = std::atan2(hy - y, x - hx);  // 0 to the right, up positive
      if (r > 24 || a < kPi * 0.35 || a > kPi * 0.9) return false;
      if (r < 5) {
        c = Scale(Rgb(120, 86, 50), 1.0);
        return true;
      }
      const double rib = std::fmod((a - kPi * 0.35) / (kPi * 0.55) * 9, 1.0);
      const double shade = 0.85 + 0.3 * (rib < 0.5 ? rib : 1 - rib);
      c = r > 21 ? Scale(Rgb(120, 86, 50), 1.1) : Scale(Mix(l.inner, l.trim, r < 9 ? 0.5 : 0), shade);
      // A few ink strokes of a landscape on the paper.
      if (r > 12 && r < 18 && std::abs(std::sin(a * 17) * 2 - (r - 15)) < 0.5) c = Rgb(60, 70, 64);
      return true;
    });
  }
}

}  // namespace

gamedata::SpriteImage ClassPortrait(int type) {
  Painter p(LookOf(type));
  Backdrop(p, type);
  if (p.look().prop == Prop::Sabre) Hilt(p, true, 34, Rgb(176, 150, 80));
  if (p.look().prop == Prop::Sword) Hilt(p, false, 44, p.look().extra);
  if (p.look().female) HairBehind(p);
  Body(p);
  Neck(p);
  Head(p);
  Face(p);
  Hair(p);
  FrontProp(p);
  return p.Image();
}

bool MakePortraits(const std::string& root) {
  for (int type = 0; type < 4; ++type) {
    gamedata::SpriteSet set;
    set.frames = {ClassPortrait(type)};
    const std::string bytes = gamedata::WriteSpriteFile(set);
    const std::string name = "\\mpc\\ui\\common\\IntroHeader" + std::to_string(type) + ".mpc";
    if (bytes.empty() || !gamedata::WriteFile(root, name, bytes)) {
      std::fprintf(stderr, "mkgame: cannot write the portrait %s\n", name.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace mkgame
