/*
 * Moves, animates and ends the flying objects of martial arts, each a slot of the Fly array driven
 * by its TFlyDrs record. Start or StartAt fills a slot, Update runs it once per game update, and
 * the record's MoveKind picks the movement. An object waits out its delay, flies in phase 0, and
 * then usually plays its vanishing image in phase 1 before Stop frees the slot. Along the way it
 * keeps its cell marked on the map, and it reaches characters through the replaceable table of
 * world calls.
 */
#include "world/Fly.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/WvDebug.h"
#include "engine/WvTypes.h"
#include "media/ImgLib.h"
#include "net/NetPlayerSet.h"
#include "platform/Clock.h"
#include "world/FlyDrs.h"
#include "world/FlySet.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

// Slots start inactive, and Update, Draw and Stop return at once on an inactive slot.
constinit TFly Fly[kFlyCount];

namespace {

constexpr FlyVector kDirections[32] = {
    {0, 1024},      {-400, 1004},  {-784, 946},   {-1138, 851},  {-1448, 724},  {-1702, 569},  {-1892, 392},
    {-2008, 200},   {-2048, 0},    {-2008, -200}, {-1892, -392}, {-1702, -569}, {-1448, -724}, {-1138, -851},
    {-784, -946},   {-400, -1004}, {0, -1024},    {400, -1004},  {784, -946},   {1138, -851},  {1448, -724},
    {1702, -569},   {1892, -392},  {2008, -200},  {2048, 0},     {2008, 200},   {1892, 392},   {1702, 569},
    {1448, 724},    {1138, 851},   {784, 946},    {400, 1004}};

// Npc is indexed here without a range check, so the movement code passes only slots that came from
// NpcAt or passed IsNpcSlot.
constexpr FlyWorldCalls kDefaultCalls{
    [](int victim, int attacker, std::int32_t power, int attribute) { Npc[victim].Damage(attacker, power, attribute); },
    [](int victim, int specialKind, std::int32_t duration) { Npc[victim].Stun(specialKind, duration); },
    [](int target, int caster, int specialKind, std::int32_t duration, std::int32_t power) {
      Npc[target].ApplyEffect(caster, specialKind, duration, power);
    },
    [](int target, int specialKind) { Npc[target].EndEffect(specialKind); },
    [](std::int32_t n) { Player.AddLife(n, 0); },
    [](std::int32_t n) { Player.AddThew(n, 0); },
    [] { Player.TeleportToCursor(); },
    [](int column, int row) { Player.SetPos(column, row); },
    [] { Player.SetFastMode(1); },
    [](int column, int row, int dodge) { Player.Jump(column, row, dodge); },
    [](std::int32_t level, int column, int row) { Player.Summon(level, column, row); },
};
constinit FlyWorldCalls g_calls = kDefaultCalls;

// Offsets beyond this lie off every map, whatever their exact size, so a
// longer step is cut to it; cells are bounded the same way in
// FlyClampCell, which keeps the map's pixel arithmetic inside 32 bits.
constexpr std::int64_t kFarPixels = std::int64_t{1} << 27;
// Bounds speed times steps before the multiplication by a direction: 2^40 times at most 2048 is
// 2^51, well inside 64 bits.
constexpr std::int64_t kFarProduct = std::int64_t{1} << 40;

std::int64_t Clamp64(std::int64_t v, std::int64_t limit) { return std::clamp(v, -limit, limit); }

// The slot of the character registered in the cell, 0 when none.
int NpcAt(int column, int row) {
  const int slot = Map.GetNpc(column, row);
  return slot > 0 && slot < NpcSlots::kCount ? slot : 0;
}

bool IsNpcSlot(int slot) { return slot > 0 && slot < NpcSlots::kCount; }

// Halves a 32-step index for 16-direction images: 8, pointing left, becomes 4, the same number
// FlyDirection16 gives for left.
int ImageDirection32(int index, int directions) {
  switch (directions) {
    case 16: return index / 2;
    case 32: return index;
    default: return 0;
  }
}

}  // namespace

FlyWorldCalls& FlyWorldCallTable() { return g_calls; }
const FlyWorldCalls& FlyDefaultWorldCalls() { return kDefaultCalls; }

// The mask wraps the index round the circle, negative ones too: 33 gives entry 1 and -1 gives
// entry 31.
FlyVector FlyDirection(int index) { return kDirections[index & 31]; }

