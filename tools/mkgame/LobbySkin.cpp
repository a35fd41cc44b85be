// The lobby's skin in "\mpc\ui\lobby\", painted in code: the window (dark
// red lacquer in a carved gold border, a heading plaque and a recessed band
// for the status line), two brazier fires, the button plaque, list frames
// with a dark inset, scroll-bar tracks, arrows and sliders, parchment for
// the name field and the session details, the caret and a portrait frame.
// Sizes and places are those of the layouts (LobbyLayouts.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/GameTree.h"
#include "gamedata/SpritePainter.h"
#include "mkgame/Generators.h"
#include "mkgame/LobbyLook.h"

namespace mkgame {
namespace {

constexpr double kPi = 3.14159265358979;

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}
// -1 .. 1 per pixel.
double Grain(int x, int y, std::uint32_t seed) {
  return (Hash((static_cast<std::uint32_t>(y) * 4099u + static_cast<std::uint32_t>(x)) ^ seed) & 0xFFFF) / 32767.5 - 1.0;
}
// Smooth value noise, 0 .. 1.
double Smooth(double x, double y, std::uint32_t seed) {
  const double ix = std::floor(x), iy = std::floor(y);
  const double fx = x - ix, fy = y - iy;
  const auto at = [&](double a, double b) {
    const auto ua = static_cast<std::uint32_t>(static_cast<int>(a)), ub = static_cast<std::uint32_t>(static_cast<int>(b));
    return (Hash((ua * 73856093u) ^ (ub * 19349663u) ^ seed) & 0xFFFF) / 65535.0;
  };
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

const Colour kGoldDark{92, 60, 18}, kGold{198, 150, 58}, kGoldLight{252, 226, 146};
const Colour kLacquer{104, 16, 18}, kLacquerDeep{58, 6, 10};
const Colour kInset{16, 7, 5};

// The gold of a bevelled rim: light on the top and left, dark on the
// bottom and right; `raised` false turns it round (a pressed plaque).
Colour Bevel(int x, int y, int w, int h, bool raised) {
  const bool topLeft = std::min(x, y) <= std::min(w - 1 - x, h - 1 - y);
  return topLeft == raised ? kGoldLight : kGoldDark;
}

int Edge(int x, int y, int w, int h) { return std::min({x, y, w - 1 - x, h - 1 - y}); }

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {}
  int W() const { return w_; }
  int H() const { return h_; }
  void Set(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    px_[static_cast<std::size_t>(y) * w_ + x] = {channel(c.r), channel(c.g), channel(c.b), 255};
  }
  void Clear(int x, int y) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y) * w_ + x] = {};
  }
  void Fill(const std::function<Colour(int, int)>& f) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) Set(x, y, f(x, y));
    }
  }
  gamedata::SpriteImage Image() const { return {w_, h_, px_}; }

 private:
  int w_, h_;
  std::vector<gamedata::Rgba> px_;
};

// A plaque of gold with a bevelled rim `rim` wide, its corners cut by
// `cut` pixels; `inside` paints the middle.
void Plaque(Canvas& c, int rim, int cut, bool raised, const std::function<Colour(int, int)>& inside) {
  const int w = c.W(), h = c.H();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int cx = std::min(x, w - 1 - x), cy = std::min(y, h - 1 - y);
      if (cx + cy < cut) {
        c.Clear(x, y);
        continue;
      }
      const int e = std::min(Edge(x, y, w, h), cx + cy - cut);
      if (e < rim) {
        Colour g = Bevel(x, y, w, h, raised);
        if (e == 0) g = Scale(kGoldDark, 0.6);
        c.Set(x, y, Mix(g, kGold, 0.35 * e));
      } else {
        c.Set(x, y, inside(x, y));
      }
    }
  }
}

