// The title picture "\mpc\ui\title\title.bmp": a dusk over layered
// mountains with a pagoda on the ridge, a pine in front and a lake that
// mirrors it all, painted in code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gamedata/BitmapWriter.h"
#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"

namespace mkgame {
namespace {

constexpr int kW = 640, kH = 480;
constexpr int kShore = 410;  // the lake starts here

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

double Noise1(double x, std::uint32_t seed) {
  const double i = std::floor(x);
  const double f = x - i;
  const auto at = [&](double k) { return (Hash(static_cast<std::uint32_t>(static_cast<int>(k)) * 2654435761u ^ seed) & 0xFFFF) / 65535.0; };
  const double t = (1 - std::cos(f * 3.14159265358979)) / 2;
  return at(i) + (at(i + 1) - at(i)) * t;
}

// A ridge line: octaves of smooth noise.
double Ridge(double x, std::uint32_t seed, double base, double amplitude) {
  double h = 0, amp = 1, freq = 1.0 / 160, total = 0;
  for (int o = 0; o < 5; ++o) {
    h += Noise1(x * freq, seed + o * 977) * amp;
    total += amp;
    amp *= 0.5;
    freq *= 2.1;
  }
  return base - amplitude * (h / total);
}

Colour Sky(int y) {
  const Colour top{18, 16, 58}, mid{118, 48, 112}, low{252, 150, 72};
  const double t = static_cast<double>(y) / kShore;
  return t < 0.55 ? Mix(top, mid, t / 0.55) : Mix(mid, low, (t - 0.55) / 0.45);
}

void Paint(std::vector<Colour>& px) {
  const double sunX = 446, sunY = 262, sunR = 38;
  for (int y = 0; y < kShore; ++y) {
    for (int x = 0; x < kW; ++x) {
      Colour c = Sky(y);
      const double d = std::hypot(x - sunX, y - sunY);
      const double glow = std::exp(-d / 90.0) * 0.85 + std::exp(-d / 260.0) * 0.25;
      c = Mix(c, Colour{255, 214, 150}, glow);
      if (d < sunR) c = Mix(Colour{255, 236, 180}, Colour{255, 190, 110}, (y - (sunY - sunR)) / (2 * sunR));
      // Stars where the sky is still dark.
      const std::uint32_t h = Hash(static_cast<std::uint32_t>(y * kW + x) ^ 0x51ED27u);
      if (y < 200 && h % 1400 == 0) c = Mix(c, Colour{255, 250, 235}, 0.5 + (h >> 20 & 0xFF) / 512.0 - y / 400.0);
      px[y * kW + x] = c;
    }
  }
  // Three ranges, the far ones lost in the haze of the sunset.
  struct Range {
    std::uint32_t seed;
    double base, amplitude;
    Colour colour;
    double haze;
  };
  const Range ranges[] = {
      {11, 350, 100, {92, 62, 120}, 0.55},
      {23, 372, 95, {58, 36, 86}, 0.3},
      {37, 404, 70, {30, 18, 48}, 0.08},
  };
  for (const Range& r : ranges) {
    for (int x = 0; x < kW; ++x) {
      const double top = Ridge(x, r.seed, r.base, r.amplitude);
      for (int y = 0; y < kShore; ++y) {
        Colour& c = px[y * kW + x];
        if (y >= top) {
          const double depth = (y - top) / 80.0;
          c = Mix(Mix(r.colour, Sky(kShore - 20), r.haze), Colour{10, 6, 20}, depth * 0.35);
        } else if (top - y < 26) {
          // Mist rising above each range.
          c = Mix(c, Colour{236, 170, 150}, std::exp(-(top - y) / 9.0) * 0.28);
        }
      }
    }
  }
  // The pagoda on the near ridge, tier above tier with curled eaves.
  const Colour ink{16, 8, 26};
  const double baseX = 532, groundY = Ridge(baseX, 37, 404, 70) + 6;
  double y = groundY;
  for (int tier = 0; tier < 5; ++tier) {
    const double body = 24 - tier * 3.5, roof = 46 - tier * 6.5, bodyH = 16 - tier * 1.5, roofH = 7;
    for (int yy = static_cast<int>(y - bodyH); yy < static_cast<int>(y); ++yy) {
      for (int xx = static_cast<int>(baseX - body / 2); xx <= static_cast<int>(baseX + body / 2); ++xx) {
        if (yy >= 0 && xx >= 0 && xx < kW) px[yy * kW + xx] = ink;
      }
    }
    y -= bodyH;
    for (int k = 0; k < static_cast<int>(roofH); ++k) {
      const double half = roof / 2 - k * (roof / 2 - body / 2) / roofH;
      const int yy = static_cast<int>(y) - k;
      for (int xx = static_cast<int>(baseX - half); xx <= static_cast<int>(baseX + half); ++xx) {
        if (yy >= 0 && xx >= 0 && xx < kW) px[yy * kW + xx] = ink;
      }
    }
    // Eave tips curling up.
    for (int s : {-1, 1}) {
      for (int k = 0; k < 4; ++k) {
        const int xx = static_cast<int>(baseX + s * (roof / 2 + k * 0.7)), yy = static_cast<int>(y) - k - 1;
        if (yy >= 0 && xx >= 0 && xx < kW) px[yy * kW + xx] = ink;
      }
    }
    y -= roofH;
  }
  for (int yy = static_cast<int>(y) - 18; yy < static_cast<int>(y); ++yy) {
    for (int xx = static_cast<int>(baseX) - 1; xx <= static_cast<int>(baseX) + 1; ++xx) px[yy * kW + xx] = ink;
  }
  // A pine in the foreground, left.
  const double trunkX = 92;
  for (int yy = 250; yy < kShore; ++yy) {
    for (int xx = -5; xx <= 5; ++xx) {
      if (std::abs(xx) <= 3 + (yy - 250) / 60) px[yy * kW + static_cast<int>(trunkX) + xx] = ink;
    }
  }
  for (int layer = 0; layer < 6; ++layer) {
    const double tipY = 150 + layer * 38, spread = 36 + layer * 15, height = 70;
    for (int k = 0; k < static_cast<int>(height); ++k) {
      const int yy = static_cast<int>(tipY) + k;
      const double half = spread * k / height * (0.85 + 0.15 * Noise1(yy * 0.4, 99 + layer));
      for (int xx = static_cast<int>(trunkX - half); xx <= static_cast<int>(trunkX + half); ++xx) {
        if (xx >= 0 && xx < kW && yy < kShore) px[yy * kW + xx] = ink;
      }
    }
  }
  // The lake mirrors the scene, darker and bluer, broken by ripples.
  for (int yy = kShore; yy < kH; ++yy) {
    const int depth = yy - kShore;
    for (int xx = 0; xx < kW; ++xx) {
      const int ripple = static_cast<int>(std::lround(std::sin(yy * 0.9 + xx * 0.02) * (1 + depth * 0.06)));
      const int sx = std::clamp(xx + ripple, 0, kW - 1);
      const int sy = std::clamp(kShore - 1 - depth, 0, kShore - 1);
      Colour c = Mix(px[sy * kW + sx], Colour{20, 30, 70}, 0.35 + depth * 0.004);
      if ((Hash(static_cast<std::uint32_t>(yy * 977 + xx / 9)) & 31) == 0) c = Mix(c, Colour{255, 220, 170}, 0.18);
      px[yy * kW + xx] = c;
    }
  }
  // A frame of gold and lacquer red.
  for (int yy = 0; yy < kH; ++yy) {
    for (int xx = 0; xx < kW; ++xx) {
      const int edge = std::min({xx, yy, kW - 1 - xx, kH - 1 - yy});
      if (edge < 4) px[yy * kW + xx] = Mix(Colour{214, 170, 72}, Colour{120, 82, 30}, edge / 4.0);
      else if (edge < 6) px[yy * kW + xx] = Colour{128, 18, 22};
    }
  }
}

}  // namespace

bool MakeTitlePicture(const std::string& root) {
  std::vector<Colour> px(kW * kH);
  Paint(px);
  // The game shows the picture in 16 bits, taking the top 5 or 6 bits of
  // each channel: the smooth sky would show bands. The picture is dithered
  // to those levels here (ordered, 4 x 4), so that the truncation keeps the
  // dither; each level is written with its top bits repeated below.
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<gamedata::Rgb> rgb(px.size());
  for (std::size_t i = 0; i < px.size(); ++i) {
    const int x = static_cast<int>(i % kW), y = static_cast<int>(i / kW);
    const double t = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
    const auto channel = [t](double v, int bits) {
      const int levels = 1 << bits;
      const int level = std::clamp(static_cast<int>(std::floor(std::clamp(v, 0.0, 255.0) * levels / 256.0 + t)), 0, levels - 1);
      return static_cast<std::uint8_t>(level << (8 - bits) | level >> (2 * bits - 8));
    };
    rgb[i] = {channel(px[i].r, 5), channel(px[i].g, 6), channel(px[i].b, 5)};
  }
  if (!gamedata::WriteFile(root, "\\mpc\\ui\\title\\title.bmp", gamedata::EncodeBmp24(kW, kH, rgb))) {
    std::fprintf(stderr, "mkgame: cannot write the title picture\n");
    return false;
  }
  return true;
}

}  // namespace mkgame
