/*
 * Turns one use of an art into objects in the shared Fly array and keeps them running. Launch
 * looks up the art's TFlyDrs, stores it with the caster and level in members, and picks a pattern
 * by MoveKind; the patterns read those members, so they depend on Launch having set them. They
 * claim free slots directly or cell by cell through PutAt, and may end half laid when slots run
 * out. PlayerAction places nothing and acts on the world instead. Update and Light then walk the
 * active slots, while DrawCell and LeaveCell search by cell and clear the map's fly marks.
 */
#include "world/FlySet.h"

#include <algorithm>
#include <cstdint>

#include "engine/MouseCursor.h"
#include "engine/WvDebug.h"
#include "engine/WvTypes.h"
#include "platform/Clock.h"
#include "world/Fly.h"
#include "world/FlyDrs.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

constinit TFlySet FlySet;

namespace {

int FindFreeFly() {
  for (int i = 0; i < kFlyCount; ++i) {
    if (!Fly[i].active) return i;
  }
  return -1;
}

// Exactly wall: 0x80 without 0x40 (off the map counts as wall).
bool IsWall(int column, int row) { return Map.GetBarrier(column, row) == MapFlag::Wall; }

// A direction across the facing, for walls and rows of areas.
int Across(int direction) { return direction < 2 ? (direction + 2) % 4 : (direction - 2) % 4; }

bool IsLocalCaster(int caster) { return Player.slot != 0 && caster == Player.slot; }

}  // namespace

// --- launching -----------------------------------------------------------

void TFlySet::Launch(int casterSlot, const char* artFile, int lev, int powerFlag) {
  if (casterSlot < 0 || casterSlot >= NpcSlots::kCount) {
    DebugLog("TFlySet::Launch(%d) Fail", casterSlot);
    return;
  }
  TFlyDrs* k = FlyList.Get(artFile, lev);
  if (!k || !k->Usable()) return;
  // Set before the switch because the patterns take them from the members. A refused launch
  // returns earlier and leaves the previous values.
  kind = k;
  caster = casterSlot;
  level = lev;
  switch (k->MoveKind) {
    case 1: PlaceFixed(); break;
    // The power flag is handed on by this pattern alone; kind 3 starts its LineWidth missiles with
    // 0.
    case 2: PlaceMissiles(1, powerFlag); break;
    case 3: PlaceMissiles(k->LineWidth, 0); break;
    case 4: PlaceRing(); break;
    case 5: PlaceDoubleRing(); break;
    case 6: PlaceSweep(); break;
    case 7: PlaceFan(false); break;
    case 8: PlaceFan(true); break;
    case 9: PlaceWall(false); break;
    case 10: PlaceWall(true); break;
    case 11: PlaceArea(); break;
    case 13: PlaceOnCaster(); break;
    case 14: PlaceOnTarget(); break;
    case 15: PlayerAction(); break;
    default: break;
  }
  // The flying sound plays whatever the pattern placed.
  int c, r;
  Npc[caster].GetCell(c, r);
  c = FlyClampCell(c);
  r = FlyClampCell(r);
  k->PlaySound(0, 0, Map.GetPan(c, r), Map.GetVolume(c, r));
}

int TFlySet::CasterDir() const {
  const int d = Npc[caster].Dir;
  // A facing outside 0..7 counts as 0, so 4 * facing stays a valid one of the 32 direction indices
  // (0..28).
  return d >= 0 && d <= 7 ? d : 0;
}

// 2n + 1 with n = (level - 1) / 3 + 1: the missiles of a fan and the size
// of a cross or a cone (3 at levels 1..3, 5 at 4..6, 7 at 7..9, 9 at 10).
int TFlySet::Spread() const {
  // Level 5 gives n = 4 / 3 + 1 = 2, so 5. Level 0 still gives 3, as the division rounds toward
  // zero. The 64-bit subtraction cannot overflow at the lowest level, and a result of -1 makes the
  // callers' loops run zero times.
  const std::int64_t n = (std::int64_t{level} - 1) / 3 + 1;
  return static_cast<int>(std::clamp<std::int64_t>(2 * n + 1, -1, 1 << 30));
}