// The window: lacquer with a faint cloud pattern and wood grain, a carved
// gold border with key-fret grooves, corner bosses, an ornament at the
// top, the heading plaque and the status band.
gamedata::SpriteImage Window() {
  using namespace lobbylook;
  Canvas c(kScreenW, kScreenH);
  c.Fill([](int x, int y) {
    const double clouds = Smooth(x / 90.0, y / 70.0, 7) * 0.6 + Smooth(x / 31.0, y / 27.0, 11) * 0.4;
    const double swirl = std::sin(clouds * 9.0);
    Colour base = Mix(kLacquer, kLacquerDeep, 0.25 + 0.5 * std::abs(y - 240) / 240.0);
    base = Mix(base, Scale(kLacquer, 1.2), std::max(0.0, swirl - 0.8) * 0.6);
    base = Scale(base, 1.0 + 0.05 * Grain(x / 3, y, 3) + 0.04 * std::sin(x * 0.7 + Smooth(x / 8.0, y / 60.0, 5) * 6));
    return base;
  });
  // The border.
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      const int e = Edge(x, y, kScreenW, kScreenH);
      if (e >= kBorder) continue;
      const bool horizontal = std::min(y, kScreenH - 1 - y) <= std::min(x, kScreenW - 1 - x);
      const int along = horizontal ? x : y;
      Colour g = Mix(kGold, kGoldLight, 0.25 + 0.2 * std::sin(along * 0.05));
      if (e < 2 || e >= kBorder - 2) g = Scale(kGoldDark, e < 1 || e == kBorder - 1 ? 0.5 : 0.9);
      else if (e == 2 || e == kBorder - 3) g = e == 2 ? kGoldLight : kGoldDark;
      else {
        // Key fret: a groove that turns every 12 pixels.
        const int cell = along % 24, depth = e - 4;
        const bool groove = (cell < 2 || (cell >= 12 && cell < 14)) ? depth >= 1 && depth <= 8
                                                                       : (depth == 1 && cell < 14) || (depth == 8 && cell >= 12) ||
                                                                             (depth == 1 && cell >= 22);
        if (groove) g = Scale(kGoldDark, 0.8);
      }
      c.Set(x, y, Scale(g, 1.0 + 0.06 * Grain(x, y, 17)));
    }
  }
  // Corner bosses.
  for (int corner = 0; corner < 4; ++corner) {
    const int cx = corner % 2 ? kScreenW - 1 - kBorder / 2 : kBorder / 2;
    const int cy = corner / 2 ? kScreenH - 1 - kBorder / 2 : kBorder / 2;
    for (int y = cy - 14; y <= cy + 14; ++y) {
      for (int x = cx - 14; x <= cx + 14; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d > 14) continue;
        const double light = 0.5 + 0.5 * ((cx - x) + (cy - y)) / 20.0;
        Colour g = Mix(kGoldDark, kGoldLight, light);
        if (d > 12.5) g = Scale(kGoldDark, 0.6);
        else if (d < 5) g = Mix(Colour{150, 20, 20}, Colour{220, 60, 40}, light);
        c.Set(x, y, g);
      }
    }
  }
  // The ornament at the top: a gold lozenge between two scrolls.
  for (int y = 24; y < 96; ++y) {
    for (int x = 196; x < 444; ++x) {
      const double dx = std::abs(x - 320.0), dy = std::abs(y - 58.0);
      const double lozenge = dx / 40.0 + dy / 30.0;
      if (lozenge < 1.0) {
        const Colour g = lozenge > 0.85 ? Scale(kGoldDark, 0.7) : lozenge < 0.35 ? Colour{176, 24, 22}
                                                                                   : Mix(kGoldLight, kGold, lozenge);
        c.Set(x, y, g);
        continue;
      }
      // The scrolls: spirals to both sides.
      const double sx = dx - 70, sy = y - 58.0;
      const double r = std::hypot(sx, sy), a = std::atan2(sy, sx);
      const double spiral = std::fmod(r - a * 4.0 + 100.0, 8.0 * kPi / 2);
      if (r < 26 && dx > 40 && dx < 110 && spiral < 2.2) c.Set(x, y, Mix(kGold, kGoldLight, 0.4 - sy / 60.0));
      if (dy < 1.2 && dx > 40 && dx < 124) c.Set(x, y, kGold);
    }
  }
  // The heading plaque: black lacquer in a gold rim with cut corners.
  for (int y = kPlaqueTop; y < kPlaqueBottom; ++y) {
    for (int x = kPlaqueLeft; x < kPlaqueRight; ++x) {
      const int lx = x - kPlaqueLeft, ly = y - kPlaqueTop;
      const int w = kPlaqueRight - kPlaqueLeft, h = kPlaqueBottom - kPlaqueTop;
      const int cx = std::min(lx, w - 1 - lx), cy = std::min(ly, h - 1 - ly);
      if (cx + cy < 6) continue;
      const int e = std::min(Edge(lx, ly, w, h), cx + cy - 6);
      if (e < 4) c.Set(x, y, e == 0 ? Scale(kGoldDark, 0.6) : Bevel(lx, ly, w, h, true));
      else c.Set(x, y, Mix(Colour{40, 10, 10}, Colour{20, 4, 4}, static_cast<double>(ly) / h));
    }
  }
  // The status band: a recess between two gold lines.
  for (int y = kStatusTop - 1; y <= kStatusBottom; ++y) {
    for (int x = kStatusLeft; x < kStatusRight; ++x) {
      if (y == kStatusTop - 1 || y == kStatusBottom) c.Set(x, y, kGold);
      else c.Set(x, y, Mix(Colour{30, 4, 6}, Colour{46, 8, 10}, static_cast<double>(y - kStatusTop) / 34.0));
    }
  }
  return c.Image();
}

