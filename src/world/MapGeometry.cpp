// Conversions between cells, world pixels and screen pixels on the
// staggered isometric grid, and the view and movement queries built on
// them. Divisions truncate toward zero, as the stored data expects. Cells
// and positions come from files and peers: the arithmetic on them wraps on
// 32 bits instead of overflowing for cells far off the map.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "world/Map.h"

namespace {

// Direction 0 points down the screen, 2 left, 4 up and 6 right, with the odd directions between
// them. Rows lie half a tile apart, so straight down or up is two rows.
constexpr int kRowStep[8] = {2, 1, 0, -1, -2, -1, 0, 1};
// Even rows sit half a tile left of odd ones, so the column step depends on the starting row:
// direction 1 takes (3,4) to (2,5), but (3,5) to (3,6).
constexpr int kColumnStepEven[8] = {0, -1, -1, -1, 0, 0, 1, 0};
constexpr int kColumnStepOdd[8] = {0, 0, -1, 0, 0, 1, 1, 1};
// Two pixels across for each one down keeps diagonal scrolling parallel to the tile edges.
constexpr int kScrollX[8] = {0, -2, -2, -2, 0, 2, 2, 2};
constexpr int kScrollY[8] = {1, 1, 0, -1, -1, -1, 0, 1};

bool IsOdd(int row) { return (row & 1) != 0; }

// |v| on 32 bits; the most negative value stays as it is.
int WrapAbs(int v) { return v < 0 ? WrapSub(0, v) : v; }

}  // namespace

// Gives the upper left corner of the tile's box, not its centre. With 64 by 32 tiles, cell (3,4)
// lies at 160,48 and cell (3,5) at 192,64.
void TMap::CellToWorld(int column, int row, int& x, int& y) const {
  x = WrapSub(WrapMul(column, tileWidth_), IsOdd(row) ? 0 : tileHeight_);
  y = TruncDiv(WrapMul(WrapSub(row, 1), tileHeight_), 2);
}

// Measures the point along two axes that follow the tile edges, rounds each to a whole tile and
// combines them. With 64 by 32 tiles, the centre 192,64 of cell (3,4) gives a = 320 and b = 64, so
// c1 = 5 and c2 = 1, hence column 3, row 4. A corner from CellToWorld lands in another cell, which
// is why WallBetween adds half a tile first.
void TMap::WorldToCell(int x, int y, int& column, int& row) const {
  const int a = WrapAdd(x, WrapMul(2, y));
  const int b = WrapSub(x, WrapMul(2, y));
  // The half tile is subtracted from negative sums because the division cuts toward zero: -320
  // must give -5, and adding would give -4.
  const int c1 = a > 0 ? TruncDiv(WrapAdd(a, tileHeight_), tileWidth_) : TruncDiv(WrapSub(a, tileHeight_), tileWidth_);
  const int c2 = b > 0 ? TruncDiv(WrapAdd(b, tileHeight_), tileWidth_) : TruncDiv(WrapSub(b, tileHeight_), tileWidth_);
  column = TruncDiv(WrapAdd(c1, c2), 2);
  row = WrapSub(c1, c2);
}

void TMap::WorldToScreen(int x, int y, int& sx, int& sy) const {
  sx = WrapAdd(WrapSub(x, originX_), viewRect_.left);
  sy = WrapAdd(WrapSub(y, originY_), viewRect_.top);
}

void TMap::ScreenToWorld(int sx, int sy, int& x, int& y) const {
  x = WrapSub(WrapAdd(sx, originX_), viewRect_.left);
  y = WrapSub(WrapAdd(sy, originY_), viewRect_.top);
}

void TMap::ScreenToCell(int sx, int sy, int& column, int& row) const {
  int x, y;
  ScreenToWorld(sx, sy, x, y);
  WorldToCell(x, y, column, row);
}

void TMap::CellToScreen(int column, int row, int& sx, int& sy) const {
  int x, y;
  CellToWorld(column, row, x, y);
  WorldToScreen(x, y, sx, sy);
}

bool TMap::InView(int sx, int sy) const {
  return sx >= viewRect_.left && sx < viewRect_.right && sy >= viewRect_.top && sy < viewRect_.bottom;
}

void TMap::SetViewRect(const WvRect& rect) {
  viewRect_ = rect;
  viewWidth_ = rect.right - rect.left;
  viewHeight_ = rect.bottom - rect.top;
}

void TMap::Neighbour(int& column, int& row, int direction) const {
  if (direction < 0 || direction > 7) return;
  // The column goes first, since its step depends on the parity of the row being left.
  column = WrapAdd(column, IsOdd(row) ? kColumnStepOdd[direction] : kColumnStepEven[direction]);
  row = WrapAdd(row, kRowStep[direction]);
}

void TMap::StepDir(int& column, int& row, int direction, int n) const {
  // Steps cannot be multiplied out, because each odd direction flips the row parity.
  for (int i = 0; i < n; ++i) Neighbour(column, row, direction);
}