// True means "go on", not "placed": a wall cell is skipped and the pattern continues past it.
// False comes only when no slot is free, and the callers then stop at once.
bool TFlySet::PutAt(int column, int row, int directionIndex, int sequence) {
  if (IsWall(column, row)) return true;
  const int slot = FindFreeFly();
  if (slot < 0) return false;
  Fly[slot].StartAt(kind, caster, directionIndex, sequence, column, row);
  return true;
}

void TFlySet::PlaceFixed() {
  if (const int slot = FindFreeFly(); slot >= 0) Fly[slot].Start(kind, caster, -1, 0, 0);
}

void TFlySet::PlaceMissiles(int count, int powerFlag) {
  for (int i = 0; i < count; ++i) {
    const int slot = FindFreeFly();
    if (slot < 0) return;
    // Aimed at the caster's own cell none flies, nor would the rest.
    if (!Fly[slot].Start(kind, caster, -1, i, powerFlag)) return;
  }
}

void TFlySet::PlaceRing() {
  for (int i = 0; i < 32; ++i) {
    const int slot = FindFreeFly();
    if (slot < 0) return;
    Fly[slot].Start(kind, caster, i, 0, 0);
  }
}

void TFlySet::PlaceDoubleRing() {
  for (int i = 0; i < 32; ++i) {
    // Two objects for each direction, their sequences running against each other: direction 10
    // gets 21 and 10. The full figure takes 64 slots.
    for (const int sequence : {31 - i, i}) {
      const int slot = FindFreeFly();
      if (slot < 0) return;
      Fly[slot].Start(kind, caster, i, sequence, 0);
    }
  }
}

void TFlySet::PlaceSweep() {
  const int first = 4 * CasterDir();
  for (int k = 0; k < 32; ++k) {
    const int slot = FindFreeFly();
    if (slot < 0) return;
    // Starts at the facing and wraps round: facing 6 begins at index 24, and k = 8 gives 32 & 31 =
    // 0.
    Fly[slot].Start(kind, caster, (first + k) & 31, k, 0);
  }
}

void TFlySet::PlaceFan(bool randomDelays) {
  const int count = Spread();
  const int n = (count - 1) / 2;
  // Centres the fan on the facing. At level 5 and facing 0, n is 2 and first becomes -2 + 32 = 30,
  // so the indices run 30, 31, 0, 1, 2.
  int first = 4 * CasterDir() - n;
  if (first < 0) first += 32;
  if (randomDelays) LoggedRandomSeed(plat::GetTickCount());
  for (int k = 0; k < count; ++k) {
    const int slot = FindFreeFly();
    if (slot < 0) return;
    const int sequence = randomDelays ? LoggedRandom(4) : 0;
    Fly[slot].Start(kind, caster, static_cast<int>((std::int64_t{first} + k) & 31), sequence, 0);
  }
}

// Lays a line of up to 2 * LineWidth + 1 cells across the facing. The flying form is centred on
// the caster's cell and passes the facing as direction; the other is centred on m_DesX, m_DesY and
// passes -1.
void TFlySet::PlaceWall(bool flying) {
  const TNpc& c = Npc[caster];
  int cc, cr;
  if (flying) c.GetCell(cc, cr);
  else {
    cc = c.m_DesX;
    cr = c.m_DesY;
  }
  cc = FlyClampCell(cc);
  cr = FlyClampCell(cr);
  const int d = CasterDir();
  // Facing 5 gives p = 3, and the opposite arm is (3 + 4) % 8 = 7.
  const int p = Across(d);
  const int index = flying ? 4 * d : -1;
  if (!PutAt(cc, cr, index, 0)) return;
  for (const int arm : {p, (p + 4) % 8}) {
    int ac = cc, ar = cr;
    for (int s = 0; s < kind->LineWidth; ++s) {
      Map.Neighbour(ac, ar, arm);
      // PutAt would only skip the wall and carry on behind it. The break ends this arm here; the
      // other one is still laid.
      if (IsWall(ac, ar)) break;
      if (!PutAt(ac, ar, index, 0)) return;
    }
  }
}