// A brazier: a bronze bowl on three legs, its flames licking upward; the
// frames loop.
std::vector<gamedata::SpriteImage> Fire(std::uint32_t seed) {
  using namespace lobbylook;
  std::vector<gamedata::SpriteImage> frames;
  const int w = kFireW, h = kFireH, bowlTop = h - 26;
  for (int f = 0; f < kFireFrames; ++f) {
    const double t = 2 * kPi * f / kFireFrames;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) c.Clear(x, y);
    }
    const double phase = (seed % 7) * 0.9;
    for (int y = 0; y < bowlTop + 4; ++y) {
      const double up = static_cast<double>(bowlTop + 4 - y) / (bowlTop + 4);  // 0 at the bowl, 1 at the top
      const double sway = 3.0 * std::sin(y * 0.13 + t + phase) * up + 1.5 * std::sin(y * 0.29 - 2 * t) * up;
      const double top = 0.84 + 0.12 * std::sin(t + phase) + 0.04 * std::sin(3 * t);
      const double half = (w * 0.36) * std::pow(std::max(0.0, 1.0 - up / top), 0.7);
      for (int x = 0; x < w; ++x) {
        const double d = std::abs(x - (w / 2.0 - 0.5) - sway) / std::max(half, 0.01);
        const double lick = Smooth(x * 0.22, (y + f * 9.0) * 0.16, seed) * 0.55 +
                            Smooth(x * 0.5, (y + f * 5.0) * 0.4, seed + 3) * 0.25;
        const double heat = (1.0 - d) * (1.0 - up * 0.5) + lick * 0.5 - 0.25;
        if (half <= 0.5 || heat < 0.16) continue;
        Colour col = heat < 0.35   ? Colour{168, 32, 12}
                     : heat < 0.6  ? Mix(Colour{230, 92, 16}, Colour{250, 150, 30}, (heat - 0.35) / 0.25)
                     : heat < 0.85 ? Mix(Colour{255, 190, 50}, Colour{255, 226, 110}, (heat - 0.6) / 0.25)
                                   : Colour{255, 246, 206};
        c.Set(x, y, col);
      }
    }
    // The bowl and its legs, the same in every frame.
    for (int y = bowlTop; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double nx = (x - (w / 2.0 - 0.5)) / (w / 2.0), ny = static_cast<double>(y - bowlTop) / 12.0;
        const bool bowl = y < bowlTop + 12 && std::abs(nx) < 1.0 - ny * ny * 0.35;
        const bool rim = y < bowlTop + 2 && std::abs(nx) < 1.0;
        const bool leg = y >= bowlTop + 12 && (std::abs(nx) > 0.55 && std::abs(nx) < 0.72 ? true : std::abs(nx) < 0.08);
        const bool foot = y >= h - 3 && std::abs(nx) < 0.9 && (std::abs(nx) > 0.5 || std::abs(nx) < 0.2);
        if (!(bowl || rim || leg || foot)) continue;
        const double light = 0.55 - nx * 0.35 - (rim ? -0.3 : 0.0);
        Colour bronze = Mix(Colour{70, 40, 16}, Colour{214, 160, 80}, light);
        if (bowl && !rim && (y - bowlTop) % 5 == 3) bronze = Scale(bronze, 0.7);  // bands cast in the bronze
        c.Set(x, y, bronze);
      }
    }
    frames.push_back(c.Image());
  }
  return frames;
}