// Sorts the slope between the two cells, in thousandths, into eight directions. A target 64 right
// and 32 down gives q = 500, so direction 7.
int TMap::GetDir(int c1, int r1, int c2, int r2) const {
  int x1, y1, x2, y2;
  CellToWorld(c1, r1, x1, y1);
  CellToWorld(c2, r2, x2, y2);
  const int dx = WrapSub(x2, x1);
  const int dy = WrapSub(y2, y1);
  // Keeps the division below from a zero dx; two equal cells answer 0.
  if (dx == 0) return dy >= 0 ? 0 : 4;
  if (dy == 0) return dx >= 0 ? 6 : 2;
  const int q = WrapAbs(TruncDiv(WrapMul(dy, 1000), dx));
  if (q >= 1207) return dy > 0 ? 0 : 4;
  if (q >= 207) {
    if (dx > 0) return dy > 0 ? 7 : 5;
    return dy > 0 ? 1 : 3;
  }
  return dx > 0 ? 6 : 2;
}

// Counts in tiles along the two edge axes, so a diagonal neighbour is 1 away. A neighbour straight
// left or right is 1.41 away and is cut to 1 as well.
int TMap::GetDistance(int c1, int r1, int c2, int r2) const {
  const double du = WrapSub(WrapAdd(c1, TruncDiv(WrapAdd(r1, 1), 2)), WrapAdd(c2, TruncDiv(WrapAdd(r2, 1), 2)));
  const double dv = WrapSub(WrapSub(c1, TruncDiv(r1, 2)), WrapSub(c2, TruncDiv(r2, 2)));
  // Two wrapped axes can lie farther apart than an int holds.
  return static_cast<int>(std::min(std::sqrt(du * du + dv * dv), double{INT32_MAX}));
}

int TMap::GetDistanceToWay(int column, int row, int c1, int r1, int c2, int r2) const {
  // The cells on the axes GetDistance measures along, without wrapping.
  const auto u = [](int c, int r) { return static_cast<double>(std::int64_t{c} + (std::int64_t{r} + 1) / 2); };
  const auto v = [](int c, int r) { return static_cast<double>(std::int64_t{c} - std::int64_t{r} / 2); };
  const double pu = u(column, row) - u(c1, r1), pv = v(column, row) - v(c1, r1);
  const double wu = u(c2, r2) - u(c1, r1), wv = v(c2, r2) - v(c1, r1);
  // Zero when both ends are the same cell; t then stays 0 and the distance is taken to that cell.
  const double length = wu * wu + wv * wv;
  // The nearest point of the way, from its first cell (0) to its last (1).
  const double t = length > 0 ? std::clamp((pu * wu + pv * wv) / length, 0.0, 1.0) : 0.0;
  // For the way (0,0) to (4,0) and cell (2,2), p is 3,1 and w is 4,4, so t = 0.5, the offset is
  // 1,-1 and the result 1.
  const double du = pu - t * wu, dv = pv - t * wv;
  return static_cast<int>(std::min(std::sqrt(du * du + dv * dv), double{INT32_MAX}));
}

// Loudest, 0, at the view centre and lower with distance, sideways pixels counting half: 200
// across and 100 down gives -100.
std::int32_t TMap::GetVolume(int column, int row) const {
  const int cx = originX_ + viewWidth_ / 2;
  const int cy = originY_ + viewHeight_ / 2;
  int px, py;
  CellToWorld(column, row, px, py);
  return WrapSub(0, TruncDiv(WrapAdd(TruncDiv(WrapAbs(WrapSub(px, cx)), 2), WrapAbs(WrapSub(py, cy))), 2));
}

std::int32_t TMap::GetPan(int column, int row) const {
  const int cx = originX_ + viewWidth_ / 2;
  int px, py;
  CellToWorld(column, row, px, py);
  // Negative left of the view centre, positive right of it, and not limited here: 100 pixels right
  // gives 500.
  return WrapMul(WrapSub(px, cx), 5);
}

int TMap::CanWalk(int column, int row, int direction) const {
  if (direction < 0 || direction > 7) return 0;
  int nc = column, nr = row;
  Neighbour(nc, nr, direction);
  if (GetBarrier(nc, nr) != 0) return 0;
  // Odd directions cross a shared tile edge, so the target cell alone decides.
  if (direction & 1) return 1;
  // Even directions pass through the corner between two cells. A wall on either side blocks the
  // step, while a side cell with only the Obstacle bit does not.
  for (int side : {(direction + 7) & 7, (direction + 1) & 7}) {
    int sc = column, sr = row;
    Neighbour(sc, sr, side);
    if (GetBarrier(sc, sr) & MapFlag::Wall) return 0;
  }
  return 1;
}

// The answer runs opposite to CanWalk: 0 is free, 1 an obstacle on the target cell, 2 a wall or a
// bad direction.
int TMap::CanJump(int column, int row, int direction) const {
  if (direction < 0 || direction > 7) return 2;
  int nc = column, nr = row;
  Neighbour(nc, nr, direction);
  const std::uint8_t barrier = GetBarrier(nc, nr);
  // Tested before the wall, so a target with both bits answers 1.
  if (barrier & MapFlag::Obstacle) return 1;
  if (barrier & MapFlag::Wall) return 2;
  if (direction & 1) return 0;
  for (int side : {(direction + 7) & 7, (direction + 1) & 7}) {
    int sc = column, sr = row;
    Neighbour(sc, sr, side);
    if (GetBarrier(sc, sr) & MapFlag::Wall) return 2;
  }
  return 0;
}

