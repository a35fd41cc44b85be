/*
 * Builds effect pictures in two stages: shapes are summed into a canvas of floats, then a colour
 * ramp turns each sum into an opaque pixel or leaves the ground as it was. The shapes all write
 * through Add, which clips to the canvas, so they may hang over the edges and, rounding aside,
 * their order does not matter. Sums may pass 1 and are cut only in PaintOver, so Scale has to run
 * before painting, and it acts on whatever has been drawn so far. EffectDirection and EffectNoise
 * use no canvas and keep no state.
 */
#include "gamedata/EffectPainter.h"

#include <algorithm>
#include <cmath>

namespace gamedata {
namespace {

constexpr float kPi = 3.14159265358979f;

// 1 inside, falling smoothly to 0 at d = 1.
float Falloff(float d2) {
  // Takes the squared distance, which saves the callers a square root; at half the radius d2 is
  // 0.25 and the result 0.5625.
  if (d2 >= 1.0f) return 0.0f;
  const float t = 1.0f - d2;
  return t * t;
}

// Stops must be in ascending order of `at`; values outside them take the end colours. With stops
// at 0.2 and 0.6, v = 0.3 gives t = 0.25, so a channel going from 100 to 200 becomes 125.
Rgb RampAt(const Ramp& ramp, float v) {
  if (ramp.empty()) return Rgb{};
  if (v <= ramp.front().at) return ramp.front().colour;
  for (std::size_t i = 1; i < ramp.size(); ++i) {
    if (v > ramp[i].at) continue;
    const RampStop& a = ramp[i - 1];
    const RampStop& b = ramp[i];
    const float t = b.at > a.at ? (v - a.at) / (b.at - a.at) : 1.0f;
    const auto mix = [t](std::uint8_t x, std::uint8_t y) {
      return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return Rgb{mix(a.colour.r, b.colour.r), mix(a.colour.g, b.colour.g), mix(a.colour.b, b.colour.b)};
  }
  return ramp.back().colour;
}

}  // namespace

EffectCanvas::EffectCanvas(int width, int height)
    : width_(width), height_(height), v_(static_cast<std::size_t>(width) * height, 0.0f) {}

float EffectCanvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
  return v_[static_cast<std::size_t>(y) * width_ + x];
}

void EffectCanvas::Add(int x, int y, float v) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  v_[static_cast<std::size_t>(y) * width_ + x] += v;
}

void EffectCanvas::Blob(float cx, float cy, float rx, float ry, float amount) {
  if (rx <= 0 || ry <= 0) return;
  const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y) {
    for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
      // The added half measures from the pixel's centre, not its corner.
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      Add(x, y, amount * Falloff(dx * dx + dy * dy));
    }
  }
}

void EffectCanvas::Stroke(float x0, float y0, float x1, float y1, float r0, float r1, float a0, float a1) {
  const float r = std::max(r0, r1);
  const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - r)), bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + r));
  const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - r)), by1 = static_cast<int>(std::ceil(std::max(y0, y1) + r));
  const float lx = x1 - x0, ly = y1 - y0;
  const float len2 = lx * lx + ly * ly;
  for (int y = std::max(by0, 0); y <= std::min(by1, height_ - 1); ++y) {
    for (int x = std::max(bx0, 0); x <= std::min(bx1, width_ - 1); ++x) {
      const float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // Finds the nearest point of the segment, clamped to its ends, which rounds the stroke's
      // caps; a stroke without length becomes a dot with r0 and a0.
      const float t = len2 > 0 ? std::clamp((px * lx + py * ly) / len2, 0.0f, 1.0f) : 0.0f;
      const float qx = px - t * lx, qy = py - t * ly;
      const float radius = r0 + (r1 - r0) * t;
      if (radius <= 0) continue;
      Add(x, y, (a0 + (a1 - a0) * t) * Falloff((qx * qx + qy * qy) / (radius * radius)));
    }
  }
}

void EffectCanvas::Arc(float cx, float cy, float rx, float ry, float thickness, float amount, float from, float to,
                       bool taper) {
  if (thickness <= 0) return;
  // Blobs about a pixel apart, each weighted so that the sum across the
  // stroke peaks at `amount`.
  const float length = std::fabs(to - from) * 0.5f * (rx + ry);
  const int steps = std::max(8, static_cast<int>(std::ceil(length)));
  const float spacing = length / steps;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    const float a = from + (to - from) * t;
    const float k = taper ? std::sin(t * kPi) : 1.0f;
    const float r = thickness * (taper ? 0.35f + 0.65f * k : 1.0f);
    // Across a blob's diameter the falloff integrates to 16/15 of r, about 1.07 r, so blobs
    // `spacing` apart add up to amount * k on the centre line once each is divided by that.
    Blob(cx + rx * std::cos(a), cy + ry * std::sin(a), r, r, amount * k * spacing / (1.07f * r));
  }
}

void EffectCanvas::Glint(float cx, float cy, float size, float amount) {
  Stroke(cx - size, cy, cx + size, cy, size * 0.12f + 0.6f, size * 0.12f + 0.6f, amount * 0.8f, amount * 0.8f);
  Stroke(cx, cy - size, cx, cy + size, size * 0.12f + 0.6f, size * 0.12f + 0.6f, amount * 0.8f, amount * 0.8f);
  // The three shapes overlap, so the very middle sums to about 2.6 times `amount`; PaintOver cuts
  // what exceeds 1.
  Blob(cx, cy, size * 0.45f + 0.8f, size * 0.45f + 0.8f, amount);
}

void EffectCanvas::Scale(float k) {
  for (float& v : v_) v *= k;
}

void PaintOver(SpriteImage& image, const EffectCanvas& canvas, const Ramp& ramp, float cutoff, int levels) {
  if (image.width != canvas.Width() || image.height != canvas.Height()) return;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const float v = std::min(canvas.At(x, y), 1.0f);
      if (v < cutoff) continue;
      // levels must be at least 2, as levels - 1 is the divisor. With 48 levels, 0.5 becomes
      // 24/47. The cutoff is tested before this rounding.
      const float q = std::round(v * (levels - 1)) / (levels - 1);
      const Rgb c = RampAt(ramp, q);
      image.pixels[static_cast<std::size_t>(y) * image.width + x] = Rgba{c.r, c.g, c.b, 255};
    }
  }
}

SpriteImage PaintEffect(const EffectCanvas& canvas, const Ramp& ramp, float cutoff, int levels) {
  SpriteImage image;
  image.width = canvas.Width();
  image.height = canvas.Height();
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, Rgba{});
  PaintOver(image, canvas, ramp, cutoff, levels);
  return image;
}

void EffectDirection(int k, int n, float& dx, float& dy) {
  const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(n > 0 ? n : 1);
  // Image 1 of 8 has a = pi/4, so (-1.41, 0.71) is normalised to (-0.89, 0.45). Sine and cosine
  // are not zero together, so len stays above zero.
  const float x = -2.0f * std::sin(a), y = std::cos(a);
  const float len = std::sqrt(x * x + y * y);
  dx = x / len;
  dy = y / len;
}

float EffectNoise(int a, int b, int seed) {
  // Unsigned arithmetic wraps on overflow in a defined way, so negative inputs work too and equal
  // inputs repeat the same value.
  std::uint32_t h = static_cast<std::uint32_t>(a) * 0x8DA6B343u ^ static_cast<std::uint32_t>(b) * 0xD8163841u ^
                    static_cast<std::uint32_t>(seed) * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

}  // namespace gamedata
