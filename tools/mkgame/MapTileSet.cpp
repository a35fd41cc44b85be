// Paints the tile set of the demo maps in code: isometric ground diamonds
// that interlock on the staggered grid, and standing pieces (rocks, bushes,
// walls, trees, flowers) that rise above their cell.
#include "mkgame/MapTileSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gamedata/GameTree.h"
#include "gamedata/SpritePainter.h"

namespace mkgame {
namespace {

using gamedata::Rgba;
using gamedata::SpriteImage;

// Pure integer arithmetic on unsigned values, so overflow wraps and the same inputs give the same
// result on each run. The painters depend on that to produce identical tiles every time. The
// shifts fold high bits into the low ones, which are the bits Unit() keeps.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Maps the low 16 bits of the hash to 0.0 .. 1.0 with both ends possible, so 0x8000 gives about
// 0.5. A test such as Unit(...) > 0.93 therefore picks about 7% of the pixels. Use a different
// seed for each independent pattern, or the patterns will fall on the same pixels.
double Unit(int x, int y, std::uint32_t seed) {
  return (Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xFFFF) / 65535.0;
}

// The clamp lets callers pass sums that overshoot: the tree trunk reaches about 1.1 and simply
// gets colour b. The result is opaque whatever the alpha of a and b.
Rgba Mix(Rgba a, Rgba b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return Rgba{static_cast<std::uint8_t>(a.r + (b.r - a.r) * t), static_cast<std::uint8_t>(a.g + (b.g - a.g) * t),
              static_cast<std::uint8_t>(a.b + (b.b - a.b) * t), 255};
}

// A factor above 1 brightens, and the clamp keeps a channel from wrapping when narrowed to 8 bits:
// 220 * 1.25 is 275 and becomes 255. Alpha is carried over unchanged.
Rgba Shade(Rgba c, double f) {
  const auto ch = [f](int v) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0, 255.0)); };
  return Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Inside the cell's diamond (64x32 box), a little generous so that
// neighbouring diamonds leave no gaps.
bool InDiamond(int x, int y) { return std::abs(x - 31.5) / 32.5 + std::abs(y - 15.5) / 16.5 <= 1.0; }

// The image starts with alpha 0 everywhere. That is what leaves the area around a shape
// transparent, and what ShadowOnGround() tests to find unpainted pixels.
SpriteImage NewImage(int width, int height) {
  SpriteImage img;
  img.width = width;
  img.height = height;
  img.pixels.assign(static_cast<std::size_t>(width) * height, Rgba{0, 0, 0, 0});
  return img;
}

// Replaces the pixel without blending, so whatever is painted later lies on top. Coordinates
// outside the image are dropped, which lets shapes run over the edge.
void Set(SpriteImage& img, int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  img.pixels[static_cast<std::size_t>(y) * img.width + x] = c;
}

Rgba Get(const SpriteImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return Rgba{0, 0, 0, 0};
  return img.pixels[static_cast<std::size_t>(y) * img.width + x];
}

// A ground diamond filled by a colour function of (x, y).
template <typename F>
SpriteImage GroundTile(F colour) {
  // The colour function is called only for pixels inside the diamond, so painters may rely on the
  // coordinate ranges that hold there.
  SpriteImage img = NewImage(64, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (InDiamond(x, y)) Set(img, x, y, colour(x, y));
    }
  }
  return img;
}

// Light from the upper left: the diamond's upper-left edge is brighter.
double EdgeLight(int x, int y) {
  // The same distance as in InDiamond(), 0 near the centre and 1 at the border. Beyond 0.92 lies a
  // thin rim that is darkened by 8%, so the rim of the upper-left quarter ends at 1.08 * 0.92,
  // about 0.99, and that of the lower-right at about 0.83.
  const double d = std::abs(x - 31.5) / 32.5 + std::abs(y - 15.5) / 16.5;
  const double side = (x < 32 && y < 16) ? 1.08 : (x >= 32 && y >= 16) ? 0.9 : 1.0;
  return d > 0.92 ? side * 0.92 : side;
}

