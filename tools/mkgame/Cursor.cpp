// The animated mouse cursor "\mpc\ui\common\mouse.mpc": a gold arrow with a
// dark rim whose gleam runs down the blade, eight frames 100 ms apart. The
// hot spot is the tip, the frames' top-left corner.
#include <cmath>
#include <cstdio>
#include <vector>

#include "gamedata/GameTree.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "mkgame/Generators.h"

namespace mkgame {

namespace {

constexpr int kW = 16, kH = 24, kFrames = 8, kShades = 12;
constexpr int kRim = 0, kGold = 1, kGleam = kGold + kShades;

// The arrow: a triangle with a tail, as a polygon around pixel centres.
bool InArrow(double x, double y) {
  static const double kPoly[][2] = {{0, 0}, {0, 19}, {4.5, 15}, {8.5, 23}, {11.5, 21.5}, {7.5, 13.5}, {13, 13.5}};
  bool in = false;
  const int n = static_cast<int>(std::size(kPoly));
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double xi = kPoly[i][0], yi = kPoly[i][1], xj = kPoly[j][0], yj = kPoly[j][1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

std::vector<gamedata::Rgb> Palette() {
  std::vector<gamedata::Rgb> p;
  p.push_back({24, 12, 4});  // the rim
  for (int i = 0; i < kShades; ++i) {
    const double t = static_cast<double>(i) / (kShades - 1);
    p.push_back({static_cast<std::uint8_t>(150 + 100 * t), static_cast<std::uint8_t>(96 + 110 * t),
                 static_cast<std::uint8_t>(20 + 60 * t)});
  }
  for (int i = 0; i < 3; ++i) {
    p.push_back({255, static_cast<std::uint8_t>(236 + 6 * i), static_cast<std::uint8_t>(170 + 40 * i)});
  }
  return p;
}

std::string Frame(int n) {
  std::vector<int> cells(kW * kH, -1);
  // The gleam: a diagonal band that moves down the arrow frame by frame,
  // inside it in every frame, so that no two frames look alike.
  const double band = 2 + n * 20.0 / (kFrames - 1);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (!InArrow(x + 0.5, y + 0.5)) continue;
      const bool edge = !InArrow(x - 0.5, y + 0.5) || !InArrow(x + 1.5, y + 0.5) || !InArrow(x + 0.5, y - 0.5) ||
                        !InArrow(x + 0.5, y + 1.5);
      int index = kRim;
      if (!edge) {
        const int shade = kShades - 1 - (x + y) * (kShades - 1) / (kW + kH);
        const double d = std::abs((x + y * 0.5) - band);
        index = d < 1.5 ? kGleam + static_cast<int>(d * 2) % 3 : kGold + shade;
      }
      cells[y * kW + x] = index;
    }
  }
  return gamedata::EncodeSpriteFrame(kW, kH, cells);
}

}  // namespace

bool MakeCursor(const std::string& root) {
  gamedata::MpcSpec desc;
  desc.width = kW;
  desc.height = kH;
  desc.directions = 1;
  desc.interval = 100;
  desc.palette = Palette();
  for (int n = 0; n < kFrames; ++n) desc.frames.push_back(Frame(n));
  if (!gamedata::WriteFile(root, "\\mpc\\ui\\common\\mouse.mpc", gamedata::EncodeMpc(desc))) {
    std::fprintf(stderr, "mkgame: cannot write the mouse cursor\n");
    return false;
  }
  return true;
}

}  // namespace mkgame
