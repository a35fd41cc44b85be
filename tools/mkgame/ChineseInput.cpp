// The pinyin box "\mpc\ui\Common\ChineseInput.mpc" and the chat's caret
// "\mpc\ui\Common\Cursor.mpc", drawn in code.
//
// The box is 560 x 90, so that it ends inside the 640-pixel frame where the
// character creation screen puts it (75 pixels in): dark lacquer with a
// faint grain inside a gold rim with rounded corners, and three sunken
// bands where the text goes: the composed text (drawn at +30, +10), the
// typed letters (+30, +34) and the row of candidates (+30, +60). The caret
// is a light 2 x 16 bar.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gamedata/GameTree.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "mkgame/Generators.h"

namespace mkgame {

namespace {

constexpr int kW = 560, kH = 90, kCorner = 8;
constexpr int kLacquerShades = 24, kGoldShades = 16, kBandShades = 8;
// Palette layout.
constexpr int kLacquer = 0;
constexpr int kGold = kLacquer + kLacquerShades;
constexpr int kBand = kGold + kGoldShades;
constexpr int kBandRim = kBand + kBandShades;
constexpr int kRimDark = kBandRim + 2;

std::uint8_t Channel(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

std::vector<gamedata::Rgb> BoxPalette() {
  std::vector<gamedata::Rgb> p;
  for (int i = 0; i < kLacquerShades; ++i) {  // dark red-black, dark to lighter
    const double t = static_cast<double>(i) / (kLacquerShades - 1);
    p.push_back({Channel(18 + 34 * t), Channel(5 + 9 * t), Channel(4 + 6 * t)});
  }
  for (int i = 0; i < kGoldShades; ++i) {  // bronze to bright gold
    const double t = static_cast<double>(i) / (kGoldShades - 1);
    p.push_back({Channel(110 + 140 * t), Channel(70 + 140 * t), Channel(18 + 90 * t)});
  }
  for (int i = 0; i < kBandShades; ++i) {  // the sunken bands, nearly black
    const double t = static_cast<double>(i) / (kBandShades - 1);
    p.push_back({Channel(8 + 14 * t), Channel(3 + 5 * t), Channel(3 + 4 * t)});
  }
  p.push_back({150, 110, 40});  // band rim, upper and left edges (shade)
  p.push_back({214, 176, 84});  // band rim, lower and right edges (light)
  p.push_back({40, 24, 8});     // the outermost line of the rim
  return p;
}

// Distance from the box's edge with rounded corners; negative outside.
double Inside(int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  const double cx = std::clamp(px, double{kCorner}, double{kW - kCorner});
  const double cy = std::clamp(py, double{kCorner}, double{kH - kCorner});
  const double d = std::hypot(px - cx, py - cy);
  if (px >= kCorner && px <= kW - kCorner) return std::min(py, kH - py);
  if (py >= kCorner && py <= kH - kCorner) return std::min(px, kW - px);
  return kCorner - d;
}

// A repeatable grain: a few slow waves along the rows.
double Grain(int x, int y) {
  return 0.5 * std::sin(x * 0.031 + y * 0.7) + 0.3 * std::sin(x * 0.113 + 2.1) * std::sin(y * 1.9) +
         0.2 * std::sin(x * 0.007 + y * 0.21);
}

struct Band {
  int left, top, right, bottom;  // exclusive right and bottom
};
// Text of the 16-dot font is 16 pixels high; each band leaves 3 pixels
// above and below it.
constexpr Band kBands[] = {
    {22, 7, kW - 22, 29},   // composed text at y + 10
    {22, 31, 420, 53},      // typed letters at y + 34
    {22, 57, kW - 22, 79},  // candidates at y + 60
};

int BoxPixel(int x, int y) {
  const double in = Inside(x, y);
  if (in <= 0) return -1;
  if (in < 1) return kRimDark;
  if (in < 5) {
    // The rim: lit from the upper left, its middle line the brightest.
    const double ridge = 1.0 - std::abs(in - 3.0) / 2.0;
    const double light = (x < kW / 2 ? 0.15 : -0.1) + (y < kH / 2 ? 0.15 : -0.15);
    const int shade = static_cast<int>(std::lround((0.35 + 0.5 * ridge + light) * (kGoldShades - 1)));
    return kGold + std::clamp(shade, 0, kGoldShades - 1);
  }
  for (const Band& b : kBands) {
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) continue;
    if (y == b.top || x == b.left) return kBandRim;
    if (y == b.bottom - 1 || x == b.right - 1) return kBandRim + 1;
    const double t = static_cast<double>(y - b.top) / (b.bottom - b.top);
    const int shade = static_cast<int>(std::lround(t * (kBandShades - 1) * 0.6 + (Grain(x, y) + 1) * 0.6));
    return kBand + std::clamp(shade, 0, kBandShades - 1);
  }
  // Lacquer: lighter toward the top, a gloss along the upper edge, grain.
  const double t = 1.0 - static_cast<double>(y) / kH;
  const double gloss = y < 14 ? (14 - y) / 14.0 * 0.35 : 0.0;
  const double v = 0.25 + 0.4 * t + gloss + 0.08 * Grain(x, y);
  return kLacquer + std::clamp(static_cast<int>(std::lround(v * (kLacquerShades - 1))), 0, kLacquerShades - 1);
}

bool WriteBox(const std::string& root) {
  std::vector<int> cells(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) cells[static_cast<std::size_t>(y) * kW + x] = BoxPixel(x, y);
  }
  gamedata::MpcSpec desc;
  desc.width = kW;
  desc.height = kH;
  desc.directions = 1;
  desc.palette = BoxPalette();
  desc.frames.push_back(gamedata::EncodeSpriteFrame(kW, kH, cells));
  return gamedata::WriteFile(root, "\\mpc\\ui\\common\\ChineseInput.mpc", gamedata::EncodeMpc(desc));
}

// The caret: light, its ends a little dimmer.
bool WriteCaret(const std::string& root) {
  constexpr int w = 2, h = 16;
  std::vector<int> cells(w * h, 0);
  for (int x = 0; x < w; ++x) cells[x] = cells[(h - 1) * w + x] = 1;
  gamedata::MpcSpec desc;
  desc.width = w;
  desc.height = h;
  desc.directions = 1;
  desc.palette = {{250, 248, 236}, {200, 196, 180}};
  desc.frames.push_back(gamedata::EncodeSpriteFrame(w, h, cells));
  return gamedata::WriteFile(root, "\\mpc\\ui\\common\\Cursor.mpc", gamedata::EncodeMpc(desc));
}

}  // namespace

bool MakeChineseInput(const std::string& root) {
  if (!WriteBox(root) || !WriteCaret(root)) {
    std::fprintf(stderr, "mkgame: cannot write the pinyin box and the caret\n");
    return false;
  }
  return true;
}

}  // namespace mkgame