// Four interchangeable variants, told apart by adding v to the seeds. Maps.cpp picks one with h %
// 4, so the number of frames here and the variant count passed to Ground() have to change
// together.
std::vector<SpriteImage> Grass() {
  std::vector<SpriteImage> frames;
  for (int v = 0; v < 4; ++v) {
    frames.push_back(GroundTile([v](int x, int y) {
      const double n = Unit(x / 2, y, 100 + v);
      Rgba c = Mix(Rgba{58, 122, 46, 255}, Rgba{84, 150, 60, 255}, n);
      if (Unit(x, y, 200 + v) > 0.93) c = Rgba{110, 170, 70, 255};  // blades catching the light
      // Comes after the light blades, so a pixel that passes both tests ends up dark.
      if (Unit(x, y, 300 + v) > 0.985) c = Rgba{40, 90, 34, 255};
      return Shade(c, EdgeLight(x, y));
    }));
  }
  return frames;
}

// Two variants, matching the count of 2 that Maps.cpp passes for dirt. Dividing x by 3 and y by 2
// gives all pixels of a 3x2 patch the same tone, which makes clods rather than single-pixel noise.
std::vector<SpriteImage> Dirt() {
  std::vector<SpriteImage> frames;
  for (int v = 0; v < 2; ++v) {
    frames.push_back(GroundTile([v](int x, int y) {
      Rgba c = Mix(Rgba{120, 88, 56, 255}, Rgba{146, 110, 72, 255}, Unit(x / 3, y / 2, 400 + v));
      if (Unit(x, y, 500 + v) > 0.96) c = Rgba{170, 150, 120, 255};  // pebbles
      return Shade(c, EdgeLight(x, y));
    }));
  }
  return frames;
}

std::vector<SpriteImage> Stone() {
  std::vector<SpriteImage> frames;
  for (int v = 0; v < 2; ++v) {
    frames.push_back(GroundTile([v](int x, int y) {
      // Four slabs split along the diamond's two axes.
      const double u = (x - 32) / 2.0 + (y - 16);
      // u and w are the pixel's coordinates along the diamond's two axes, each from about -16 to
      // 16 with 0 in the middle. Halving x makes up for the diamond being twice as wide as it is
      // high.
      const double w = (x - 32) / 2.0 - (y - 16);
      if (std::abs(u) < 0.8 || std::abs(w) < 0.8) return Rgba{88, 86, 84, 255};
      // The two signs number the slabs 0 to 3: pixel (48, 16) has u = 8 and w = 8 and lies in slab
      // 3. The slab's own tone weighs 0.6 and the grain of the pixel 0.4, so the slabs stay
      // distinct.
      const int slab = (u > 0) * 2 + (w > 0);
      Rgba c = Mix(Rgba{150, 146, 140, 255}, Rgba{176, 170, 160, 255}, Unit(slab, v, 600) * 0.6 + Unit(x, y, 601) * 0.4);
      return Shade(c, EdgeLight(x, y));
    }));
  }
  return frames;
}

// These four frames are steps of an animation, not variants: Maps.cpp passes a variant count of 1,
// so each water cell starts at frame 0. EdgeLight() is left out, so no darkened rim outlines the
// cells.
std::vector<SpriteImage> Water() {
  std::vector<SpriteImage> frames;
  for (int f = 0; f < 4; ++f) {
    frames.push_back(GroundTile([f](int x, int y) {
      // A quarter turn per frame. A fifth frame would be a full turn for the first sine and two
      // for the second, the same picture as frame 0, so the loop closes without a jump.
      const double phase = f * 1.5707963;
      const double wave = std::sin(x * 0.35 + y * 0.7 + phase) + std::sin(x * 0.13 - y * 0.4 + phase * 2);
      // The two sines add up to -2 .. 2, which this scales to 0 .. 1 for Mix().
      Rgba c = Mix(Rgba{34, 78, 140, 255}, Rgba{60, 116, 180, 255}, 0.5 + wave * 0.25);
      if (wave > 1.55) c = Rgba{180, 210, 240, 255};  // glints
      return c;
    }));
  }
  return frames;
}

