// One flying object: a missile, an area piece or an effect of a martial
// art, started by the missile set's launch patterns and run once per game
// update until it has vanished.
#pragma once

#include <cstdint>

class TFlyDrs;

class TFly {
 public:
  constexpr TFly() = default;
  // Starts from the caster's cell (toward its destination cell for the
  // missiles of kinds 2 and 3, along the direction index for 4 to 8) after
  // a delay of WaitFrame x sequence updates; power from the caster's
  // Attack with the power flag, else the kind's UseEffect. 1 when it flies.
  int Start(TFlyDrs* kind, int caster, int directionIndex, int sequence, int powerFlag);
  // Starts on a cell (walls and areas), power from the kind.
  int StartAt(TFlyDrs* kind, int caster, int directionIndex, int sequence, int column, int row);
  void Update();
  void Draw();
  void Stop();

  std::int32_t active = 0;
  std::int32_t phase = 0;  // 0 flying, 1 vanishing
  std::int32_t lum = 0;
  std::int32_t frame = 0;
  std::uint32_t frameTick = 0;
  std::int32_t imageDirection = 0;
  std::int32_t directions = 0;
  std::int32_t framesPerDirection = 0;
  std::int32_t frameInterval = 0;
  TFlyDrs* kind = nullptr;
  std::int32_t x = 0, y = 0;  // world pixels, the point drawn
  std::int32_t startX = 0, startY = 0;
  std::int32_t targetX = 0, targetY = 0;
  std::int32_t column = 0, row = 0;  // the cell it is registered in
  std::int32_t caster = 0;
  std::int32_t targetNpc = 0;
  std::int32_t power = 0;
  std::int32_t delay = 0;
  std::int32_t life = 0;
  std::int32_t damageCounter = 0;
  std::int32_t speed = 0;
  std::int32_t stepCount = 0;
  std::int32_t vectorX = 0, vectorY = 0;  // 1/1024 units, x doubled for the 2:1 view

 private:
  void Begin(TFlyDrs* kind, int caster, int sequence);
  void BeginFlying();
  void BeginVanishing();
  void SetImage(int phase);
  bool AdvanceFrame();
  void MoveFixed();
  void MoveMissile();
  void MoveArea();
  void MoveWithCaster();
  void MoveWithTarget();
  void VanishStep();
  void Register(int column, int row);
};

inline constexpr int kFlyCount = 200;
extern TFly Fly[kFlyCount];

// The 32 flight directions: entry i is (-2 x 1024 sin(2 pi i / 32),
// 1024 cos(2 pi i / 32)) rounded; 0 points down the screen, 8 left, 16 up,
// 24 right, and a character direction d is entry 4d.
struct FlyVector {
  std::int32_t x, y;
};
FlyVector FlyDirection(int index);
// The 16-direction image index of a vector; 0 for images of fewer than 16
// directions.
int FlyDirection16(std::int32_t x, std::int32_t y, int directions);

// Cells from records and peers may lie anywhere; those beyond this many
// cells off the origin are taken as this far, which keeps every pixel
// position inside 32 bits (no map reaches that far).
inline constexpr int kFlyFarCell = 1 << 18;
int FlyClampCell(int v);
// The centre of a cell in world pixels.
void FlyCellCentre(int column, int row, std::int32_t& x, std::int32_t& y);

// What the flying objects do to characters and to the local player. The
// program's own calls are installed from the start; tests swap in
// recording ones and put the table back.
struct FlyWorldCalls {
  void (*damage)(int victim, int attacker, std::int32_t power, int attribute);
  void (*stun)(int victim, int specialKind, std::int32_t duration);
  void (*applyEffect)(int target, int caster, int specialKind, std::int32_t duration, std::int32_t power);
  void (*endEffect)(int target, int specialKind);
  void (*addLife)(std::int32_t n);
  void (*addThew)(std::int32_t n);
  void (*teleportToCursor)();
  void (*placePlayer)(int column, int row);
  void (*setFastMode)();
  void (*jump)(int column, int row, int dodge);
  void (*summon)(std::int32_t level, int column, int row);
};
FlyWorldCalls& FlyWorldCallTable();
const FlyWorldCalls& FlyDefaultWorldCalls();
