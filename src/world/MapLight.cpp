// Per-cell light levels, the tile clock and animation, and the screen shake.
#include <algorithm>

#include "platform/Clock.h"
#include "world/Map.h"
#include "world/Player.h"

// Update moves it on once per call during a shake and sets it back to 0 after the last offset.
int MapShakeStep = 0;

namespace {

// Vertical offsets in pixels, one for each Update; the swing dies down over the last six and ends
// at 0.
constexpr int kShakeOffset[TMap::kShakeSteps] = {-6, 6, -6, 6, -6, 6, -6, 6, -6, 6, -6, 6, -6, 6, -6,
                                                 6,  -6, 6, -6, 6, -6, 6, -6, 6, 5, 0, -3, 0, 1, 0};

// The two diagonals at right angles to each ray direction.
int ArmA(int ray) { return (ray + 6) & 7; }
int ArmB(int ray) { return (ray + 2) & 7; }

}  // namespace

void TMap::ResetLights(int level) {
  // The ambient level comes from the map INI and game.ini unchecked: keep it
  // on the palette scale, which also bounds the rays of AddLight.
  level = std::clamp(level, 0, 31);
  int c0, r0, c1, r1;
  GetVisibleRange(c0, r0, c1, r1);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) SetLight(c, r, level);
  }
  // Light rays end at this level, so it must be set before AddLight is called.
  ambient_ = level;
}

void TMap::Darken(int fade) {
  if (fade < 0 || fade > 31) return;
  // 31 leaves the lights alone and smaller values take more: a fade of 20 lowers them by 11.
  const int loss = 31 - fade;
  if (loss == 0) return;
  int c0, r0, c1, r1;
  GetVisibleRange(c0, r0, c1, r1);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) LowerLight(c, r, loss);
  }
}

void TMap::AddLight(int column, int row, int level) {
  // Light levels come from data files: keep them on the palette scale.
  level = std::clamp(level, 0, 31);
  if (level <= ambient_) return;
  RaiseLight(column, row, level);
  for (int direction : {1, 3, 5, 7}) Ray(column, row, direction, level);
}

// Each step out lengthens the two side arms by one cell and dims the next step by one. With
// ambient 28, level 31 makes three steps, at 31, 30 and 29.
void TMap::Ray(int column, int row, int direction, int level) {
  for (int n = 1; level > ambient_; ++n, --level) {
    Neighbour(column, row, direction);
    RaiseLight(column, row, level);
    Arm(column, row, ArmA(direction), level, n);
    Arm(column, row, ArmB(direction), level, n);
  }
}

// Dims by one whenever the remaining length is odd: length 4 at level 20 lights cells at 20, 19,
// 19 and 18, if ambient is lower.
void TMap::Arm(int column, int row, int direction, int level, int length) {
  while (level > ambient_) {
    Neighbour(column, row, direction);
    RaiseLight(column, row, level);
    if (--length <= 0) return;
    if (length & 1) --level;
  }
}

void TMap::TickTiles() {
  const std::uint32_t now = plat::GetTickCount();
  for (int i = 1; i < kTiles; ++i) {
    TMapTile& tile = tiles_[i];
    if (!tile.animated) continue;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps past zero.
    if (now - tile.lastTick >= tile.interval) {
      tile.advance = 1;
      tile.lastTick = now;
    } else {
      tile.advance = 0;
    }
  }
}

// Uses the advance marks left by TickTiles, which stay set until its next call. Frames are kept
// per cell, so cells outside the visible range stand still.
void TMap::Update() {
  int c0, r0, c1, r1;
  GetVisibleRange(c0, r0, c1, r1);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      TMapCell* cell = GetCell(c, r);
      if (!cell) continue;
      const std::pair<std::uint8_t*, std::uint8_t> layers[3] = {
          {&cell->groundFrame, cell->groundTile}, {&cell->secondFrame, cell->secondTile}, {&cell->topFrame, cell->topTile}};
      for (const auto& [frame, tileNumber] : layers) {
        if (!tileNumber || !tiles_[tileNumber].advance) continue;
        // Held as an int so that 255 + 1 is compared as 256 before it is narrowed.
        const int next = *frame + 1;
        *frame = static_cast<std::uint8_t>(next >= tiles_[tileNumber].frames ? 0 : next);
      }
    }
  }
  if (!shaking_) return;
  // Offsets start from the saved origin, so they do not add up.
  originY_ = savedOriginY_ + kShakeOffset[MapShakeStep];
  if (++MapShakeStep >= kShakeSteps) {
    MapShakeStep = 0;
    shaking_ = 0;
    originY_ = savedOriginY_;
    Player.CenterView();
  }
}

void TMap::Shake(int value) {
  // A call during a shake must not save the shifted origin as the one to return to.
  if (!shaking_) {
    savedOriginX_ = originX_;
    savedOriginY_ = originY_;
  }
  shaking_ = value;
}