std::vector<SpriteImage> Sand() {
  return {GroundTile([](int x, int y) {
    Rgba c = Mix(Rgba{200, 180, 130, 255}, Rgba{220, 204, 156, 255}, Unit(x / 2, y, 700));
    if (Unit(x, y, 701) > 0.97) c = Rgba{170, 150, 110, 255};
    return Shade(c, EdgeLight(x, y));
  })};
}

std::vector<SpriteImage> Bridge() {
  return {GroundTile([](int x, int y) {
    // Planks across the diamond, with dark gaps.
    const int plank = static_cast<int>((x / 2.0 + y) / 5.0);
    // Position within a plank, 0 up to 5. Inside the diamond x / 2 + y stays positive, so the cast
    // above rounds down as needed. Pixel (30, 15) gives 30, plank 6 and along 0, a gap; (32, 16)
    // gives 32, the same plank and along 2, wood.
    const double along = (x / 2.0 + y) - plank * 5.0;
    if (along < 0.8) return Rgba{60, 40, 24, 255};
    Rgba c = Mix(Rgba{130, 92, 54, 255}, Rgba{156, 114, 70, 255}, Unit(plank, 0, 800) * 0.7 + Unit(x, y, 801) * 0.3);
    return Shade(c, EdgeLight(x, y));
  })};
}

// Floor boards of a room, running along one diagonal of the diamond, each
// board a little different, with dark seams and the odd knot.
std::vector<SpriteImage> Boards() {
  std::vector<SpriteImage> frames;
  for (int v = 0; v < 2; ++v) {
    frames.push_back(GroundTile([v](int x, int y) {
      // Across the boards: distance along the diamond's other diagonal.
      const double across = x / 2.0 - y + 32;
      // Boards are 6 units wide. Pixel (32, 16) has across = 32, so it lies in board 5, 2 units in
      // and clear of the 0.7 wide seam.
      const int board = static_cast<int>(std::floor(across / 6.0));
      const double in = across - board * 6.0;
      if (in < 0.7) return Rgba{58, 36, 20, 255};
      // The end joints of the boards, staggered.
      const double along = x / 2.0 + y + Unit(board, v, 1600) * 24;
      // Joints repeat every 24 units, and each board shifts them by its own hashed amount, so
      // those of neighbouring boards seldom line up.
      if (std::fmod(along, 24.0) < 0.8) return Rgba{70, 44, 24, 255};
      // The sine is brought to 0 .. 1 and its phase depends on the board, so the grain does not
      // run on across a seam.
      const double grain = std::sin(along * 0.9 + Unit(board, v, 1601) * 6) * 0.5 + 0.5;
      Rgba c = Mix(Rgba{150, 100, 56, 255}, Rgba{180, 126, 74, 255}, Unit(board, v, 1602) * 0.6 + grain * 0.4);
      if (Unit(x, y, 1603 + v) > 0.992) c = Rgba{96, 62, 32, 255};
      return Shade(c, EdgeLight(x, y));
    }));
  }
  return frames;
}