// Zero x and zero y are settled first, so the division below cannot be by zero. The limits are the
// slopes between neighbouring 22.5 degree sectors, times 1000 and halved because x is doubled. For
// (-1448, 724) t is 500, band 2, and the result 2; mirrored to (1448, -724) it is 8 + 2 = 10.
int FlyDirection16(std::int32_t x, std::int32_t y, int directions) {
  if (directions < 16) return 0;
  if (x == 0) return y >= 0 ? 0 : 8;
  if (y == 0) return x < 0 ? 4 : 12;
  const std::int64_t t = std::llabs(std::int64_t{y} * 1000 / x);
  const int band = t > 2513 ? 0 : t >= 749 ? 1 : t >= 335 ? 2 : t >= 100 ? 3 : 4;
  if (x < 0) return y > 0 ? band : 8 - band;
  // The mask turns 16 into 0 when band 0 lies on the right of straight down.
  return y < 0 ? 8 + band : (16 - band) & 15;
}

int FlyClampCell(int v) { return std::clamp(v, -kFlyFarCell, kFlyFarCell); }

// Adds half a tile to the position CellToWorld gives; Draw takes the same half off again.
void FlyCellCentre(int column, int row, std::int32_t& x, std::int32_t& y) {
  int wx, wy;
  Map.CellToWorld(FlyClampCell(column), FlyClampCell(row), wx, wy);
  x = wx + Map.TileWidth() / 2;
  y = wy + Map.TileHeight() / 2;
}

// --- starting ------------------------------------------------------------

void TFly::Begin(TFlyDrs* k, int casterSlot, int sequence) {
  // With WaitFrame 2, sequence 3 waits 6 updates and sequence 0 none. The step count starts at 32
  // / speed, so a missile of speed 4 begins at step 8, already 32 units along its path; a speed
  // above 32 begins at step 0.
  active = 1;
  imageDirection = 0;
  kind = k;
  caster = casterSlot;
  speed = k->Speed;
  life = k->LifeFrame;
  delay = WrapMul(k->WaitFrame, sequence);
  damageCounter = 0;
  stepCount = speed != 0 ? TruncDiv(32, speed) : 0;
  vectorX = vectorY = 0;
}

int TFly::Start(TFlyDrs* k, int casterSlot, int directionIndex, int sequence, int powerFlag) {
  Begin(k, casterSlot, sequence);
  const TNpc& c = Npc[casterSlot];
  power = powerFlag ? c.Attack_ : k->UseEffect;
  // Taken once, at the start, from what the local player hovers over. It need not be a valid slot,
  // so later uses test it with IsNpcSlot.
  targetNpc = Player.hoveredNpc;
  // Has to come before the switch: it loads the image's direction count, which the image direction
  // below is computed from.
  BeginFlying();
  int cc, cr;
  c.GetCell(cc, cr);
  column = FlyClampCell(cc);
  row = FlyClampCell(cr);
  FlyCellCentre(column, row, startX, startY);
  x = startX;
  y = startY;
  FlyCellCentre(c.m_DesX, c.m_DesY, targetX, targetY);
  switch (k->MoveKind) {
    // Appears straight on the destination cell and is marked there, instead of travelling to it.
    case 1:
      Register(FlyClampCell(c.m_DesX), FlyClampCell(c.m_DesY));
      startX = x = targetX;
      startY = y = targetY;
      break;
    case 2:
    case 3: {
      // Scales the way to the target to a length of about 1024: an offset of (300, 400) has d =
      // 500 and gives (614, 819). The squares are taken in 64 bits because far cells would
      // overflow 32.
      const std::int64_t dx = std::int64_t{targetX} - startX;
      const std::int64_t dy = std::int64_t{targetY} - startY;
      const auto d = static_cast<std::int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
      if (d == 0) {  // aimed at the caster's own cell
        // No cell has been marked yet, so clearing the slot is enough.
        active = 0;
        return 0;
      }
      vectorX = static_cast<std::int32_t>(dx * 1024 / d);
      vectorY = static_cast<std::int32_t>(dy * 1024 / d);
      imageDirection = FlyDirection16(vectorX, vectorY, directions);
      break;
    }
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: {
      const FlyVector v = FlyDirection(directionIndex);
      vectorX = v.x;
      vectorY = v.y;
      imageDirection = ImageDirection32(directionIndex & 31, directions);
      break;
    }
    case 13:
      Map.MarkFly(column, row);
      break;
    default:
      break;
  }
  return 1;
}

