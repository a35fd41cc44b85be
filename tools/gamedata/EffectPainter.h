// Painting of effect pictures (fire, ice, light, smoke) for sprite files:
// soft shapes add intensity on a canvas, and a colour ramp turns the
// intensity into colours, dark at the edges and bright in the middle, on
// transparent ground. Drawn with the luminance alpha of the image library,
// dark pixels let the ground through and bright ones cover it.
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/BitmapWriter.h"
#include "gamedata/SpritePainter.h"

namespace gamedata {

struct RampStop {
  float at;  // intensity 0..1
  Rgb colour;
};
using Ramp = std::vector<RampStop>;

class EffectCanvas {
 public:
  EffectCanvas(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  float At(int x, int y) const;

  // A soft ellipse: `amount` at the centre, falling smoothly to 0 at its rim.
  void Blob(float cx, float cy, float rx, float ry, float amount);
  // A soft stroke from (x0, y0) to (x1, y1), its half-width and intensity
  // going from r0, a0 to r1, a1 along it.
  void Stroke(float x0, float y0, float x1, float y1, float r0, float r1, float a0, float a1);
  // A soft elliptical arc of the given thickness, from angle `from` to `to`
  // (radians, 0 to the right, clockwise on the screen); intensity tapers to
  // the arc's ends when `taper` is set.
  void Arc(float cx, float cy, float rx, float ry, float thickness, float amount, float from, float to,
           bool taper = false);
  // A four-pointed glint.
  void Glint(float cx, float cy, float size, float amount);
  // Multiplies every value.
  void Scale(float k);

 private:
  void Add(int x, int y, float v);
  int width_, height_;
  std::vector<float> v_;
};

// The canvas in the ramp's colours; values below `cutoff` stay transparent.
// Intensities are cut to `levels` steps, so a picture of one ramp keeps to a
// small palette.
SpriteImage PaintEffect(const EffectCanvas& canvas, const Ramp& ramp, float cutoff = 0.04f, int levels = 48);
// Paints the canvas over the picture where it reaches `cutoff`.
void PaintOver(SpriteImage& image, const EffectCanvas& canvas, const Ramp& ramp, float cutoff = 0.04f,
               int levels = 48);

// The screen direction of image direction k of n (0 down the screen, then
// clockwise, as the flight directions run): a unit vector with the 2:1
// view's doubled width taken into account.
void EffectDirection(int k, int n, float& dx, float& dy);
// A repeatable value in 0..1.
float EffectNoise(int a, int b, int seed);

}  // namespace gamedata
