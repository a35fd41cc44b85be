// The pictures of missiles and martial-art effects in "\mpc\effect",
// painted in code: bright shapes on transparent ground, drawn with the
// luminance alpha (the arrow alone is drawn solid). Each picture is
// anchored on the cell of its object: `lift` is how high its middle stands
// above the cell's centre, the point that flies.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "gamedata/EffectPainter.h"
#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"
#include "mkgame/Missiles.h"

namespace mkgame {
namespace {

using gamedata::EffectCanvas;
using gamedata::EffectDirection;
using gamedata::EffectNoise;
using gamedata::PaintEffect;
using gamedata::Ramp;
using gamedata::SpriteImage;

constexpr float kPi = 3.14159265358979f;

// Each ramp maps brightness, 0 to 1, to a colour between its stops. The stops rise from 0 to 1,
// and the low end is dark because dark pixels turn transparent under the luminance alpha.
const Ramp kFire = {{0.0f, {50, 0, 0}},      {0.2f, {150, 25, 0}},    {0.45f, {235, 95, 10}},
                    {0.7f, {255, 190, 60}},  {0.9f, {255, 240, 170}}, {1.0f, {255, 255, 240}}};
const Ramp kIce = {{0.0f, {0, 12, 45}},      {0.3f, {25, 85, 175}},   {0.6f, {95, 185, 240}},
                   {0.85f, {205, 242, 255}}, {1.0f, {255, 255, 255}}};
const Ramp kSteel = {{0.0f, {12, 16, 30}}, {0.4f, {75, 105, 150}}, {0.75f, {175, 205, 235}}, {1.0f, {255, 255, 255}}};
const Ramp kQi = {{0.0f, {10, 22, 45}}, {0.4f, {60, 140, 225}}, {0.7f, {150, 222, 255}}, {1.0f, {255, 255, 255}}};
const Ramp kGold = {{0.0f, {35, 18, 0}}, {0.4f, {165, 105, 12}}, {0.7f, {252, 205, 65}}, {1.0f, {255, 255, 225}}};
const Ramp kRed = {{0.0f, {45, 0, 0}}, {0.5f, {205, 32, 22}}, {0.8f, {255, 125, 95}}, {1.0f, {255, 232, 222}}};
const Ramp kBolt = {{0.0f, {12, 0, 45}},     {0.3f, {85, 45, 205}},   {0.6f, {172, 142, 255}},
                    {0.85f, {232, 222, 255}}, {1.0f, {255, 255, 255}}};
const Ramp kHeal = {{0.0f, {0, 32, 12}}, {0.4f, {32, 165, 62}}, {0.75f, {145, 255, 155}}, {1.0f, {242, 255, 242}}};
const Ramp kShield = {{0.0f, {0, 12, 45}}, {0.5f, {42, 112, 232}}, {0.8f, {142, 202, 255}}, {1.0f, {255, 255, 255}}};
const Ramp kMist = {{0.0f, {10, 25, 40}}, {0.5f, {110, 170, 210}}, {0.85f, {200, 235, 250}}, {1.0f, {250, 255, 255}}};
const Ramp kPoison = {{0.0f, {12, 32, 0}}, {0.4f, {62, 145, 22}}, {0.7f, {152, 222, 42}}, {1.0f, {232, 255, 165}}};
const Ramp kSmoke = {{0.0f, {12, 12, 12}}, {0.5f, {110, 110, 116}}, {1.0f, {225, 225, 232}}};
const Ramp kWhite = {{0.0f, {20, 20, 30}}, {0.5f, {150, 150, 175}}, {1.0f, {255, 255, 255}}};
// The three arrow ramps start at much lighter colours than the others: the arrow is drawn solid,
// so its dim parts must still read as wood, metal and feather.
const Ramp kShaft = {{0.0f, {95, 60, 25}}, {1.0f, {175, 125, 62}}};
const Ramp kHead = {{0.0f, {110, 112, 122}}, {1.0f, {235, 235, 245}}};
const Ramp kFeather = {{0.0f, {200, 200, 190}}, {1.0f, {255, 255, 250}}};

using Painter = std::function<SpriteImage(int direction, int directions, int frame, int frames)>;

// One row of the table below. `height` has to agree with the canvas the painter creates, because
// MakeEffects works out the vertical offset from it while the painter sets its own size.
struct Effect {
  const char* name;
  int width, height, directions, frames, interval, lift;
  Painter paint;
};

float Angle(float dx, float dy) { return std::atan2(dy, dx); }

// --- flying ---------------------------------------------------------------

SpriteImage Fireball(int d, int n, int f, int) {
  EffectCanvas c(64, 64);
  float dx, dy;
  EffectDirection(d, n, dx, dy);
  // The head sits 10 pixels ahead of the middle and the tail ends 30 behind the head. Flying
  // right, the head is at x = 42 and the tail ends at x = 12, so the whole flame stays on the
  // 64-pixel canvas.
  const float hx = 32 + dx * 10, hy = 32 + dy * 10;
  c.Blob(hx - dx * 4, hy - dy * 4, 21, 18, 0.22f);
  c.Stroke(hx, hy, hx - dx * 30, hy - dy * 30, 11.0f, 2.5f, 0.55f, 0.03f);
  for (int i = 0; i < 5; ++i) {
    // Five sparks are strung along the tail, further back with each i. (-dy, dx) is the direction
    // across the flight, and `side` shifts a spark up to 4.5 pixels along it. The frame feeds the
    // noise, so the sparks jump from picture to picture.
    const float t = 0.2f + 0.17f * i + 0.1f * EffectNoise(i, f, 3);
    const float side = (EffectNoise(i, f, 5) - 0.5f) * 9;
    c.Blob(hx - dx * 27 * t - dy * side, hy - dy * 27 * t + dx * side, 5.0f, 5.0f, 0.25f);
  }
  c.Blob(hx, hy, 14.0f, 12.5f, 0.6f);
  // The hot core switches between 0.4 and 0.48 on alternate frames, which makes the ball flicker.
  c.Blob(hx + dx, hy + dy, 7.0f, 6.5f, 0.4f + 0.08f * (f % 2));
  return PaintEffect(c, kFire);
}

SpriteImage IceShard(int d, int n, int f, int) {
  EffectCanvas c(40, 40);
  float dx, dy;
  EffectDirection(d, n, dx, dy);
  c.Stroke(20 - dx * 16, 20 - dy * 16, 20 - dx * 4, 20 - dy * 4, 1.0f, 3.0f, 0.0f, 0.3f);
  c.Stroke(20 - dx * 9, 20 - dy * 9, 20 + dx * 11, 20 + dy * 11, 3.2f, 1.0f, 0.7f, 1.0f);
  c.Stroke(20 - dx * 7, 20 - dy * 7, 20 + dx * 8, 20 + dy * 8, 1.2f, 0.6f, 0.4f, 0.5f);
  if (f == 1) c.Glint(20 + dx * 9, 20 + dy * 9, 5, 0.8f);
  return PaintEffect(c, kIce);
}

SpriteImage Arrow(int d, int n, int, int) {
  // A canvas is coloured by one ramp, so wood, metal and feathers each need their own. They are
  // laid over each other from the shaft up, with the head last so that it covers the shaft's end.
  EffectCanvas shaft(40, 40), head(40, 40), feather(40, 40);
  float dx, dy;
  EffectDirection(d, n, dx, dy);
  shaft.Stroke(20 - dx * 14, 20 - dy * 14, 20 + dx * 9, 20 + dy * 9, 1.3f, 1.3f, 1, 1);
  head.Stroke(20 + dx * 8, 20 + dy * 8, 20 + dx * 16, 20 + dy * 16, 3.0f, 0.6f, 1, 0.7f);
  for (const float side : {-1.0f, 1.0f}) {
    // The direction across the flight, once to each side: the two feathers spread from the shaft
    // to 3.5 pixels on either side of it.
    const float sx = -dy * side, sy = dx * side;
    feather.Stroke(20 - dx * 10, 20 - dy * 10, 20 - dx * 15 + sx * 3.5f, 20 - dy * 15 + sy * 3.5f, 1.1f, 0.8f, 1, 0.8f);
  }
  SpriteImage image = PaintEffect(shaft, kShaft, 0.35f, 8);
  gamedata::PaintOver(image, feather, kFeather, 0.35f, 6);
  gamedata::PaintOver(image, head, kHead, 0.35f, 8);
  return image;
}

SpriteImage Crescent(int d, int n, int f, int) {
  EffectCanvas c(56, 56);
  float dx, dy;
  EffectDirection(d, n, dx, dy);
  const float a = Angle(dx, dy);
  // The radius grows 17, 19, 21 over the three frames. The centre lies 10 pixels behind the
  // middle, so the bright arc bulges ahead of the flying point, with a fainter one trailing it.
  const float r = 17.0f + 2.0f * f;
  c.Arc(28 - dx * 10, 28 - dy * 10, r, r * 0.85f, 5.5f, 0.95f, a - 1.25f, a + 1.25f, true);
  c.Arc(28 - dx * 16, 28 - dy * 16, r * 0.9f, r * 0.75f, 3.5f, 0.35f, a - 1.0f, a + 1.0f, true);
  return PaintEffect(c, kQi);
}

SpriteImage Blade(int d, int n, int f, int) {
  EffectCanvas c(40, 40);
  float dx, dy;
  EffectDirection(d, n, dx, dy);
  c.Stroke(20 - dx * 8, 20 - dy * 8, 20 - dx * 19, 20 - dy * 19, 2.2f, 0.5f, 0.45f, 0.0f);
  c.Stroke(20 - dx * 8, 20 - dy * 8, 20 + dx * 9, 20 + dy * 9, 3.6f, 0.6f, 0.8f, 1.0f);
  c.Stroke(20 - dx * 6 - dy * 1.5f, 20 - dy * 6 + dx * 1.5f, 20 + dx * 6, 20 + dy * 6, 0.9f, 0.5f, 0.4f, 0.6f);
  if (f == 1) c.Glint(20 + dx * 7, 20 + dy * 7, 5, 0.7f);
  return PaintEffect(c, kSteel);
}

SpriteImage Palm(int, int, int f, int frames) {
  EffectCanvas c(48, 48);
  // Runs 0, 0.25, 0.5, 0.75 over four frames and stops short of 1, so the last picture of the
  // widening ring is still visible.
  const float t = static_cast<float>(f) / frames;
  c.Arc(24, 24, 7 + 12 * t, 6 + 10 * t, 3.0f, 0.9f - 0.4f * t, 0, 2 * kPi);
  c.Blob(24, 24, 9 - 3 * t, 8 - 3 * t, 0.8f - 0.5f * t);
  return PaintEffect(c, kGold);
}

SpriteImage Claw(int, int, int f, int frames) {
  EffectCanvas c(48, 48);
  // Counted from f + 1, so the first frame already shows a third of the scratch and the last one
  // its full length.
  const float t = static_cast<float>(f + 1) / frames;
  for (int i = -1; i <= 1; ++i) {
    const float ox = 7.0f * i, oy = 3.0f * i;
    c.Stroke(36 + ox, 8 + oy, 36 + ox - 26 * t, 8 + oy + 30 * t, 1.0f, 2.6f, 0.6f, 1.0f);
  }
  return PaintEffect(c, kRed);
}

SpriteImage IcePillar(int, int, int f, int) {
  EffectCanvas c(48, 80);
  c.Blob(24, 75, 20, 5, 0.5f);
  c.Stroke(24, 76, 24, 8, 9.0f, 2.0f, 0.7f, 1.0f);
  c.Stroke(14, 76, 9, 32, 6.0f, 1.2f, 0.6f, 0.85f);
  c.Stroke(34, 76, 39, 38, 6.0f, 1.2f, 0.6f, 0.85f);
  c.Stroke(24, 70, 24, 18, 1.5f, 0.8f, 0.35f, 0.5f);
  // The glint climbs the pillar, at heights 64, 50, 36 and 22 in the four frames, stepping from
  // side to side on the way.
  c.Glint(24 + (f % 2 ? -3.0f : 2.0f), 64 - 14.0f * f, 5, 0.8f);
  return PaintEffect(c, kIce);
}

SpriteImage FlamePillar(int, int, int f, int) {
  EffectCanvas c(48, 80);
  c.Blob(24, 74, 19, 6, 0.55f);
  for (int i = 0; i < 12; ++i) {
    // The twelve blobs start 6 pixels apart and climb 4 per frame. One that passes 68 wraps round
    // to the base, so the column stays full: the blob at 66 stands at 2 in the next frame.
    const float rise = std::fmod(i * 6.0f + f * 4.0f, 68.0f);
    const float y = 74 - rise;
    // 1 at the base, near 0 at the top. Blobs shrink from a width of 12 to about 4 and dim as they
    // rise, while their sideways play grows from 1 pixel to nearly 6.
    const float k = 1.0f - rise / 68.0f;
    const float x = 24 + (EffectNoise(i, f, 11) - 0.5f) * 10 * (1.2f - k);
    c.Blob(x, y, 4 + 8 * k, 5 + 8 * k, 0.25f + 0.45f * k);
  }
  c.Blob(24, 62, 6, 12, 0.5f);
  return PaintEffect(c, kFire);
}

SpriteImage Lightning(int, int, int f, int) {
  EffectCanvas c(64, 160);
  static const float kFlicker[] = {1.0f, 0.6f, 1.0f, 0.85f, 0.55f, 0.3f};
  const float k = kFlicker[f % 6];
  float x = 32 + (EffectNoise(0, f, 21) - 0.5f) * 16, y = 0;
  for (int i = 1; i <= 10; ++i) {
    // The last joint is fixed at x = 32, so the bolt strikes the middle of the glow on the ground
    // whatever its path. Dividing the frame by two holds the joints between for two frames, and
    // only the top end moves in every frame.
    const float nx = i == 10 ? 32 : 32 + (EffectNoise(i, f / 2, 23) - 0.5f) * 26;
    const float ny = 15.0f * i;
    // A wide faint stroke under a thin bright one gives the bolt its glow.
    c.Stroke(x, y, nx, ny, 4.0f, 4.0f, 0.35f * k, 0.35f * k);
    c.Stroke(x, y, nx, ny, 1.6f, 1.6f, 0.9f * k, 0.9f * k);
    if (i == 4 || i == 7) {
      const float bx = nx + (EffectNoise(i, f, 25) > 0.5f ? 14.0f : -14.0f);
      c.Stroke(nx, ny, bx, ny + 12, 1.2f, 0.6f, 0.6f * k, 0.2f * k);
    }
    x = nx;
    y = ny;
  }
  c.Blob(32, 150, 26, 9, 0.7f * k);
  c.Blob(32, 150, 10, 4, 0.6f * k);
  return PaintEffect(c, kBolt);
}

SpriteImage Sparks(int, int, int f, int) {
  EffectCanvas c(48, 48);
  c.Blob(24, 34, 20, 8, 0.3f);
  for (int i = 0; i < 6; ++i) {
    const float a = 2 * kPi * EffectNoise(i, f, 31);
    const float r = 15 * EffectNoise(i, f, 33);
    const float x = 24 + std::cos(a) * r, y = 32 + std::sin(a) * r * 0.5f - 8 * EffectNoise(i, f, 35);
    c.Glint(x, y, 3 + 3 * EffectNoise(i, f, 37), 0.9f);
  }
  c.Arc(24, 34, 12, 5, 1.2f, 0.5f, f * 1.1f, f * 1.1f + 1.6f);
  return PaintEffect(c, kGold);
}

SpriteImage Spiral(int, int, int f, int) {
  EffectCanvas c(64, 96);
  c.Blob(32, 88, 22, 6, 0.35f);
  for (int k = 0; k < 14; ++k) {
    // Each frame turns the helix by an eighth of a circle, so the eight frames make one full turn
    // and the loop joins without a jump.
    const float a = k * 0.9f + f * 0.785f;
    const float y = 90 - k * 6.0f;
    const float x = 32 + std::cos(a) * 20;
    // Ranges from 0.1 at the back of the turn to 1 at the front. The glints behind the figure come
    // out smaller and dimmer, which gives the flat picture its depth.
    const float front = 0.55f + 0.45f * std::sin(a);
    c.Glint(x, y, 2.5f + 1.5f * front, 0.35f + 0.6f * front);
  }
  return PaintEffect(c, kHeal);
}

SpriteImage Bubble(int, int, int f, int) {
  EffectCanvas c(80, 96);
  // One beat takes six frames, the length of the loop. It changes both radii by less than 1.6
  // pixels and the ring's brightness by less than 0.08.
  const float pulse = 0.08f * std::sin(f * kPi / 3);
  c.Blob(40, 52, 30, 38, 0.12f);
  c.Arc(40, 52, 30 + 2 * pulse * 10, 38 + 2 * pulse * 10, 3.0f, 0.65f + pulse, 0, 2 * kPi);
  c.Arc(40, 52, 24, 31, 3.5f, 0.8f, kPi * 1.05f, kPi * 1.45f, true);
  c.Blob(40, 88, 26, 6, 0.3f);
  return PaintEffect(c, kShield);
}

SpriteImage Cloud(const Ramp& ramp, int seed, int f, bool bubbles) {
  EffectCanvas c(64, 64);
  for (int i = 0; i < 7; ++i) {
    const float a = 2 * kPi * i / 7 + f * 0.35f;
    // The noise takes the seed and not the frame, so each puff keeps its distance from the middle
    // while the ring turns.
    const float r = 10 + 5 * EffectNoise(i, seed, 41);
    c.Blob(32 + std::cos(a) * r, 34 + std::sin(a) * r * 0.6f, 11, 9, 0.42f);
  }
  c.Blob(32, 34, 15, 11, 0.4f);
  if (bubbles) {
    for (int i = 0; i < 3; ++i) {
      // A bubble climbs 5 pixels a frame and wraps at 30, so it is back where it began after the
      // six frames of the table. The 11-pixel offsets keep the three apart.
      const float rise = std::fmod(f * 5.0f + i * 11.0f, 30.0f);
      c.Arc(22 + i * 10.0f, 38 - rise, 2.5f, 2.5f, 1.0f, 0.7f, 0, 2 * kPi);
    }
  } else {
    c.Glint(20 + 24 * EffectNoise(f, seed, 43), 24 + 16 * EffectNoise(f, seed, 45), 4, 0.8f);
  }
  return PaintEffect(c, ramp);
}

SpriteImage Frost(int, int, int f, int) { return Cloud(kMist, 1, f, false); }
SpriteImage Poison(int, int, int f, int) { return Cloud(kPoison, 2, f, true); }

SpriteImage Dizzy(int, int, int f, int) {
  EffectCanvas c(64, 48);
  for (int k = 0; k < 3; ++k) {
    // Three stars a third of a turn apart move 60 degrees a frame, one full circle in six frames.
    // As in Spiral, the front half is larger and brighter.
    const float a = f * kPi / 3 + k * 2 * kPi / 3;
    const float front = 0.6f + 0.4f * std::sin(a);
    c.Glint(32 + std::cos(a) * 20, 24 + std::sin(a) * 6, 4 + 3 * front, 0.5f + 0.5f * front);
  }
  return PaintEffect(c, kGold);
}

SpriteImage Teleport(int, int, int f, int frames) {
  EffectCanvas c(48, 96);
  // The beam narrows through 1, 0.85, 0.7 and 0.55 of its width, while the thin core stays as it
  // is.
  const float k = 1.0f - static_cast<float>(f) / frames * 0.6f;
  c.Stroke(24, 92, 24, 6, 7.0f * k, 3.0f * k, 0.7f, 0.4f);
  c.Stroke(24, 92, 24, 6, 2.0f, 1.0f, 0.9f, 0.6f);
  for (int i = 0; i < 4; ++i) c.Glint(14 + 20 * EffectNoise(i, f, 51), 10 + 76 * EffectNoise(i, f, 53), 3, 0.8f);
  c.Blob(24, 90, 20, 5, 0.6f);
  return PaintEffect(c, kBolt);
}

SpriteImage Summon(int, int, int f, int) {
  EffectCanvas c(96, 48);
  c.Arc(48, 26, 40, 17, 1.8f, 0.8f, 0, 2 * kPi);
  c.Arc(48, 26, 28, 12, 1.4f, 0.6f, 0, 2 * kPi);
  for (int i = 0; i < 6; ++i) {
    // Four frames turn the ring by 1.04 radians, almost exactly the 60 degrees between two glints.
    // Each one ends where its neighbour began, so the loop shows no jump.
    const float a = i * kPi / 3 + f * 0.26f;
    c.Glint(48 + std::cos(a) * 34, 26 + std::sin(a) * 14.5f, 3.5f, 0.9f);
  }
  return PaintEffect(c, kBolt);
}

SpriteImage LevelUp(int, int, int f, int) {
  EffectCanvas c(64, 112);
  c.Stroke(32, 108, 32, 30, 14, 6, 0.22f, 0.0f);
  for (int k = 0; k < 15; ++k) {
    // Sparks climb 8 pixels a frame and wrap at 96. The sideways place depends on k alone except
    // for a slow widening, so a spark rises in its own lane, and it fades from 0.95 to about 0.26
    // on the way.
    const float rise = std::fmod(k * 13.0f + f * 8.0f, 96.0f);
    const float y = 106 - rise;
    const float x = 32 + std::sin(k * 2.1f) * 20 * (0.6f + rise / 240);
    c.Glint(x, y, 2.5f + (k % 3), 0.95f - rise / 140);
  }
  c.Blob(32, 104, 24, 7, 0.5f);
  return PaintEffect(c, kGold);
}

// --- vanishing ------------------------------------------------------------

SpriteImage Blast(int, int, int f, int frames) {
  EffectCanvas c(80, 80);
  const float t = static_cast<float>(f) / frames;
  c.Blob(40, 42, 10 + 22 * t, 9 + 18 * t, 1.0f - 0.75f * t);
  c.Arc(40, 42, 12 + 24 * t, 10 + 19 * t, 3.0f, 0.7f - 0.5f * t, 0, 2 * kPi);
  for (int i = 0; i < 8; ++i) {
    // The noise is given 0 instead of the frame: an ember must keep its direction through all
    // frames to be seen flying outward. Shatter and Smoke do the same for their pieces.
    const float a = 2 * kPi * i / 8 + EffectNoise(i, 0, 61);
    const float r = 10 + 28 * t;
    c.Blob(40 + std::cos(a) * r, 42 + std::sin(a) * r * 0.8f, 3, 3, 0.6f - 0.4f * t);
  }
  return PaintEffect(c, kFire);
}

SpriteImage HitSpark(int, int, int f, int frames) {
  EffectCanvas c(40, 40);
  const float t = static_cast<float>(f) / frames;
  c.Glint(20, 20, 12 - 6 * t, 1.0f - 0.5f * t);
  for (int i = 0; i < 6; ++i) {
    const float a = 2 * kPi * i / 6 + 0.4f;
    // Both ends of a ray move out together, so the rays keep their length of 5 while they leave
    // the centre.
    const float r0 = 4 + 8 * t, r1 = 9 + 8 * t;
    c.Stroke(20 + std::cos(a) * r0, 20 + std::sin(a) * r0, 20 + std::cos(a) * r1, 20 + std::sin(a) * r1, 1.2f, 0.5f,
             0.8f - 0.5f * t, 0.2f);
  }
  return PaintEffect(c, kWhite);
}

SpriteImage Shatter(int, int, int f, int frames) {
  EffectCanvas c(64, 64);
  const float t = static_cast<float>(f) / frames;
  c.Blob(32, 34, 10 - 6 * t, 9 - 5 * t, 0.6f * (1 - t));
  for (int i = 0; i < 9; ++i) {
    // The jitter is at most half the gap between two shards, so they never change order round the
    // circle. The 8 * t * t below lets them drop faster as they spread.
    const float a = 2 * kPi * (i + EffectNoise(i, 0, 71) * 0.5f) / 9;
    const float r = 5 + 22 * t;
    const float x = 32 + std::cos(a) * r, y = 34 + std::sin(a) * r * 0.75f + 8 * t * t;
    c.Stroke(x, y, x + std::cos(a) * 5, y + std::sin(a) * 4, 1.8f, 0.6f, 0.9f - 0.4f * t, 0.6f - 0.3f * t);
  }
  return PaintEffect(c, kIce);
}

SpriteImage Smoke(int, int, int f, int frames) {
  EffectCanvas c(64, 64);
  const float t = static_cast<float>(f) / frames;
  for (int i = 0; i < 5; ++i) {
    const float x = 32 + (EffectNoise(i, 0, 81) - 0.5f) * 24;
    const float y = 46 - 14 * t - 6 * EffectNoise(i, 0, 83);
    // Brightness falls with 1 - t, but t stops at 0.8 in the last of five frames, leaving a faint
    // puff of 0.14.
    c.Blob(x, y, 9 + 8 * t, 8 + 7 * t, 0.7f * (1 - t));
  }
  return PaintEffect(c, kSmoke);
}

SpriteImage Flash(int, int, int f, int frames) {
  EffectCanvas c(96, 96);
  const float t = static_cast<float>(f) / frames;
  c.Blob(48, 56, 40, 34, 1.0f - 0.7f * t);
  c.Blob(48, 56, 14, 12, 0.6f * (1 - t));
  c.Arc(48, 60, 26 + 16 * t, 10 + 6 * t, 2.5f, 0.6f * (1 - t), 0, 2 * kPi);
  return PaintEffect(c, kBolt);
}

SpriteImage Puff(int, int, int f, int frames) {
  EffectCanvas c(64, 64);
  const float t = static_cast<float>(f) / frames;
  c.Blob(32, 34, 14 + 8 * t, 12 + 6 * t, 0.35f * (1 - t));
  for (int i = 0; i < 7; ++i) {
    const float a = 2 * kPi * i / 7;
    const float r = 6 + 20 * t;
    c.Glint(32 + std::cos(a) * r, 34 + std::sin(a) * r * 0.7f - 6 * t, 3.5f - 1.5f * t, 0.9f - 0.5f * t);
  }
  return PaintEffect(c, kWhite);
}

// Columns: file, width, height, directions, frames, milliseconds per frame, lift, painter.
// Pictures with one direction ignore the flight direction. Several painters close their loop at
// exactly the frame count given here, so changing a count means changing the step in the painter
// as well.
const Effect kEffects[] = {
    {"fireball.mpc", 64, 64, 16, 4, 60, 40, Fireball},  {"iceshard.mpc", 40, 40, 16, 2, 80, 40, IceShard},
    {"arrow.mpc", 40, 40, 16, 1, 100, 40, Arrow},       {"crescent.mpc", 56, 56, 16, 3, 50, 40, Crescent},
    {"blade.mpc", 40, 40, 32, 2, 70, 40, Blade},        {"palm.mpc", 48, 48, 1, 4, 50, 40, Palm},
    {"claw.mpc", 48, 48, 1, 3, 50, 40, Claw},           {"icepillar.mpc", 48, 80, 1, 4, 90, 36, IcePillar},
    {"flamepillar.mpc", 48, 80, 1, 6, 60, 36, FlamePillar}, {"lightning.mpc", 64, 160, 1, 6, 60, 76, Lightning},
    {"sparks.mpc", 48, 48, 1, 6, 60, 12, Sparks},       {"spiral.mpc", 64, 96, 1, 8, 70, 44, Spiral},
    {"bubble.mpc", 80, 96, 1, 6, 90, 38, Bubble},       {"frost.mpc", 64, 64, 1, 6, 90, 36, Frost},
    {"poison.mpc", 64, 64, 1, 6, 90, 36, Poison},       {"dizzy.mpc", 64, 48, 1, 6, 80, 84, Dizzy},
    {"teleport.mpc", 48, 96, 1, 4, 60, 44, Teleport},   {"summon.mpc", 96, 48, 1, 4, 80, 8, Summon},
    {"levelup.mpc", 64, 112, 1, 8, 70, 52, LevelUp},    {"blast.mpc", 80, 80, 1, 6, 60, 34, Blast},
    {"hitspark.mpc", 40, 40, 1, 4, 50, 40, HitSpark},   {"shatter.mpc", 64, 64, 1, 5, 60, 30, Shatter},
    {"smoke.mpc", 64, 64, 1, 5, 80, 40, Smoke},         {"flash.mpc", 96, 96, 1, 4, 60, 46, Flash},
    {"puff.mpc", 64, 64, 1, 4, 70, 40, Puff},
};

}  // namespace

bool MakeEffects(const std::string& root) {
  for (const Effect& e : kEffects) {
    // The offset below comes to 32 - 16 - 40 = -24 for the fireball and to 24 - 16 - 8 = 0 for the
    // summoning circle.
    gamedata::SpriteSet set;
    set.directions = e.directions;
    set.interval = e.interval;
    // The picture's middle `lift` pixels above the centre of its cell,
    // whose bottom edge lies 16 pixels below that centre.
    set.bottomOffset = e.height / 2 - 16 - e.lift;
    // The frames are stored direction by direction, with the whole animation of one direction
    // together.
    for (int d = 0; d < e.directions; ++d) {
      for (int f = 0; f < e.frames; ++f) set.frames.push_back(e.paint(d, e.directions, f, e.frames));
    }
    const std::string bytes = gamedata::WriteSpriteFile(set);
    // An empty result from the encoder counts as a failure, so no empty picture file is written.
    if (bytes.empty() || !gamedata::WriteFile(root, std::string("\\mpc\\effect\\") + e.name, bytes)) {
      std::fprintf(stderr, "mkgame: cannot write the effect %s\n", e.name);
      return false;
    }
  }
  return true;
}

}  // namespace mkgame