// Glazed floor tiles: four square tiles per cell in a diamond grid, a
// green-blue glaze with a light edge and a darker centre, grout between.
std::vector<SpriteImage> Glazed() {
  std::vector<SpriteImage> frames;
  for (int v = 0; v < 2; ++v) {
    frames.push_back(GroundTile([v](int x, int y) {
      const double u = (x - 32) / 2.0 + (y - 16);
      const double w = (x - 32) / 2.0 - (y - 16);
      // Position within a tile as a fraction from 0 up to 1. It needs floor, not a cast, because u
      // and w are negative in half of the diamond: u = -2 gives -0.25 + 1 = 0.75, while a cast
      // would leave -0.25 and turn the pixel into grout.
      const double fu = u / 8.0 - std::floor(u / 8.0), fw = w / 8.0 - std::floor(w / 8.0);
      if (fu < 0.07 || fw < 0.07) return Rgba{200, 196, 180, 255};
      // Distance to the nearest side of the tile, at most 0.5. Below 0.15 the glaze gets its full
      // light colour; further in, the mix stays between 0.4 and 0.6.
      const double edge = std::min({fu, 1 - fu, fw, 1 - fw});
      const int tile = static_cast<int>(std::floor(u / 8.0)) * 3 + static_cast<int>(std::floor(w / 8.0));
      const Rgba glaze = (tile + v) % 3 == 0 ? Rgba{40, 120, 110, 255} : Rgba{46, 100, 140, 255};
      Rgba c = Mix(Shade(glaze, 0.8), Shade(glaze, 1.25), edge < 0.15 ? 1.0 : 0.4 + Unit(x, y, 1700) * 0.2);
      if (fu > 0.2 && fu < 0.3 && fw > 0.2 && fw < 0.6) c = Rgba{220, 235, 235, 255};  // a glint
      return Shade(c, EdgeLight(x, y));
    }));
  }
  return frames;
}

// A rounded blob standing on the cell: centre (cx, cy), radii, colours.
void Blob(SpriteImage& img, double cx, double cy, double rx, double ry, Rgba dark, Rgba light, std::uint32_t seed,
          double speckle) {
  // Scans the whole image and scales each offset by the radii, so the ellipse becomes a unit
  // circle with d = 1 on its outline. Both radii must be non-zero.
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      const double d = dx * dx + dy * dy;
      if (d > 1.0) continue;
      // Lit from the upper left.
      const double lit = std::clamp(0.55 - dx * 0.35 - dy * 0.45 + (1 - d) * 0.3, 0.0, 1.0);
      // At the centre lit is 0.55 + 0.3 = 0.85. Towards the upper-left outline it reaches 1,
      // towards the lower-right 0.
      Rgba c = Mix(dark, light, lit);
      // speckle is the share of pixels darkened: 0.25 dims about a quarter of them.
      if (Unit(x, y, seed) > 1.0 - speckle) c = Shade(c, 0.75);
      Set(img, x, y, c);
    }
  }
}

// Fills only pixels that are still transparent, so it never covers a shape already painted. The
// shadow itself is opaque, and a blob painted afterwards replaces it where they overlap.
void ShadowOnGround(SpriteImage& img, double cx, double cy, double rx, double ry) {
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      if (dx * dx + dy * dy <= 1.0 && Get(img, x, y).a == 0) Set(img, x, y, Rgba{24, 40, 20, 255});
    }
  }
}

std::vector<SpriteImage> Rock() {
  std::vector<SpriteImage> frames;
  for (int v = 0; v < 3; ++v) {
    SpriteImage img = NewImage(64, 48);
    ShadowOnGround(img, 36, 38, 18 + v * 2, 7);
    // The centre rises by v while the vertical radius grows by v, so all three sizes rest on the
    // same row: 32 + 12, 31 + 13 and 30 + 14 are all 44.
    Blob(img, 32, 32 - v, 14 + v * 3, 12 + v, Rgba{80, 78, 74, 255}, Rgba{176, 172, 164, 255}, 900 + v, 0.1);
    frames.push_back(img);
  }
  return frames;
}

std::vector<SpriteImage> Bush() {
  SpriteImage img = NewImage(64, 48);
  ShadowOnGround(img, 35, 40, 20, 7);
  Blob(img, 24, 32, 12, 11, Rgba{30, 80, 30, 255}, Rgba{90, 160, 70, 255}, 1000, 0.25);
  Blob(img, 40, 31, 12, 11, Rgba{30, 80, 30, 255}, Rgba{90, 160, 70, 255}, 1001, 0.25);
  // Painted last so that the upper clump overlaps the two lower ones.
  Blob(img, 32, 24, 13, 12, Rgba{36, 90, 34, 255}, Rgba{110, 176, 80, 255}, 1002, 0.25);
  return {img};
}