void TFlySet::PlaceArea() {
  // Rows and arms of more cells than this lie wholly off the map.
  const int size = std::min(Spread(), Map.Columns() + Map.Rows() + 2);
  switch (kind->Region) {
    case 0: PlaceSquare(); break;
    case 1: PlaceCross(size); break;
    case 2: PlaceWedge(); break;
    case 3: PlaceCone(size); break;
    default: break;
  }
}

// Covers 7 x 7 cells from a corner three steps off in direction 2. Only sc, sr move from row to
// row; c, r walk along each row.
void TFlySet::PlaceSquare() {
  int sc, sr;
  Npc[caster].GetCell(sc, sr);
  sc = FlyClampCell(sc);
  sr = FlyClampCell(sr);
  Map.StepDir(sc, sr, 2, 3);
  for (int i = 0; i < 7; ++i) {
    int c = sc, r = sr;
    for (int j = 0; j < 7; ++j) {
      if (!PutAt(c, r, -1, 0)) return;
      Map.Neighbour(c, r, 5);
    }
    Map.Neighbour(sc, sr, 7);
  }
}

void TFlySet::PlaceCross(int size) {
  int cc, cr;
  Npc[caster].GetCell(cc, cr);
  cc = FlyClampCell(cc);
  cr = FlyClampCell(cr);
  // The caster's own cell is left out. A wall does not end an arm, and each object's sequence is
  // its distance from the centre less one.
  for (const int arm : {1, 3, 5, 7}) {
    int c = cc, r = cr;
    for (int k = 0; k < size; ++k) {
      Map.Neighbour(c, r, arm);
      if (!PutAt(c, r, -1, k)) return;
    }
  }
}

void TFlySet::PlaceCone(int size) {
  int cc, cr;
  Npc[caster].GetCell(cc, cr);
  cc = FlyClampCell(cc);
  cr = FlyClampCell(cr);
  const int d = CasterDir();
  int q = Across(d);
  // Row i lies i + 1 steps ahead and is 2 * i + 1 cells wide, so size 3 covers 1 + 3 + 5 = 9
  // cells. Flipping q after the side step makes the walk cross back over the middle, and the next
  // row starts from the other side.
  for (int i = 0; i < size; ++i) {
    int c = cc, r = cr;
    Map.StepDir(c, r, d, i + 1);
    Map.StepDir(c, r, q, i);
    q = (q + 4) % 8;
    for (int j = 0; j < 2 * i + 1; ++j) {
      if (!PutAt(c, r, -1, i)) return;
      Map.Neighbour(c, r, q);
    }
  }
}

void TFlySet::PlaceWedge() {
  int cc, cr;
  Npc[caster].GetCell(cc, cr);
  cc = FlyClampCell(cc);
  cr = FlyClampCell(cr);
  const int d = CasterDir();
  const int p = Across(d);
  const int q = (p + 4) % 8;
  for (int row = 0; row < 7; ++row) {
    int c = cc, r = cr;
    // Along 2 and 6 the rows alternate between a straight step and a diagonal one: rows 0 to 3
    // take 0 steps plus a diagonal, 1 step, 1 step plus a diagonal, 2 steps.
    if (d == 2 || d == 6) {
      if (row % 2 == 1) Map.StepDir(c, r, d, (row + 1) / 2);
      else {
        Map.StepDir(c, r, d, row / 2);
        Map.Neighbour(c, r, d + 1);
      }
    } else {
      Map.StepDir(c, r, d, row + 1);
    }
    Map.StepDir(c, r, p, p == 2 ? 1 : 2);
    for (int j = 0; j < 5; ++j) {
      if (!PutAt(c, r, -1, row)) return;
      // Towards 6 the row zigzags 5, 7, 5, 7 instead of stepping straight, which is why it starts
      // 1 step aside rather than 2.
      if (j < 4) Map.Neighbour(c, r, q == 6 ? (j % 2 == 0 ? 5 : 7) : q);
    }
  }
}

