// Drawing the map in painter's order: the ground, then row by row the second
// layer and what stands on each cell, then the top layer.
#include "world/MapDraw.h"

#include "media/MpcLib.h"
#include "world/FlySet.h"
#include "world/LMap.h"
#include "world/Map.h"
#include "world/NpcSet.h"
#include "world/ObjSet.h"
#include "world/Player.h"
#include "world/ViewAngle.h"

namespace {

void DrawTile(int handle, int x, int y, int frame, int light, int state) {
  if (state == 2) MpcLib.DrawLit(handle, x, y, frame, light, Sight.GetScreenMask());
  else MpcLib.Draw(handle, x, y, frame, light);
}

constexpr MapDrawSteps kDefaultDrawSteps{
    DrawTile,
    [](int c, int r) { ObjSet.DrawAt(c, r); },
    [](int c, int r) { NpcSet.DrawAt(c, r); },
    [](int c, int r) { FlySet.DrawCell(c, r); },
    [] { NpcSet.DrawAfterimages(); },
    [] { Player.DrawHover(); },
    [] { Player.DrawTrans(); },
    [] { LMap.Draw(); },
    [](int c, int r) { return Sight.GetCellState(c, r); },
};
constinit MapDrawSteps g_drawSteps = kDefaultDrawSteps;

}  // namespace

MapDrawSteps& MapDrawStepTable() { return g_drawSteps; }
const MapDrawSteps& MapDefaultDrawSteps() { return kDefaultDrawSteps; }

void TMap::Draw() {
  int c0, r0, c1, r1;
  GetVisibleRange(c0, r0, c1, r1);
  const MapDrawSteps& s = g_drawSteps;
  // A tile of one layer; the second and top layers show only where the cell
  // is plainly visible. Ground shows in state 1 and, through the mask, in
  // state 2; marks the visibility leaves behind (254, 255) hide the cell as
  // they hide what stands on it.
  const auto tile = [&](int c, int r, const TMapCell& cell, int layer) {
    const std::uint8_t number = layer == 0 ? cell.groundTile : layer == 1 ? cell.secondTile : cell.topTile;
    if (!number) return;
    const int state = s.cellState(c, r);
    if (state != 1 && (state != 2 || layer != 0)) return;
    const int frame = layer == 0 ? cell.groundFrame : layer == 1 ? cell.secondFrame : cell.topFrame;
    int x, y;
    CellToScreen(c, r, x, y);
    s.tile(tiles_[number].handle, x, y, frame, cell.light, state);
  };
  if (drawLayers & 1) {
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        if (const TMapCell* cell = GetCell(c, r)) tile(c, r, *cell, 0);
      }
    }
  }
  if (drawLayers & 2) {
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        if (const TMapCell* cell = GetCell(c, r)) tile(c, r, *cell, 1);
      }
      for (int c = c0; c <= c1; ++c) {
        // Each drawer may clear the cell's mark, so the flags are read anew.
        if (!InMap(c, r)) continue;
        if (GetCell(c, r)->flags & MapFlag::Object) s.object(c, r);
        if (GetCell(c, r)->flags & MapFlag::Npc) s.npc(c, r);
        if (GetCell(c, r)->flags & MapFlag::Fly) s.fly(c, r);
      }
    }
  }
  s.afterimages();
  if (drawLayers & 4) {
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        if (const TMapCell* cell = GetCell(c, r)) tile(c, r, *cell, 2);
      }
    }
  }
  s.hover();
  s.trans();
  if (minimapShown && minimapAllowed) s.minimap();
}
