// Figures painted from rounded limbs: a posed body made of capsules (a
// segment with a radius at each end) in body space is turned to one of the
// map's directions, projected onto the isometric view, shaded from the upper
// left, outlined, and cast as a shadow on the ground. The results are the
// indexed frames and shadow masks of ".mpc" and ".shd" files.
//
// Body space, in pixels: x to the figure's right hand, y forward (where it
// faces), z up; the origin is the ground point between its feet. Facing
// angle 0 looks at the viewer (down the screen), and angles grow clockwise
// on the screen: pi/2 faces left, pi away, 3 pi/2 right (the map's
// directions 0..7 are multiples of pi/4).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/BitmapWriter.h"

namespace gamedata {

struct V3 {
  double x = 0, y = 0, z = 0;
};

// One rounded limb in one material.
struct Limb {
  V3 a, b;
  double ra = 1, rb = 1;
  int material = 0;
  bool castsShadow = true;
};

// Materials are base colours; each is shaded in kFigureShades steps, after
// one outline colour at index 0.
inline constexpr int kFigureShades = 7;

class FigurePalette {
 public:
  FigurePalette(const std::vector<Rgb>& materials, Rgb outline);
  const std::vector<Rgb>& Colours() const { return colours_; }
  int Index(int material, int shade) const { return 1 + material * kFigureShades + shade; }
  int Materials() const { return materials_; }

 private:
  std::vector<Rgb> colours_;
  int materials_ = 0;
};

struct FigureCanvas {
  int width = 0, height = 0;
  int groundX = 0, groundY = 0;  // where the ground point is drawn
};

struct FigureFrame {
  std::vector<int> indexes;   // palette index, -1 transparent; row after row
  std::vector<bool> shadow;   // the shadow mask
};

FigureFrame PaintFigure(const std::vector<Limb>& limbs, double facing, const FigurePalette& palette,
                        const FigureCanvas& canvas);

// Whole files from frames stored direction after direction.
std::string EncodeFigureSprite(const std::vector<FigureFrame>& frames, const FigurePalette& palette,
                               const FigureCanvas& canvas, int directions, int interval);
std::string EncodeFigureShadow(const std::vector<FigureFrame>& frames, const FigureCanvas& canvas);

}  // namespace gamedata