// The slot is found first, so without one the effect is not applied either. Effects are applied
// for the local player only; other casters just get the object.
void TFlySet::PlaceOnCaster() {
  const int slot = FindFreeFly();
  if (slot < 0) return;
  if (IsLocalCaster(caster)) {
    switch (kind->SpecialKind) {
      case 1: FlyWorldCallTable().addLife(kind->UseEffect); break;
      case 2: FlyWorldCallTable().addThew(kind->UseEffect); break;
      case 3:
        if (Npc[caster].manaShield) return;  // a shield already up: nothing at all
        Npc[caster].manaShield = 1;
        break;
      default: break;
    }
  }
  Fly[slot].Start(kind, caster, -1, 0, 0);
}

// The target only decides whether anything starts: it must be hovered by the local player and
// differ from the caster in Relation. Start itself is given the caster alone.
void TFlySet::PlaceOnTarget() {
  if (!IsLocalCaster(caster)) return;
  const int target = Player.hoveredNpc;
  if (target < 1 || target >= NpcSlots::kCount) return;
  if (Npc[target].Relation == Npc[caster].Relation) return;
  if (const int slot = FindFreeFly(); slot >= 0) Fly[slot].Start(kind, caster, -1, 0, 0);
}

void TFlySet::PlayerAction() {
  if (!IsLocalCaster(caster)) return;
  std::int32_t mx, my;
  MouseCursor.GetPos(mx, my);
  int c, r;
  Map.ScreenToCell(mx, my, c, r);
  const FlyWorldCalls& calls = FlyWorldCallTable();
  switch (kind->SpecialKind) {
    case 1: calls.teleportToCursor(); break;
    case 2: {
      TNpc& self = Npc[caster];
      int pc, pr;
      self.GetCell(pc, pr);
      const int dc = LoggedRandom(40) - 20;
      const int dr = LoggedRandom(40) - 20;
      // Kept on the map near its edges, so the free-cell search starts
      // from a cell it can use.
      const int jc = std::clamp(FlyClampCell(pc) + dc, 0, std::max(Map.Columns() - 1, 0));
      // On an empty map the upper bound would be -1, and std::clamp requires it not to be below
      // the lower one.
      const int jr = std::clamp(FlyClampCell(pr) + dr, 0, std::max(Map.Rows() - 1, 0));
      calls.placePlayer(jc, jr);
      self.PeopleIdx = 0;
      self.ObjectIdx = 0;
      self.SetCommand(NpcAction::Stand, jc, jr);
      break;
    }
    case 4: calls.setFastMode(); break;
    case 5: calls.jump(c, r, 1); break;
    case 6:
      if (Map.GetFlags(c, r) == 0) calls.summon(level, c, r);
      break;
    default: break;
  }
}

// --- running, lights and drawing -----------------------------------------

void TFlySet::Update() {
  for (TFly& f : Fly) {
    if (f.active) f.Update();
  }
}

void TFlySet::Light() {
  for (const TFly& f : Fly) {
    if (f.active) Map.AddLight(f.column, f.row, f.lum);
  }
}

// Draws at most kCellList objects, lowest slots first.
void TFlySet::DrawCell(int column, int row) {
  const int n = FindInCell(column, row, found);
  if (n == 0) {
    Map.UnmarkFly(column, row);  // a stale mark
    return;
  }
  for (int i = 0; i < n; ++i) Fly[found[i]].Draw();
}

void TFlySet::StopAll() {
  for (TFly& f : Fly) f.Stop();
}

int TFlySet::FindInCell(int column, int row, int out[kCellList]) {
  int n = 0;
  for (int i = 0; i < kFlyCount && n < kCellList; ++i) {
    const TFly& f = Fly[i];
    if (f.active && f.column == column && f.row == row) out[n++] = i;
  }
  return n;
}

// Must be called while the leaving object is still active and registered here, since it is counted
// itself. Called afterwards, a count of 1 would mean another object remains, and its mark would be
// lost.
void TFlySet::LeaveCell(int column, int row) {
  int list[kCellList];
  if (FindInCell(column, row, list) == 1) Map.UnmarkFly(column, row);
}