std::vector<SpriteImage> Flower() {
  std::vector<SpriteImage> frames;
  const Rgba petals[3] = {{220, 60, 60, 255}, {240, 210, 60, 255}, {230, 230, 240, 255}};
  for (int v = 0; v < 3; ++v) {
    SpriteImage img = NewImage(64, 32);
    for (int k = 0; k < 5; ++k) {
      // The hash keeps flower centres within columns 14 to 50 and rows 9 to 23, so petals and
      // stems stay well inside the 64x32 picture.
      const int fx = 14 + static_cast<int>(Unit(k, v, 1100) * 36), fy = 9 + static_cast<int>(Unit(k, v, 1101) * 14);
      Set(img, fx, fy + 1, Rgba{40, 110, 40, 255});
      Set(img, fx, fy + 2, Rgba{40, 110, 40, 255});
      // There is no petal below the centre because the stem starts there.
      for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, 0}}) {
        Set(img, fx + dx, fy + dy, dx == 0 && dy == 0 ? Rgba{250, 240, 120, 255} : petals[v]);
      }
    }
    frames.push_back(img);
  }
  return frames;
}

// An isometric stone block: its top diamond at `top` pixels above the cell,
// with the two visible side faces down to the cell's diamond.
std::vector<SpriteImage> Wall() {
  std::vector<SpriteImage> frames;
  const int height = 48;
  for (int v = 0; v < 2; ++v) {
    // The 32 rows of a diamond plus the block's height. With a bottom offset of 0 the last 32 rows
    // cover the cell itself and the rest stands above it.
    SpriteImage img = NewImage(64, 32 + height);
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < 64; ++x) {
        const int topY = y;                // the top diamond occupies rows 0..31
        const int baseY = y - height;      // the ground diamond occupies rows height..height+31
        const bool onTop = InDiamond(x, topY);
        // Side faces: between the top diamond's lower edges and the base's.
        const double lower = 16 + (x < 32 ? (x / 32.0) * 16 : ((63 - x) / 32.0) * 16);
        // lower is the row of the top diamond's lower edge in this column, and the face runs from
        // there down to the same edge on the base. For x = 16 lower is 24, so the face ends at row
        // 72. Starting one row early closes gaps along the edge, and !onTop keeps the top from
        // being overpainted.
        const bool side = !onTop && y >= lower - 1 && baseY <= lower;
        if (!onTop && !side) continue;
        Rgba c;
        if (onTop) {
          c = Mix(Rgba{150, 144, 132, 255}, Rgba{184, 178, 166, 255}, Unit(x / 4, topY / 2, 1200 + v));
        } else {
          const bool left = x < 32;
          // Courses of blocks with mortar lines.
          const int course = (y - static_cast<int>(lower)) / 8;
          // Measured from the outer edge on both faces, so the pattern mirrors at the front
          // corner. Each course shifts by 9, half of the 18 pixel block: on the left face joints
          // fall at x = 0 and 18 in course 0, and at 9 and 27 in course 1.
          const int along = (left ? x : 63 - x) + course * 9;
          const bool mortar = ((y - static_cast<int>(lower)) % 8) == 0 || along % 18 == 0;
          c = mortar ? Rgba{70, 66, 60, 255}
                     : Mix(Rgba{110, 104, 96, 255}, Rgba{138, 130, 120, 255}, Unit(along / 18, course, 1300 + v));
          c = Shade(c, left ? 1.0 : 0.72);
        }
        Set(img, x, y, c);
      }
    }
    frames.push_back(img);
  }
  return frames;
}