int TMap::WallBetween(int c1, int r1, int c2, int r2) const {
  int x1, y1, x2, y2;
  CellToWorld(c1, r1, x1, y1);
  CellToWorld(c2, r2, x2, y2);
  const int dx = WrapSub(x2, x1);
  const int dy = WrapSub(y2, y1);
  if (dx == 0 && dy == 0) return 0;
  // Starts from the tile's centre, where WorldToCell gives back the same cell.
  const int sx = WrapAdd(x1, tileWidth_ / 2);
  const int sy = WrapAdd(y1, tileHeight_ / 2);
  // The walk stops at its first step off the map, where every cell is a
  // wall.
  const int nx = TruncDiv(WrapAbs(dx), tileWidth_ / 2);
  const int ny = TruncDiv(WrapAbs(dy), tileHeight_ / 2);
  const int signX = dx < 0 ? -1 : 1;
  const int signY = dy < 0 ? -1 : 1;
  const int n = nx >= ny ? nx : ny;
  // Tests points along the longer axis, leaving out the first cell but reaching the last. From
  // (3,4) to (5,4) with 64 by 32 tiles, nx = 4 and four points are tested. Any pass through the
  // loop means the longer axis is not zero, so neither division below can be by zero.
  for (int k = 1; k <= n; ++k) {
    int x, y;
    if (nx >= ny) {
      const int step = WrapMul(signX * 32, k);
      x = WrapAdd(sx, step);
      y = WrapAdd(sy, TruncDiv(WrapMul(step, dy), dx));
    } else {
      const int step = WrapMul(signY * 16, k);
      y = WrapAdd(sy, step);
      x = WrapAdd(sx, TruncDiv(WrapMul(step, dx), dy));
    }
    int c, r;
    WorldToCell(x, y, c, r);
    if (GetBarrier(c, r) & MapFlag::Wall) return 1;
  }
  return 0;
}

void TMap::MaxView(int& maxX, int& maxY) const {
  maxX = (columns_ - 1) * tileWidth_ - viewWidth_;
  // Rows are half a tile high on screen, hence the halving: 201 rows of 32 pixel tiles in a 480
  // view give 2720, less 160 below.
  maxY = TruncDiv(rows_ - 1, 2) * tileHeight_ - viewHeight_;
  // Tall maps keep the bottom strip out of the view.
  if (rows_ >= 200) maxY -= 160;
}

void TMap::SetView(int x, int y) {
  int maxX, maxY;
  MaxView(maxX, maxY);
  if (x < 0) x = 0;
  if (x > maxX) x = maxX;
  if (y < 0) y = 0;
  if (y > maxY) y = maxY;
  const int snapY = tileHeight_ / 2;
  // Snapping after the limits only moves the origin toward zero, so it cannot pass them again:
  // 100,50 becomes 96,48.
  originX_ = tileHeight_ > 0 ? TruncDiv(x, tileHeight_) * tileHeight_ : x;
  originY_ = snapY > 0 ? TruncDiv(y, snapY) * snapY : y;
}

void TMap::ScrollView(int direction, int amount) {
  if (direction < 0 || direction > 7) return;
  int maxX, maxY;
  MaxView(maxX, maxY);
  const int x = originX_ + kScrollX[direction] * amount;
  const int y = originY_ + kScrollY[direction] * amount;
  // A step that would cross a limit is dropped whole, on both axes, rather than shortened.
  if (x < 0 || x > maxX || y < 0 || y > maxY) return;
  originX_ = x;
  originY_ = y;
}

// True once the cell has reached or passed the view centre in the given direction; for diagonals
// one axis is enough.
int TMap::ShouldScroll(int column, int row, int direction) const {
  int cx, cy;
  WorldToCell(originX_ + viewWidth_ / 2, originY_ + viewHeight_ / 2, cx, cy);
  switch (direction) {
    case 0: return row >= cy;
    case 1: return row >= cy || column <= cx;
    case 2: return column <= cx;
    case 3: return column <= cx || row <= cy;
    case 4: return row <= cy;
    case 5: return row <= cy || column >= cx;
    case 6: return column >= cx;
    case 7: return column >= cx || row >= cy;
    default: return 0;
  }
}

// The range includes a margin around the view and may run off the map, so Draw and Update check
// each cell. A 640 by 480 view with c0 = 5 and r0 = 10 gives columns 4 to 17 and rows 10 to 52.
void TMap::GetVisibleRange(int& firstColumn, int& firstRow, int& lastColumn, int& lastRow) const {
  int c0, r0;
  WorldToCell(originX_ - tileHeight_, originY_ - tileHeight_ / 2, c0, r0);
  firstColumn = c0 - 1;
  lastColumn = TruncDiv(viewWidth_, tileWidth_) + c0 + 2;
  firstRow = r0;
  lastRow = TruncDiv(2 * viewHeight_, tileHeight_) + r0 + 12;
}
