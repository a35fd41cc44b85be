// The painting of the in-game panels' pictures in carved lacquer and
// bronze, the look of the title plaques: red lacquer with a faint grain,
// bronze rims lit from the top left, slots sunk into the surface, and words
// and pictograms in gold leaf over a carved shadow. Pictures are painted in
// full colour on a canvas and written as ".mpc" files with one palette.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/FontSource.h"
#include "gamedata/SpritePainter.h"

namespace mkgame::skin {

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, double t);
Colour Scale(Colour c, double k);

inline constexpr Colour kLacquerTop{150, 26, 28};
inline constexpr Colour kLacquerLow{86, 10, 16};
inline constexpr Colour kBronze{178, 126, 62};
inline constexpr Colour kBronzeLit{240, 200, 128};
inline constexpr Colour kBronzeDark{72, 44, 18};
inline constexpr Colour kGoldHi{252, 226, 140};
inline constexpr Colour kGoldLo{196, 138, 46};
inline constexpr Colour kCarve{34, 4, 8};
inline constexpr Colour kHollow{26, 10, 8};

// Coverage 0..1 per pixel.
struct Mask {
  int w = 0, h = 0;
  std::vector<double> v;
  double At(int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h ? v[static_cast<std::size_t>(y) * w + x] : 0.0;
  }
};

// A w x h mask of a shape given by whether a point lies inside it, with
// 4 x 4 samples a pixel for smooth edges.
Mask Cover(int w, int h, const std::function<bool(double x, double y)>& inside);

// Words rendered through FreeType at three times their size and averaged
// down; the mask is the ink's box. Empty when the font lacks a character.
class Lettering {
 public:
  // Opens the first CJK outline font of the system's font packages for
  // characters of `em` pixels; false (reported on stderr) when none opens.
  bool Open(int em);
  Mask Words(const std::u32string& text);

 private:
  gamedata::FtFont font_;
  int em_ = 0;
};

class Canvas {
 public:
  Canvas(int w, int h);
  int W() const { return w_; }
  int H() const { return h_; }
  bool Opaque(int x, int y) const;
  Colour At(int x, int y) const;
  // Paints the pixel (it becomes opaque).
  void Set(int x, int y, Colour c);
  // Mixes c into a painted pixel by t; unpainted pixels stay as they are.
  void Blend(int x, int y, Colour c, double t);
  void Clear(int x, int y);
  gamedata::SpriteImage Image() const;

  // Lacquer over the rectangle, darker toward its foot, with a grain.
  void Lacquer(int x0, int y0, int x1, int y1, Colour top = kLacquerTop, Colour low = kLacquerLow);
  // A raised bronze rim `width` pixels wide along the inside of the
  // rectangle's edge, its corners cut by `corner`; pressed, lit from the
  // other side.
  void Rim(int x0, int y0, int x1, int y1, int width, int corner = 0, bool pressed = false);
  // A gold line inlaid `inset` pixels inside the rectangle's edge.
  void Inlay(int x0, int y0, int x1, int y1, int inset, int corner = 0);
  // A slot sunk into the surface: a bronze frame shaded as a hollow and a
  // dark floor.
  void Hollow(int x0, int y0, int x1, int y1, int frame = 2);
  // Gold leaf where the mask covers, its top-left corner at (x, y), over a
  // carved shadow one pixel down and to the right; `bright` for a lit look.
  void Gild(const Mask& mask, int x, int y, double bright = 0);
  // The mask centred in the rectangle.
  void GildCentred(const Mask& mask, int x0, int y0, int x1, int y1, double bright = 0);

 private:
  int w_, h_;
  std::vector<Colour> px_;
  std::vector<bool> opaque_;
};

// Distance of a pixel to the edge of a rectangle whose corners are cut.
int EdgeDistance(int x, int y, int x0, int y0, int x1, int y1, int corner);

// Writes the frames (all of one size) as an ".mpc" file; false, with the
// reason on stderr, when it cannot.
bool WritePicture(const std::string& root, const std::string& name, const std::vector<Canvas>& frames,
                  int interval = 100);

}  // namespace mkgame::skin