std::vector<SpriteImage> Tree() {
  std::vector<SpriteImage> frames;
  for (int v = 0; v < 2; ++v) {
    SpriteImage img = NewImage(96, 144);
    ShadowOnGround(img, 54, 132, 26, 8);
    // Trunk.
    for (int y = 80; y < 134; ++y) {
      for (int x = 43; x < 53; ++x) {
        // Despite its name it grows towards the dark colour: 0 at the left edge of the trunk, 0.9
        // at the right.
        const double lit = (x - 43) / 10.0;
        Set(img, x, y, Mix(Rgba{96, 64, 36, 255}, Rgba{60, 38, 20, 255}, lit + Unit(x, y, 1400) * 0.2));
      }
    }
    // Canopy of overlapping blobs.
    const Rgba dark = v ? Rgba{24, 70, 40, 255} : Rgba{30, 84, 28, 255};
    const Rgba light = v ? Rgba{80, 150, 90, 255} : Rgba{110, 170, 60, 255};
    // The canopy has to follow the trunk: this blob reaches down to row 98 and hides the trunk's
    // top, which starts at row 80.
    Blob(img, 48, 74, 34, 24, dark, light, 1500 + v, 0.3);
    Blob(img, 34, 56, 24, 20, dark, light, 1510 + v, 0.3);
    Blob(img, 60, 52, 24, 20, dark, light, 1520 + v, 0.3);
    Blob(img, 48, 34, 22, 20, dark, light, 1530 + v, 0.3);
    frames.push_back(img);
  }
  return frames;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Maps.cpp fills each map's tile table from it, and MakeMapTiles() takes its file
// names from it.
const std::vector<TileDesign>& DemoTiles() {
  static const std::vector<TileDesign> kTiles = {
      {kGrass, "grass.mpc", false}, {kDirt, "dirt.mpc", false},   {kStone, "stone.mpc", false},
      {kWater, "water.mpc", true},  {kSand, "sand.mpc", false},   {kBridge, "bridge.mpc", false},
      {kRock, "rock.mpc", false},   {kBush, "bush.mpc", false},   {kWallTile, "wall.mpc", false},
      {kTree, "tree.mpc", false},   {kFlower, "flower.mpc", false}, {kBoards, "boards.mpc", false},
      {kGlazed, "glazed.mpc", false},
  };
  return kTiles;
}

// Writes a full copy of the set into the map's own folder. It stops at the first file that fails
// and leaves those already written in place.
bool MakeMapTiles(const std::string& root, const std::string& mapName) {
  struct Painter {
    std::uint8_t number;
    std::vector<SpriteImage> (*paint)();
    int interval;
    int bottomOffset;  // how far the picture reaches below the cell's bottom edge
  };
  // Matched to DemoTiles() by number, so the order of the two tables does not matter. A new tile
  // needs an entry in both, since a design without a painter is passed over without a message.
  static const Painter kPainters[] = {
      {kGrass, Grass, 1000, 0},  {kDirt, Dirt, 1000, 0}, {kStone, Stone, 1000, 0}, {kWater, Water, 220, 0},
      {kSand, Sand, 1000, 0},    {kBridge, Bridge, 1000, 0}, {kRock, Rock, 1000, 0}, {kBush, Bush, 1000, 0},
      {kWallTile, Wall, 1000, 0}, {kTree, Tree, 1000, 4},   {kFlower, Flower, 1000, 0},
      {kBoards, Boards, 1000, 0}, {kGlazed, Glazed, 1000, 0},
  };
  for (const TileDesign& design : DemoTiles()) {
    for (const Painter& p : kPainters) {
      if (p.number != design.number) continue;
      gamedata::SpriteSet set;
      set.frames = p.paint();
      set.directions = 1;
      set.interval = p.interval;
      // Only the tree uses this: its shadow ends at row 140 of a 144 row picture, and the 4 puts
      // that row at the cell's bottom edge.
      set.bottomOffset = p.bottomOffset;
      const std::string name = "\\mpc\\map\\" + mapName + "\\" + design.file;
      if (!gamedata::WriteFile(root, name, gamedata::WriteSpriteFile(set))) {
        std::fprintf(stderr, "mkgame: cannot write %s\n", name.c_str());
        return false;
      }
    }
  }
  return true;
}

}  // namespace mkgame
