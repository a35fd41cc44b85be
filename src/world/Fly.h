// One flying object: a missile, an area or an effect of a martial art.
#pragma once

#include <cstdint>

class TFlyDrs;

class TFly {
 public:
  constexpr TFly() = default;
  // Starts from the caster's cell toward a destination cell, with a start
  // delay in updates.
  int Start(int caster, TFlyDrs* kind, std::int32_t power, int column, int row, int direction, int delay);
  // Starts as a still object on a cell.
  int StartAt(int caster, TFlyDrs* kind, std::int32_t power, int column, int row, int delay);
  void Update();
  void Draw();
  void Stop();

  std::int32_t active = 0;
  std::int32_t phase = 0;
  std::int32_t lum = 0;
  std::int32_t frame = 0;
  std::uint32_t frameTick = 0;
  std::int32_t imageDirection = 0;
  std::int32_t directions = 0;
  std::int32_t framesPerDirection = 0;
  std::int32_t frameInterval = 0;
  TFlyDrs* kind = nullptr;
  std::int32_t x = 0, y = 0;
  std::int32_t startX = 0, startY = 0;
  std::int32_t targetX = 0, targetY = 0;
  std::int32_t column = 0, row = 0;
  std::int32_t caster = 0;
  std::int32_t targetNpc = 0;
  std::int32_t power = 0;
  std::int32_t delay = 0;
  std::int32_t life = 0;
  std::int32_t damageCounter = 0;
  std::int32_t speed = 0;
  std::int32_t stepCount = 0;
  std::int32_t vectorX = 0, vectorY = 0;
};

inline constexpr int kFlyCount = 200;
extern TFly Fly[kFlyCount];
