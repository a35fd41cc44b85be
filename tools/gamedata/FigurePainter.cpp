/*
 * Paints a posed body limb by limb into an image of palette indexes with the help of a depth
 * buffer, and flattens the same limbs into a shadow mask. PaintFigure takes each limb from body
 * space through the world to the screen, lets the nearest surface win each pixel, picks a shade
 * from the surface's slope toward the light, and adds outlines in a last pass, once all depths are
 * known. The frames hold bare indexes, so the encoders need the same canvas, and
 * EncodeFigureSprite a palette with the same layout, as the painting used.
 */
#include "gamedata/FigurePainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"

namespace gamedata {
namespace {

struct P2 {
  double x, y, depth;
};

// The ground points that a standing figure's shadow falls toward: right and
// toward the viewer, away from the light in the upper left.
constexpr double kShadowX = 0.34;
constexpr double kShadowY = 0.15;

// Light on the screen (x right, y down, z toward the viewer).
constexpr double kLightX = -0.55, kLightY = -0.62, kLightZ = 0.56;

// The clamp comes first because converting a double outside the byte's range is undefined.
std::uint8_t Channel(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

}  // namespace

FigurePalette::FigurePalette(const std::vector<Rgb>& materials, Rgb outline)
    : materials_(static_cast<int>(materials.size())) {
  colours_.push_back(outline);
  for (const Rgb& m : materials) {
    for (int s = 0; s < kFigureShades; ++s) {
      // From deep shade to a light highlight above the base colour.
      const double k = 0.38 + 0.82 * s / (kFigureShades - 1);
      // The factor k runs from 0.38 to 1.20 and the last shade gets 18 more: a base channel of 100
      // gives 38 at s = 0 and 138 at s = 6, while 200 would reach 258 and is cut to 255.
      const double lift = s == kFigureShades - 1 ? 18 : 0;
      colours_.push_back(Rgb{Channel(m.r * k + lift), Channel(m.g * k + lift), Channel(m.b * k + lift)});
    }
  }
}

FigureFrame PaintFigure(const std::vector<Limb>& limbs, double facing, const FigurePalette& palette,
                        const FigureCanvas& canvas) {
  const int w = canvas.width, h = canvas.height;
  const std::size_t n = static_cast<std::size_t>(w) * h;
  FigureFrame out;
  out.indexes.assign(n, -1);
  out.shadow.assign(n, false);
  // Larger means nearer to the viewer; minus infinity lets the first surface at a pixel through.
  std::vector<double> depth(n, -std::numeric_limits<double>::infinity());

  // Body space to the world (x right, y toward the viewer, z up).
  const double fx = -std::sin(facing), fy = std::cos(facing);  // forward
  // At facing 0 forward is (0, 1), down the screen, and the right hand is at (-1, 0), the screen's
  // left, because the figure looks at the viewer.
  const double rx = -std::cos(facing), ry = -std::sin(facing);  // the figure's right
  const auto world = [&](const V3& p, double& X, double& Y, double& Z) {
    X = p.x * rx + p.y * fx;
    Y = p.x * ry + p.y * fy;
    Z = p.z;
  };
  const auto screen = [&](const V3& p) {
    double X, Y, Z;
    world(p, X, Y, Z);
    // Distance along the ground is halved on the screen while height keeps its full length: a
    // point 60 above the origin is drawn 60 pixels higher and has depth 30.
    return P2{canvas.groundX + X, canvas.groundY + 0.5 * Y - Z, 0.866 * Y + 0.5 * Z};
  };
  const auto ground = [&](const V3& p) {
    double X, Y, Z;
    world(p, X, Y, Z);
    // Points below the ground cast as if they lay on it. A point 60 up throws its shadow 20.4
    // pixels right and 9 down; the factor 2.0 below cancels the halving of Y.
    const double z = std::max(0.0, Z);
    return P2{canvas.groundX + X + z * kShadowX * 1.0, canvas.groundY + 0.5 * (Y + z * kShadowY * 2.0), 0};
  };
  const double ll = std::sqrt(kLightX * kLightX + kLightY * kLightY + kLightZ * kLightZ);
  const double lx = kLightX / ll, ly = kLightY / ll, lz = kLightZ / ll;

  // Calls f(x, y, t, d2, r) for the pixels inside a 2D capsule.
  const auto capsule = [&](const P2& a, const P2& b, double ra, double rb, auto&& f) {
    const double rmax = std::max(ra, rb);
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - rmax)));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + rmax)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - rmax)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + rmax)));
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        // A limb seen end on has almost no length here, so t stays 0 rather than dividing by
        // nearly nothing.
        double t = len2 > 1e-9 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double cx = a.x + t * dx, cy = a.y + t * dy;
        const double r = ra + t * (rb - ra);
        const double ex = px - cx, ey = py - cy;
        const double d2 = ex * ex + ey * ey;
        if (d2 > r * r || r <= 0) continue;
        // ex and ey are the pixel's offset from the axis, at most r long, and r is above zero
        // here, so the callback may divide by it.
        f(x, y, t, ex, ey, r);
      }
    }
  };

  for (const Limb& limb : limbs) {
    const P2 a = screen(limb.a), b = screen(limb.b);
    capsule(a, b, limb.ra, limb.rb, [&](int x, int y, double t, double ex, double ey, double r) {
      const double nx = ex / r, ny = ey / r;
      // The cross-section is treated as a ball of radius r: nz is how squarely the surface faces
      // the viewer, and nz * r lifts the middle of the limb nearer than its rim.
      const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
      const double d = a.depth + t * (b.depth - a.depth) + nz * r;
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      // On equal depth the earlier limb keeps the pixel; otherwise the order of the limbs does not
      // matter.
      if (d <= depth[i]) return;
      depth[i] = d;
      const double lit = std::max(0.0, nx * lx + ny * ly + nz * lz);
      const double shade = 0.22 + 0.78 * lit;
      // A surface squarely facing the viewer has lit = 0.56 and shade 0.657, which gives step 4;
      // full light gives 7, clamped to 6. The material must be one of the palette's, as Index does
      // not check it.
      const int s = std::clamp(static_cast<int>(shade * kFigureShades), 0, kFigureShades - 1);
      out.indexes[i] = palette.Index(limb.material, s);
    });
    if (!limb.castsShadow) continue;
    const P2 ga = ground(limb.a), gb = ground(limb.b);
    capsule(ga, gb, limb.ra * 0.8, limb.rb * 0.8, [&](int x, int y, double, double, double, double) {
      out.shadow[static_cast<std::size_t>(y) * w + x] = true;
    });
  }

  // Outlines: where a nearer part overlaps a farther one, the farther side
  // of the edge darkens; around the silhouette one pixel of outline.
  std::vector<int> lined = out.indexes;
  const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = at(x, y);
      const bool opaque = out.indexes[i] >= 0;
      bool edge = false;
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int qx = x + dx, qy = y + dy;
        if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
        const std::size_t q = at(qx, qy);
        if (out.indexes[q] < 0) continue;
        // Neighbours are read from out.indexes and not from `lined`, so an outline does not spread
        // from pixels just outlined. The margin of 5 keeps smooth joints free of lines: a pixel at
        // depth 12 darkens beside one at 20, but not beside one at 16.
        if (!opaque || depth[q] > depth[i] + 5) edge = true;
      }
      if (edge) lined[i] = 0;
    }
  }
  out.indexes = std::move(lined);
  return out;
}

std::string EncodeFigureSprite(const std::vector<FigureFrame>& frames, const FigurePalette& palette,
                               const FigureCanvas& canvas, int directions, int interval) {
  MpcSpec desc;
  desc.width = canvas.width;
  desc.height = canvas.height;
  desc.directions = directions;
  desc.interval = interval;
  desc.bottom = 0;
  desc.palette = palette.Colours();
  for (const FigureFrame& f : frames) desc.frames.push_back(EncodeSpriteFrame(canvas.width, canvas.height, f.indexes));
  return EncodeMpc(desc);
}

std::string EncodeFigureShadow(const std::vector<FigureFrame>& frames, const FigureCanvas& canvas) {
  ShdSpec desc;
  desc.width = canvas.width;
  desc.height = canvas.height;
  desc.bottom = 0;
  for (const FigureFrame& f : frames) desc.frames.push_back(EncodeShadowFrame(canvas.width, canvas.height, f.shadow));
  return EncodeShd(desc);
}

}  // namespace gamedata