// The button plaque: dark lacquer in a gold rim, raised and pressed.
std::vector<gamedata::SpriteImage> Button() {
  using namespace lobbylook;
  std::vector<gamedata::SpriteImage> frames;
  for (bool raised : {true, false}) {
    Canvas c(kButtonW, kButtonH);
    Plaque(c, 3, 3, raised, [&](int x, int y) {
      const double t = static_cast<double>(y) / kButtonH;
      Colour in = raised ? Mix(Colour{110, 30, 20}, Colour{58, 12, 10}, t) : Mix(Colour{44, 8, 6}, Colour{70, 18, 12}, t);
      if (y == 4 || y == kButtonH - 5 || x == 4 || x == kButtonW - 5) in = Scale(in, 0.7);
      return Scale(in, 1.0 + 0.05 * Grain(x, y, raised ? 21 : 22));
    });
    frames.push_back(c.Image());
  }
  return frames;
}

// A list's frame: a gold rim round a dark inset with a soft inner shadow.
gamedata::SpriteImage ListFrame(int w, int h) {
  Canvas c(w, h);
  Plaque(c, 4, 2, true, [&](int x, int y) {
    const int e = Edge(x, y, w, h) - 4;
    const Colour in = Scale(kInset, 1.0 + 0.08 * Grain(x, y, 31));
    return e < 3 ? Scale(in, 0.5 + 0.15 * e) : in;
  });
  return c.Image();
}

// A bar's track: a dark groove with bronze lips.
gamedata::SpriteImage Track(int w, int h) {
  Canvas c(w, h);
  const bool across = w > h;
  c.Fill([&](int x, int y) {
    const int e = across ? std::min(y, h - 1 - y) : std::min(x, w - 1 - x);
    if (e == 0) return Scale(kGoldDark, 0.8);
    if (e == 1) return Colour{120, 82, 30};
    return Scale(Colour{26, 12, 8}, 1.0 + 0.1 * Grain(x, y, 41));
  });
  return c.Image();
}

// An arrow button pointing `dir` (0 up, 1 down, 2 left, 3 right).
std::vector<gamedata::SpriteImage> Arrow(int dir) {
  using namespace lobbylook;
  std::vector<gamedata::SpriteImage> frames;
  for (bool raised : {true, false}) {
    Canvas c(kBarThick, kBarThick);
    const int shift = raised ? 0 : 1;
    Plaque(c, 2, 1, raised, [&](int x, int y) {
      // A triangle of about 8 pixels in the middle.
      const double u = (dir < 2 ? x : y) - 7.5 - shift, v = (dir < 2 ? y : x) - 7.5 - shift;
      const double along = dir == 0 || dir == 2 ? v + 3 : 3 - v;  // 0 at the tip
      const bool in = along >= 0 && along <= 6 && std::abs(u) <= along * 0.67 + 0.2;
      return in ? Colour{48, 18, 8} : Mix(Colour{176, 128, 52}, Colour{132, 90, 34}, static_cast<double>(y) / 16);
    });
    frames.push_back(c.Image());
  }
  return frames;
}

// A slider: a gold bar with three grip lines across it.
std::vector<gamedata::SpriteImage> Slider(int w, int h) {
  std::vector<gamedata::SpriteImage> frames;
  const bool across = w > h;
  for (bool raised : {true, false}) {
    Canvas c(w, h);
    Plaque(c, 2, 1, raised, [&](int x, int y) {
      const int along = across ? x : y, mid = (across ? w : h) / 2;
      const int off = along - mid;
      if (off == -4 || off == 0 || off == 4) return Scale(kGoldDark, 0.9);
      if (off == -3 || off == 1 || off == 5) return kGoldLight;
      return raised ? Mix(kGold, kGoldLight, 0.2) : Scale(kGold, 0.8);
    });
    frames.push_back(c.Image());
  }
  return frames;
}