// Start and target are the same cell here. Kinds 9 and 11 stay on it, while kind 10 gets a vector
// and later moves as a missile does.
int TFly::StartAt(TFlyDrs* k, int casterSlot, int directionIndex, int sequence, int cellColumn, int cellRow) {
  Begin(k, casterSlot, sequence);
  power = k->UseEffect;
  targetNpc = Player.hoveredNpc;
  BeginFlying();
  column = FlyClampCell(cellColumn);
  row = FlyClampCell(cellRow);
  FlyCellCentre(column, row, startX, startY);
  x = targetX = startX;
  y = targetY = startY;
  switch (k->MoveKind) {
    case 9:
    case 11:
      Map.MarkFly(column, row);
      break;
    case 10: {
      Map.MarkFly(column, row);
      const FlyVector v = FlyDirection(directionIndex);
      vectorX = v.x;
      vectorY = v.y;
      imageDirection = FlyDirection16(vectorX, vectorY, directions);
      break;
    }
    default:
      break;
  }
  return 1;
}

// Caches the measures of one phase's image for AdvanceFrame and Draw, so it must be called again
// whenever the phase changes.
void TFly::SetImage(int p) {
  const int h = kind->images[p].handle;
  directions = ImgLib.GetDirections(h);
  framesPerDirection = ImgLib.GetFramesPerDirection(h);
  frameInterval = ImgLib.GetInterval(h);
}

void TFly::BeginFlying() {
  phase = 0;
  frame = 0;
  lum = kind->FlyingLum;
  frameTick = plat::GetTickCount();
  SetImage(0);
}

// Frame and direction restart at 0 because the vanishing image has its own counts. The position
// stays, so the image plays where the flight ended. Kind 14 also lifts its effect from the target
// here.
void TFly::BeginVanishing() {
  frame = 0;
  imageDirection = 0;
  phase = 1;
  frameTick = plat::GetTickCount();
  lum = kind->VanishLum;
  SetImage(1);
  kind->PlaySound(1, 0, Map.GetPan(column, row), Map.GetVolume(column, row));
  if (kind->MoveKind == 14 && IsNpcSlot(targetNpc)) g_calls.endEffect(targetNpc, kind->SpecialKind);
}

// The cell fields and the map's mark change together, since LeaveCell is later given these fields
// to find the cell.
void TFly::Register(int cellColumn, int cellRow) {
  column = cellColumn;
  row = cellRow;
  Map.MarkFly(column, row);
}

void TFly::Stop() {
  if (!active) return;
  FlySet.LeaveCell(column, row);
  active = 0;
}

// --- each update ---------------------------------------------------------

bool TFly::AdvanceFrame() {
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
  // 32.
  const std::uint32_t now = plat::GetTickCount();
  if (now - frameTick <= static_cast<std::uint32_t>(frameInterval)) return false;
  frameTick = now;
  frame = WrapAdd(frame, 1);
  // A flying image plays its opening frames once: with 10 frames and FlyKeyFrame 4 it runs 0 to 9,
  // then repeats 4 to 9. A vanishing one returns to 0, which VanishStep takes as its end.
  if (frame >= framesPerDirection) frame = phase == 0 ? kind->FlyKeyFrame : 0;
  return true;
}

void TFly::Update() {
  if (!active) return;
  // A delay of 2 skips two updates, and the object first moves on the third.
  if (delay >= 1) {
    --delay;
    return;
  }
  if (phase != 0) {
    VanishStep();
    return;
  }
  switch (kind->MoveKind) {
    case 1: MoveFixed(); break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10: MoveMissile(); break;
    case 9:
    case 11: MoveArea(); break;
    case 13: MoveWithCaster(); break;
    case 14: MoveWithTarget(); break;
    default: break;
  }
  // The host's record of whom a player's blow or cast reached (an effect on
  // the caster reaches nobody).
  if (kind->MoveKind != 13) NetPlayerSet.NoteReach(caster, column, row);
}

// Life falls with each image frame shown, not with each update. When it runs out, whoever stands
// on the cell is hit, with no exception for the caster.
void TFly::MoveFixed() {
  if (AdvanceFrame()) life = WrapSub(life, 1);
  if (life > 0) return;
  if (const int victim = NpcAt(column, row)) g_calls.damage(victim, caster, power, 0);
  BeginVanishing();
  Map.Shake(1);
}

