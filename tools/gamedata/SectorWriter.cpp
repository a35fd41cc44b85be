/*
 * Writes sector files and computes the diamond-shaped rooms and doors that go into them. Cells lie
 * in staggered rows, where odd rows sit half a tile to the right, so the geometry is worked out on
 * two diagonal axes, u and v, in which a room is a plain rectangle. SecDiamond derives corners,
 * sides and tests from its top cell and two side lengths, and MakeSecDoor cuts a doorway from one
 * side and builds its two portals. The Mark functions carry the result into a map, rooms before
 * doors, because marking a room again would close its doorways.
 */
#include "gamedata/SectorWriter.h"

#include <algorithm>

namespace gamedata {
namespace {

// Directions run clockwise on the screen from 0, straight down: 2 is left, 4 up and 6 right, with
// the diagonals between them.
constexpr int kRowStep[8] = {2, 1, 0, -1, -2, -1, 0, 1};
constexpr int kColumnStepEven[8] = {0, -1, -1, -1, 0, 0, 1, 0};
// Diagonal steps need a table per row parity: going down-right from an even row keeps the column,
// from an odd row it adds one.
constexpr int kColumnStepOdd[8] = {0, 0, -1, 0, 0, 1, 1, 1};
// The direction each side runs in, and the one that leads out of the room.
constexpr int kSideRun[4] = {5, 7, 1, 3};
// The way out is the running direction minus 2, modulo 8: side 0 runs up-right (5) and leads out
// up-left (3).
constexpr int kSideOut[4] = {3, 5, 7, 1};

void Put8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
void Put32(std::string& out, std::int32_t v) {
  // The cast to unsigned comes before the shift so that negative coordinates keep their bit
  // pattern, lowest byte first.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
void PutPoints(std::string& out, const SecPoint (&cells)[4], const SecPoint (&pixels)[4]) {
  for (int k = 0; k < 4; ++k) {
    Put32(out, cells[k].x);
    Put32(out, cells[k].y);
    Put32(out, pixels[k].x);
    Put32(out, pixels[k].y);
  }
}

// Rounds towards minus infinity, where plain division rounds towards zero: -3 gives -2. Rows above
// the map are negative, and the axes would break there without this.
std::int64_t FloorDiv2(std::int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Diamond axes: u grows down-right (direction 7), v up-right (direction 5).
void ToAxes(SecPoint cell, std::int64_t& u, std::int64_t& v) {
  // Cell (3, 5) gives u = 3 + 3 = 6 and v = 3 - 2 = 1. FromAxes turns that back into row 6 - 1 = 5
  // and column 6 - 3 = 3.
  u = cell.x + FloorDiv2(std::int64_t{cell.y} + 1);
  v = cell.x - FloorDiv2(cell.y);
}
SecPoint FromAxes(std::int64_t u, std::int64_t v) {
  const std::int64_t row = u - v;
  return SecPoint{static_cast<std::int32_t>(u - FloorDiv2(row + 1)), static_cast<std::int32_t>(row)};
}

// These four give the tips of a cell's diamond, which is 64 pixels wide and 32 high around its
// centre.
SecPoint Left(SecPoint c) { const SecPoint p = SecCentre(c); return {p.x - 32, p.y}; }
SecPoint Top(SecPoint c) { const SecPoint p = SecCentre(c); return {p.x, p.y - 16}; }
SecPoint Right(SecPoint c) { const SecPoint p = SecCentre(c); return {p.x + 32, p.y}; }
SecPoint Bottom(SecPoint c) { const SecPoint p = SecCentre(c); return {p.x, p.y + 16}; }

}  // namespace

std::string WriteSectorFile(const SecFile& file) {
  std::string out;
  Put8(out, file.reserved);
  // Counts take one byte, so sectors, portals per sector and cells per portal must stay at 255 or
  // below.
  Put8(out, static_cast<std::uint8_t>(file.sectors.size()));
  for (const SecSector& s : file.sectors) {
    Put8(out, s.index);
    Put8(out, static_cast<std::uint8_t>(s.portals.size()));
    Put8(out, s.showFlag);
    PutPoints(out, s.corner, s.cornerPixel);
    for (const SecPortal& p : s.portals) {
      // An override changes only this byte; the cells below are still written in full.
      Put8(out, static_cast<std::uint8_t>(p.widthOverride >= 0 ? p.widthOverride : static_cast<int>(p.cells.size())));
      Put8(out, p.direction);
      Put8(out, p.dir);
      Put8(out, p.link1);
      Put8(out, p.link2);
      PutPoints(out, p.vertex, p.vertexPixel);
      for (const SecPoint& c : p.cells) {
        Put32(out, c.x);
        Put32(out, c.y);
      }
    }
  }
  return out;
}

void SecStep(SecPoint& cell, int direction) {
  if (direction < 0 || direction > 7) return;
  // The column goes first because its step depends on the parity of the row being left. From (2,
  // 3) in direction 7 the cell becomes (3, 4).
  cell.x += (cell.y & 1) ? kColumnStepOdd[direction] : kColumnStepEven[direction];
  cell.y += kRowStep[direction];
}

// Cell (3, 5) has its centre at 3 * 64 + 32 = 224 and 5 * 16 = 80.
SecPoint SecCentre(SecPoint cell) { return {cell.x * 64 + ((cell.y & 1) ? 32 : 0), cell.y * 16}; }

SecPoint SecDiamond::Above(SecPoint cell) {
  SecStep(cell, 4);
  return cell;
}

SecPoint SecDiamond::Corner(int k) const {
  std::int64_t u, v;
  ToAxes(top, u, v);
  // Corners go clockwise from the left one: left, top, right, bottom. With top (5, 0), ne 2 and nw
  // 4 they are (3, 4), (5, 0), (6, 2) and (4, 6).
  switch (k & 3) {
    case 0: return FromAxes(u, v - nw);
    case 1: return top;
    case 2: return FromAxes(u + ne, v);
    default: return FromAxes(u + ne, v - nw);
  }
}

std::vector<SecPoint> SecDiamond::Side(int side) const {
  side &= 3;
  std::vector<SecPoint> out{Corner(side)};
  SecPoint cell = out.front();
  // Both end corners are included, so a side has one cell more than its steps.
  const int steps = side == 0 || side == 2 ? nw : ne;
  for (int i = 0; i < steps; ++i) {
    SecStep(cell, kSideRun[side]);
    out.push_back(cell);
  }
  return out;
}

std::vector<SecPoint> SecDiamond::Ring() const {
  std::vector<SecPoint> out;
  for (int side = 0; side < 4; ++side) {
    const std::vector<SecPoint> cells = Side(side);
    // Each side's last cell is the next side's first and is left out here. Lengths 2 and 4 give 12
    // distinct cells.
    out.insert(out.end(), cells.begin(), cells.end() - 1);
  }
  return out;
}

bool SecDiamond::OnRing(SecPoint cell) const {
  std::int64_t u, v, tu, tv;
  ToAxes(cell, u, v);
  ToAxes(top, tu, tv);
  const bool inBox = u >= tu && u <= tu + ne && v >= tv - nw && v <= tv;
  return inBox && (u == tu || u == tu + ne || v == tv || v == tv - nw);
}

bool SecDiamond::Inside(SecPoint cell) const {
  std::int64_t u, v, tu, tv;
  ToAxes(cell, u, v);
  ToAxes(top, tu, tv);
  // Strict comparisons leave the ring out, so a cell is never both inside and on the ring.
  return u > tu && u < tu + ne && v > tv - nw && v < tv;
}

SecSector SecDiamond::Sector(std::uint8_t index) const {
  SecSector s;
  s.index = index;
  for (int k = 0; k < 4; ++k) {
    s.corner[k] = Corner(k);
    s.cornerPixel[k] = SecCentre(s.corner[k]);
  }
  return s;
}

SecDiamond EnclosingDiamond(int columns, int rows) {
  std::int64_t minU = 0, maxU = 0, minV = 0, maxV = 0;
  bool first = true;
  for (const SecPoint c : {SecPoint{0, 0}, SecPoint{0, rows - 1}, SecPoint{columns - 1, 0}, SecPoint{columns - 1, rows - 1},
                           SecPoint{0, std::max(rows - 2, 0)}, SecPoint{columns - 1, std::max(rows - 2, 0)}}) {
    std::int64_t u, v;
    ToAxes(c, u, v);
    if (first || u < minU) minU = u;
    if (first || u > maxU) maxU = u;
    if (first || v < minV) minV = v;
    if (first || v > maxV) maxV = v;
    first = false;
  }
  // One cell of margin beyond the ring on every side.
  SecDiamond d;
  // Two steps out put the ring one free cell away from the map. A map of 10 columns and 20 rows
  // spans u 0..19 and v -9..9, so top is u -2, v 11, with ne 23 and nw 22.
  d.top = FromAxes(minU - 2, maxV + 2);
  d.ne = static_cast<int>(maxU - minU + 4);
  d.nw = static_cast<int>(maxV - minV + 4);
  return d;
}

SecDoor MakeSecDoor(const SecDiamond& room, int side, int offset, int width, std::uint8_t roomNumber,
                    std::uint8_t beyondNumber) {
  side &= 3;
  SecDoor door;
  door.side = side;
  const std::vector<SecPoint> cells = room.Side(side);
  // The doorway is cut short at the end of the side, and a negative offset yields no cells at all.
  for (int i = offset; i < offset + width && i >= 0 && i < static_cast<int>(cells.size()); ++i) door.cells.push_back(cells[i]);
  // Without cells there is no front or back to read, so the portals keep their defaults and
  // callers can tell by the empty list.
  if (door.cells.empty()) return door;
  const SecPoint a = door.cells.front(), b = door.cells.back();
  // The line between the doorway and the sector beyond: the doorway's
  // outer edges, from their left screen end to their right one.
  SecPoint left, right;
  // Sides 2 and 3 run from right to left on the screen, so their last cell supplies the left end.
  // For the single cell (3, 4) on side 0 the line goes from (160, 64) to (192, 48).
  switch (side) {
    case 0: left = Left(a), right = Top(b); break;
    case 1: left = Top(a), right = Right(b); break;
    case 2: left = Bottom(b), right = Right(a); break;
    default: left = Left(b), right = Bottom(a); break;
  }
  // Looking out of the room through each side, and into it from beyond.
  constexpr std::uint8_t kInsideDir[4] = {1, 2, 3, 0};
  constexpr std::uint8_t kOutsideDir[4] = {3, 0, 1, 2};
  for (SecPortal* p : {&door.inside, &door.outside}) {
    const bool inside = p == &door.inside;
    p->dir = inside ? kInsideDir[side] : kOutsideDir[side];
    // Adding 4 modulo 8 turns a direction round: 3 becomes 7.
    p->direction = static_cast<std::uint8_t>(inside ? kSideOut[side] : (kSideOut[side] + 4) & 7);
    p->link1 = roomNumber;
    p->link2 = beyondNumber;
    p->cells = door.cells;
    // The cell order is reversed for the portal seen from beyond. This has to precede the
    // vertices, which are taken from the list's ends; the pixel line stays the same for both
    // portals.
    if (!inside) std::reverse(p->cells.begin(), p->cells.end());
    p->vertex[0] = p->vertex[1] = p->cells.front();
    p->vertex[2] = p->vertex[3] = p->cells.back();
    p->vertexPixel[0] = p->vertexPixel[1] = left;
    p->vertexPixel[2] = p->vertexPixel[3] = right;
  }
  return door;
}

void MarkSecRoom(MapSpec& map, const SecDiamond& room, std::uint8_t number) {
  // A room may reach past the map, as the one from EnclosingDiamond does, so ring cells are
  // checked before use.
  const auto in = [&](SecPoint c) { return c.x >= 0 && c.y >= 0 && c.x < map.columns && c.y < map.rows; };
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns; ++c) {
      if (room.Inside({c, r})) map.At(c, r).sector = number;
    }
  }
  for (const SecPoint c : room.Ring()) {
    if (!in(c)) continue;
    MapCellSpec& cell = map.At(c.x, c.y);
    cell.sector = 254;
    // The low four flag bits are kept, and the high four become 0x80.
    cell.flags = static_cast<std::uint8_t>((cell.flags & 0x0F) | 0x80);
  }
}

void MarkSecDoor(MapSpec& map, const SecDoor& door, std::uint8_t roomNumber, int through) {
  const auto in = [&](SecPoint c) { return c.x >= 0 && c.y >= 0 && c.x < map.columns && c.y < map.rows; };
  for (SecPoint c : door.cells) {
    // Step 0 is the doorway cell itself, and each further step moves one cell outwards. Those
    // outer cells are opened too but keep their sector, and through = 0 opens the doorway alone.
    for (int k = 0; k <= through; ++k) {
      if (in(c)) {
        MapCellSpec& cell = map.At(c.x, c.y);
        cell.flags &= 0x0F;
        cell.secondTile = 0;
        if (k == 0) cell.sector = roomNumber;
      }
      // The step is taken even from a cell off the map, so the walk always covers the full
      // distance. c is a copy, so the door's own cells do not move.
      SecStep(c, kSideOut[door.side]);
    }
  }
}

}  // namespace gamedata