// Parchment: warm paper with fibres and burnt edges.
gamedata::SpriteImage Parchment(int w, int h, std::uint32_t seed) {
  Canvas c(w, h);
  c.Fill([&](int x, int y) {
    const double fibre = Smooth(x / 14.0, y / 2.5, seed) * 0.6 + Smooth(x / 40.0, y / 30.0, seed + 1) * 0.4;
    Colour p = Mix(Colour{238, 222, 180}, Colour{214, 188, 136}, fibre);
    p = Scale(p, 1.0 + 0.04 * Grain(x, y, seed + 2));
    const int e = Edge(x, y, w, h);
    if (e == 0) return Colour{92, 56, 24};
    if (e < 5) return Mix(Colour{150, 104, 52}, p, e / 5.0 + 0.1 * Smooth(x / 5.0, y / 5.0, seed + 3));
    return p;
  });
  return c.Image();
}

// The caret of the name field: a bar of the field's blue.
gamedata::SpriteImage Caret() {
  using namespace lobbylook;
  Canvas c(kCaretW, kCaretH);
  c.Fill([](int, int) { return Colour{40, 40, 208}; });
  return c.Image();
}

// The portrait frame: carved gold round an open window.
gamedata::SpriteImage PortraitFrame() {
  using namespace lobbylook;
  Canvas c(kPortraitFrameW, kPortraitFrameH);
  const int w = c.W(), h = c.H(), rim = kPortraitInset;
  c.Fill([&](int x, int y) {
    const int e = Edge(x, y, w, h);
    Colour g = Bevel(x, y, w, h, true);
    if (e == 0 || e == rim - 1) g = Scale(kGoldDark, 0.55);
    else if (e == 1) g = kGoldLight;
    else if (e == rim - 2) g = kGoldDark;
    else g = Mix(kGold, kGoldLight, 0.3 + 0.3 * std::sin((x + y) * 0.6));
    return Scale(g, 1.0 + 0.05 * Grain(x, y, 51));
  });
  for (int y = rim; y < h - rim; ++y) {
    for (int x = rim; x < w - rim; ++x) c.Clear(x, y);
  }
  return c.Image();
}

bool Write(const std::string& root, const std::string& file, std::vector<gamedata::SpriteImage> frames,
           int interval = 100) {
  gamedata::SpriteSet set;
  set.frames = std::move(frames);
  set.interval = interval;
  const std::string bytes = gamedata::WriteSpriteFile(set);
  if (bytes.empty() || !gamedata::WriteFile(root, lobbylook::kSkinFolder + file, bytes)) {
    std::fprintf(stderr, "mkgame: cannot write the lobby skin's %s\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool MakeLobbySkin(const std::string& root) {
  using namespace lobbylook;
  return Write(root, "window.mpc", {Window()}) && Write(root, "fireleft.mpc", Fire(101), kFireInterval) &&
         Write(root, "fireright.mpc", Fire(202), kFireInterval) && Write(root, "button.mpc", Button()) &&
         Write(root, "list.mpc", {ListFrame(kListW, kListH)}) &&
         Write(root, "listsmall.mpc", {ListFrame(kListW, kSmallListH)}) &&
         Write(root, "vtrack.mpc", {Track(kBarThick, kBarLong)}) &&
         Write(root, "vtracksmall.mpc", {Track(kBarThick, kSmallBarLong)}) &&
         Write(root, "htrack.mpc", {Track(kHBarLong, kBarThick)}) && Write(root, "arrowup.mpc", Arrow(0)) &&
         Write(root, "arrowdown.mpc", Arrow(1)) && Write(root, "arrowleft.mpc", Arrow(2)) &&
         Write(root, "arrowright.mpc", Arrow(3)) && Write(root, "vslider.mpc", Slider(kBarThick, kSliderLong)) &&
         Write(root, "hslider.mpc", Slider(kSliderLong, kBarThick)) &&
         Write(root, "namefield.mpc", {Parchment(kNameFieldW, kNameFieldH, 61)}) &&
         Write(root, "sessioninfo.mpc", {Parchment(kSessionInfoW, kSessionInfoH, 71)}) &&
         Write(root, "caret.mpc", {Caret()}) && Write(root, "portrait.mpc", {PortraitFrame()});
}

}  // namespace mkgame