// Life is tested as it was before the decrement, so a life of 16 gives 16 moves and the 17th
// update stops the missile without a vanishing phase.
void TFly::MoveMissile() {
  const std::int32_t before = life;
  life = WrapSub(life, 1);
  if (before <= 0) {
    Stop();
    return;
  }
  AdvanceFrame();
  // The step in 64 bits: a far target or a fast kind must not wrap.
  const std::int64_t along = Clamp64(std::int64_t{stepCount} * speed, kFarProduct);
  // The position is worked out from the start each time, so rounding never adds up. At step 8,
  // speed 4 and vector (-1448, 724), 32 units along give (-46, 22); the shift by 10 removes the
  // 1024 scale and rounds down.
  x = static_cast<std::int32_t>(startX + Clamp64((along * vectorX) >> 10, kFarPixels));
  y = static_cast<std::int32_t>(startY + Clamp64((along * vectorY) >> 10, kFarPixels));
  stepCount = WrapAdd(stepCount, 1);
  int c, r;
  Map.WorldToCell(x, y, c, r);
  if (Map.GetBarrier(c, r) == MapFlag::Wall) {
    Map.MarkFly(column, row);
    BeginVanishing();
    return;
  }
  const int victim = NpcAt(c, r);
  // The missile passes over its own caster, whose cell it starts from.
  if (victim && victim != caster) {
    Map.MarkFly(column, row);
    g_calls.damage(victim, caster, power, kind->Attribute);
    if (kind->SpecialKind > 0) g_calls.stun(victim, kind->SpecialKind, power);
    BeginVanishing();
    return;
  }
  // The old cell must be left first, because Register overwrites the column and row that name it.
  FlySet.LeaveCell(column, row);
  Register(c, r);
}

// The counter rises only on updates with a character in the cell and is not reset when the cell
// empties: with an interval of 8, the eighth such update hurts. One last blow falls as life runs
// out.
void TFly::MoveArea() {
  const std::int32_t before = life;
  life = WrapSub(life, 1);
  const int victim = NpcAt(column, row);
  AdvanceFrame();
  if (before < 1) {
    if (victim) g_calls.damage(victim, caster, power, 0);
    BeginVanishing();
    return;
  }
  if (!victim) return;
  damageCounter = WrapAdd(damageCounter, 1);
  // An interval below 1 hurts on every update with a character there.
  if (damageCounter >= kind->DamageIntervalFrame) {
    g_calls.damage(victim, caster, power, 0);
    damageCounter = 0;
  }
}

void TFly::MoveWithCaster() {
  if (AdvanceFrame()) life = WrapSub(life, 1);
  // The old cell keeps its mark while another object is registered there.
  FlySet.LeaveCell(column, row);
  TNpc& c = Npc[caster];
  int cc, cr;
  c.GetCell(cc, cr);
  Register(FlyClampCell(cc), FlyClampCell(cr));
  FlyCellCentre(column, row, startX, startY);
  // Adding the caster's offset within its cell keeps the effect on the character while it walks
  // between cells.
  x = WrapAdd(startX, c.m_OfsX);
  y = WrapAdd(startY, c.m_OfsY);
  if (life < 1) {
    // The shield lasts as long as this object does, so its value is cleared when life runs out.
    c.manaShield = 0;
    BeginVanishing();
  }
}

// Without a valid target the object stays where it was, but its life still runs down.
void TFly::MoveWithTarget() {
  AdvanceFrame();
  if (IsNpcSlot(targetNpc)) {
    const TNpc& t = Npc[targetNpc];
    int tc, tr;
    t.GetCell(tc, tr);
    Register(FlyClampCell(tc), FlyClampCell(tr));  // the old cell's mark goes at its next drawing
    FlyCellCentre(column, row, startX, startY);
    x = WrapAdd(startX, t.m_OfsX);
    y = WrapAdd(startY, t.m_OfsY);
    // Rolled anew on every update: at level 3 the roll must be below 30, and the effect is then
    // applied with a duration of 180.
    if (LoggedRandom(100) < WrapMul(10, kind->level)) {
      g_calls.applyEffect(targetNpc, caster, kind->SpecialKind, WrapMul(60, kind->level), power);
    }
  }
  const std::int32_t before = life;
  life = WrapSub(life, 1);
  if (before < 1) BeginVanishing();
}

// Stops when the frame wraps to 0, after one pass; an image of a single frame ends at its first
// advance.
void TFly::VanishStep() {
  if (!AdvanceFrame()) return;
  lum = WrapSub(lum, 1);
  if (frame == 0) Stop();
}

void TFly::Draw() {
  if (!active || delay >= 1) return;
  int sx, sy;
  Map.WorldToScreen(x - Map.TileWidth() / 2, y - Map.TileHeight() / 2, sx, sy);
  // Frames of all directions lie in one row: direction 3 of 8 frames, at frame 5, draws frame 29.
  kind->DrawFrame(phase, sx, sy, WrapAdd(WrapMul(imageDirection, framesPerDirection), frame));
}
