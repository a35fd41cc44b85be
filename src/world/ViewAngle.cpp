// Sector visibility. The file's cells and pixels come from outside: every
// grid and mask write is clipped to the map and to the view on the screen,
// coordinates of the file are widened to 64 bits before any arithmetic,
// and every walk stops at a step limit.
#include "world/ViewAngle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"
#include "world/Npc.h"
#include "world/Player.h"

constinit ViewAngle Sight;

// The viewer is the character the view follows, when that slot is taken.
bool GetSightViewer(SightViewer& viewer) {
  // Slot 0 is treated as nobody followed, so no viewer comes from it.
  const int slot = Player.followed;
  if (slot <= 0 || slot >= NpcSlots::kCount || !Npc[slot].Taken()) return false;
  int column = 0, row = 0, x = 0, y = 0;
  Npc[slot].GetCell(column, row);
  Npc[slot].GetScreenPos(x, y);
  viewer = SightViewer{column, row, x, y};
  return true;
}

namespace {

using i64 = std::int64_t;

// Three single bytes, then four corners of 16 bytes, each a cell and a pixel position of two
// 32-bit numbers. A portal's head has five single bytes before the same four corners.
constexpr std::size_t kRecordHead = 3 + 4 * 16;
constexpr std::size_t kPortalHead = 5 + 4 * 16;
// The largest file the format can describe (255 sectors of 255 portals of
// 10 cells); anything beyond is trailing bytes.
constexpr std::size_t kMaxSectorFile = 2 + 255 * (kRecordHead + 255 * (kPortalHead + 10 * 8));
// Portals whose two outer corners lie within this cosine of each other,
// seen from the viewer, are seen edge-on: 4 / sqrt(17), about 14 degrees.
const double kEdgeOnCos = 4.0 / std::sqrt(17.0);
// Steps a ray may take beyond the screen while it looks for its exit.
constexpr int kRayLimit = 1 << 16;
constexpr int kBandLines = 11;

// The eight directions go round a staggered map: 0 down, 1 down-left, 2 left, 3 up-left, 4 up, 5
// up-right, 6 right, 7 down-right. Straight up or down is two rows; a diagonal is one row, and
// whether the column changes depends on the row's parity. From column 5, row 4, direction 7 leads
// to (5, 5) and then to (6, 6).
constexpr int kRowStep[8] = {2, 1, 0, -1, -2, -1, 0, 1};
constexpr int kColumnStepEven[8] = {0, -1, -1, -1, 0, 0, 1, 0};
constexpr int kColumnStepOdd[8] = {0, 0, -1, 0, 0, 1, 1, 1};

struct Cell64 {
  i64 c = 0;
  i64 r = 0;
  bool operator==(const Cell64&) const = default;
};

Cell64 ToCell(SectorPoint p) { return {p.x, p.y}; }
Cell64 ToCell(MapCellPos p) { return {p.column, p.row}; }

// The column must be changed first, because its table is picked by the parity of the row being
// left.
void Step(Cell64& cell, int direction) {
  cell.c += (cell.r & 1) ? kColumnStepOdd[direction] : kColumnStepEven[direction];
  cell.r += kRowStep[direction];
}

int Sign(i64 v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Into the range the map's geometry can take without overflow; anything
// this far out is outside every map.
int ClampCoord(i64 v) { return static_cast<int>(std::clamp<i64>(v, -(i64{1} << 28), i64{1} << 28)); }

std::int32_t ReadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadLe32(p)); }

void ReadPoints(const std::uint8_t* p, SectorPoint (&cells)[4], SectorPoint (&pixels)[4]) {
  for (int k = 0; k < 4; ++k, p += 16) {
    cells[k] = {ReadI32(p), ReadI32(p + 4)};
    pixels[k] = {ReadI32(p + 8), ReadI32(p + 12)};
  }
}

// The stepping rule shared by rays and their band lines: from a start
// point, step k (from 1) moves one row toward d.y and x by the rule of the
// ray's slope.
struct RayStep {
  i64 dx, dy;
  bool steep;
  i64 period;  // steep rays: x moves every `period` steps, 0 never
  i64 xstep;   // other rays: x per step
  int sx, sy;

  // A ray at least as high as wide is steep and moves x by one pixel every `period` rows: (3, -10)
  // gives 10 / 3 + 1 = 4, so x moves at steps 4, 8 and so on. A flatter one moves several pixels
  // per row: (100, -30) gives an xstep of 3. Both are integer slopes, so a ray follows its true
  // direction only roughly.
  RayStep(i64 dxIn, i64 dyIn) : dx(dxIn), dy(dyIn) {
    const i64 adx = std::llabs(dx), ady = std::llabs(dy);
    sx = Sign(dx);
    sy = Sign(dy);
    steep = ady >= adx;
    period = steep && adx ? ady / adx + 1 : 0;
    xstep = !steep ? (ady ? dx / ady : sx) : 0;
  }
  // The caller counts k from 1 without gaps; steep rays find their sideways steps from it.
  void Next(i64& x, i64& y, i64 k) const {
    if (steep) {
      y += sy;
      if (period && k % period == 0) x += sx;
    } else if (dy == 0) {
      x += sx;
    } else {
      y += sy;
      x += xstep;
    }
  }
};

}  // namespace

// Parses into a local list and hands it over only at the end, so a refused file leaves `records`
// empty, not half filled. Byte 0 is not looked at; byte 1 is the number of sectors.
int ReadSectorFile(const std::uint8_t* data, std::size_t size, std::vector<SectorRecord>& records,
                   std::size_t& trailing, std::string* why) {
  records.clear();
  trailing = 0;
  const auto refuse = [why](std::string text) {
    if (why) *why = std::move(text);
    return 0;
  };
  if (!data || size < 2) return refuse(size == 0 ? "empty" : "cut short inside its head");
  const int count = data[1];
  std::size_t pos = 2;
  // Each advance of `pos` follows a successful test for that many bytes, so `pos` cannot pass
  // `size` and the unsigned subtraction cannot wrap.
  const auto fits = [&](std::size_t n) { return size - pos >= n; };
  const auto inSector = [count](int k) { return "sector " + std::to_string(k + 1) + " of " + std::to_string(count); };
  const auto inPortal = [&](int j, int k, int portals) {
    return "portal " + std::to_string(j + 1) + " of " + std::to_string(portals) + " of " + inSector(k);
  };
  std::vector<SectorRecord> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    if (!fits(kRecordHead)) return refuse("cut short inside " + inSector(k));
    SectorRecord rec;
    rec.Index = data[pos];
    rec.PortalNum = data[pos + 1];
    rec.ShowFlag = data[pos + 2];
    ReadPoints(data + pos + 3, rec.Position, rec.PositionPixel);
    pos += kRecordHead;
    for (int j = 0; j < rec.PortalNum; ++j) {
      if (!fits(kPortalHead)) return refuse("cut short inside " + inPortal(j, k, rec.PortalNum));
      SectorPortal portal;
      portal.Width = data[pos];
      portal.Direction = data[pos + 1];
      portal.Dir = data[pos + 2];
      portal.LinkSectorIndex1 = data[pos + 3];
      portal.LinkSectorIndex2 = data[pos + 4];
      // Width bounds the writes into the portal's cell array below, and MarkNextSector reads cell
      // Width - 1, so 0 is refused as well.
      if (portal.Width == 0 || portal.Width > SectorPortal::kMaxCells) {
        return refuse(inPortal(j, k, rec.PortalNum) + " has a Width of " + std::to_string(portal.Width) + " (1 to " +
                      std::to_string(SectorPortal::kMaxCells) + ")");
      }
      // Dir later indexes tables of four entries.
      if (portal.Dir > 3) {
        return refuse(inPortal(j, k, rec.PortalNum) + " has a Dir of " + std::to_string(portal.Dir) + " (0 to 3)");
      }
      ReadPoints(data + pos + 5, portal.Vertex, portal.VertexPixel);
      pos += kPortalHead;
      if (!fits(std::size_t{portal.Width} * 8)) return refuse("cut short inside " + inPortal(j, k, rec.PortalNum));
      for (int c = 0; c < portal.Width; ++c, pos += 8) portal.Position[c] = {ReadI32(data + pos), ReadI32(data + pos + 4)};
      rec.portals.push_back(portal);
    }
    out.push_back(std::move(rec));
  }
  trailing = size - pos;
  records = std::move(out);
  return 1;
}

// --- loading and buffers ---------------------------------------------------

void ViewAngle::Reset() {
  grid_.Free();
  mask_.Free();
  gridSize_ = maskSize_ = 0;
  sectors_.clear();
  current_ = 0;
  ready_ = 0;
  loaded_ = false;
  cached_ = false;
  exitCount_ = 0;
  limitLogged_ = false;
  gridFailLogged_ = maskFailLogged_ = false;
}

// The old sectors and the ready flag go first, so after a failed load visibility is off:
// GetCellState then answers 1 for any cell.
int ViewAngle::LoadSectors(const char* mapFileName) {
  sectors_.clear();
  loaded_ = false;
  ready_ = 0;
  cached_ = false;
  limitLogged_ = false;
  gridFailLogged_ = maskFailLogged_ = false;
  const std::string mapName = mapFileName ? mapFileName : "";
  std::string folder = "\\Net\\Maps\\";
  AppendNameDir(folder, mapName);
  SetDataDir(folder);
  // Cuts at the first dot: "town.map" gives "town.sec", and a name without a dot is kept whole.
  const std::string fileName = mapName.substr(0, mapName.find('.')) + ".sec";
  TPackFile file;
  std::string bytes;
  std::string why;  // empty while the file is not there
  bool read = false;
  if (file.Open(fileName)) {
    // A negative size counts as 0. One byte more than the largest possible file is enough to
    // notice that something trails it, without reading the rest.
    const std::int64_t size = std::min<std::int64_t>(std::max<std::int64_t>(file.Size(), 0), kMaxSectorFile + 1);
    bytes.resize(static_cast<std::size_t>(size));
    read = file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) == bytes.size();
    if (!read) why = "cannot be read whole";
    file.Close();
  } else if (file.Refusal()) {
    why = file.Refusal();
  }
  std::size_t trailing = 0;
  // When the read failed the parser is not called, so the reason already in `why` survives.
  if (!read ||
      !ReadSectorFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), sectors_, trailing, &why)) {
    sectors_.clear();
    // The file is named with what was wrong, once; the line of the load
    // itself each time.
    if (!why.empty()) LogRefusedFile(fileName, why);
    else if (FirstRefusal(fileName, "not found")) {
      DebugLog("ViewAngle::LoadSectors(\"%s\") not found", MakeDataPath(fileName).c_str());
    }
    DebugLog("Can't Load the Map Sector !");
    return 0;
  }
  if (trailing) DebugLog("ViewAngle::LoadSectors(\"%s\") %zu bytes after the last sector ignored", fileName.c_str(), trailing);
  loaded_ = true;
  // Set before the buffers are built and kept even if that fails: Update sees the missing buffers
  // and tries again.
  ready_ = 1;
  BuildBuffers();
  return 1;
}

int ViewAngle::BuildBuffers() { return BuildBuffers(DDGetWidth(), DDGetHeight()); }

// Builds the grid, one byte per map cell, and the mask, one byte per screen pixel. They are kept
// as a pair: if the mask fails, the grid is given up too.
int ViewAngle::BuildBuffers(int screenWidth, int screenHeight) {
  grid_.Free();
  mask_.Free();
  gridSize_ = maskSize_ = 0;
  // New buffers hold no result yet, so the next Update must compute even if nothing has moved.
  cached_ = false;
  const TMap& map = MapRef();
  columns_ = map.Columns();
  rows_ = map.Rows();
  const i64 cells = i64{columns_} * rows_;
  if (columns_ <= 0 || rows_ <= 0 || cells > TMap::kMaxCells || !grid_.Alloc(static_cast<std::uint32_t>(cells)) ||
      !grid_.Data()) {
    grid_.Free();
    if (!gridFailLogged_) DebugLog("ViewAngle::BuildBuffers() Can't Alloc the Sector Grid");
    gridFailLogged_ = true;
    return 0;
  }
  // Until the first update every cell counts as visible.
  std::memset(grid_.Data(), 1, static_cast<std::size_t>(cells));
  gridSize_ = static_cast<std::uint32_t>(cells);
  screenWidth_ = screenWidth;
  screenHeight_ = screenHeight;
  const WvRect view = map.GetViewRect();
  clipRight_ = std::clamp(view.left + map.ViewWidth(), 0, std::max(screenWidth, 0));
  clipBottom_ = std::clamp(view.top + map.ViewHeight(), 0, std::max(screenHeight, 0));
  const i64 pixels = i64{screenWidth} * screenHeight;
  // With at most 2^28 pixels the count fits the 32-bit size that Alloc takes.
  if (screenWidth <= 0 || screenHeight <= 0 || pixels > (i64{1} << 28) ||
      !mask_.Alloc(static_cast<std::uint32_t>(pixels)) || !mask_.Data()) {
    grid_.Free();
    mask_.Free();
    gridSize_ = 0;
    if (!maskFailLogged_) DebugLog("ViewAngle::BuildBuffers() Can't Alloc the Screen Mask");
    maskFailLogged_ = true;
    return 0;
  }
  maskSize_ = static_cast<std::uint32_t>(pixels);
  gridFailLogged_ = maskFailLogged_ = false;
  // Buffers without sectors (a display switch after a failed load) leave
  // visibility off.
  if (loaded_) ready_ = 1;
  return 1;
}

// --- queries ---------------------------------------------------------------

const SectorRecord* ViewAngle::Sector(int number) const {
  if (number < 1 || number > static_cast<int>(sectors_.size())) return nullptr;
  return &sectors_[static_cast<std::size_t>(number - 1)];
}

// Without sectors or grid the answer is 1, so the map is shown whole; a cell off the map is 0.
// After an update, own cells hold 1 and the filled cells of a neighbouring sector hold 2.
int ViewAngle::GetCellState(int column, int row) const {
  if (!ready_ || !grid_.Data()) return 1;
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
  return grid_.Data()[static_cast<std::size_t>(row) * columns_ + column];
}

const std::uint8_t* ViewAngle::GetScreenMask() const { return ready_ ? mask_.Data() : nullptr; }

int ViewAngle::GetPixelState(int x, int y) const {
  if (!ready_ || !mask_.Data()) return 0;
  // Off the screen a row index would wrap into the next row.
  if (x < 0 || y < 0 || x >= screenWidth_ || y >= screenHeight_) return 0;
  int c, r;
  MapRef().ScreenToCell(x, y, c, r);
  // The mask is meant for ground beyond the portals. Pixels over the viewer's own sector answer 0,
  // whatever the rays and bands wrote there.
  if (MapRef().GetSector(c, r) == current_) return 0;
  const i64 index = i64{y} * screenWidth_ + x;
  if (index < 0 || index >= maskSize_) return 0;
  return mask_.Data()[index];
}

int ViewAngle::SectorByte(int column, int row) const { return MapRef().GetSector(column, row); }

std::uint8_t* ViewAngle::GridCell(int column, int row) {
  // Callers may pass cells off the map: they get null, and SetGrid then drops the write.
  if (!grid_.Data() || column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
  return grid_.Data() + static_cast<std::size_t>(row) * columns_ + column;
}

void ViewAngle::SetGrid(int column, int row, std::uint8_t value) {
  if (std::uint8_t* g = GridCell(column, row)) *g = value;
}

void ViewAngle::SetMask(int x, int y, std::uint8_t value) {
  if (MaskInside(x, y) && mask_.Data()) mask_.Data()[static_cast<std::size_t>(y) * screenWidth_ + x] = value;
}

// Grows with the size of the map: 100 columns and 200 rows allow 4 * 300 + 64 = 1264 steps.
int ViewAngle::WalkLimit() const { return 4 * (columns_ + rows_) + 64; }

void ViewAngle::LimitReached() {
  // One log line per load is enough; LoadSectors and Reset clear the flag.
  if (limitLogged_) return;
  limitLogged_ = true;
  DebugLog("ViewAngle: a sector walk stopped at its step limit");
}

// --- the update ------------------------------------------------------------

void ViewAngle::Update(const WvRect& view) {
  SightViewer viewer;
  Update(view, GetSightViewer(viewer) ? &viewer : nullptr);
}

// Recomputes grid and mask when the viewer or the map origin has moved. The steps depend on their
// order: buffers first, then the tests, then the fields that Compute and its helpers read, and
// only after the wipe the marking itself.
void ViewAngle::Update(const WvRect& view, const SightViewer* viewer) {
  if (!ready_) return;
  if ((!grid_.Data() || !mask_.Data()) && !BuildBuffers()) return;
  // With nobody to look from, the last result stays in place.
  if (!viewer) return;
  const TMap& map = MapRef();
  // The grid is indexed with the column count it was built for, so a map of another size must not
  // be used with it.
  if (!map.InMap(viewer->column, viewer->row) || map.Columns() != columns_ || map.Rows() != rows_) return;
  const std::int32_t key[4] = {viewer->x, viewer->y, map.OriginX(), map.OriginY()};
  // The viewer's screen position and the map origin together fix the picture; if all four numbers
  // are unchanged, the buffers still hold the right result.
  if (cached_ && std::equal(key, key + 4, cache_)) return;
  cached_ = true;
  std::copy(key, key + 4, cache_);

  viewerX_ = viewer->x;
  viewerY_ = viewer->y;
  // Portal corners are stored in world pixels, so the viewer's screen position is moved by the map
  // origin before the two are compared.
  viewerPointX_ = WrapAdd(viewer->x, map.OriginX());
  viewerPointY_ = WrapAdd(viewer->y, map.OriginY());
  world_ = {map.OriginX(), map.OriginY(), map.OriginX() + map.ViewWidth(), map.OriginY() + map.ViewHeight()};
  clipRight_ = std::clamp(view.left + view.Width(), 0, screenWidth_);
  clipBottom_ = std::clamp(view.top + view.Height(), 0, screenHeight_);
  std::memset(grid_.Data(), 0, gridSize_);
  std::memset(mask_.Data(), 0, maskSize_);
  Compute(*viewer);
}

// For each portal of the viewer's sector that passes the tests, two rays are cast past its corners
// to fill the mask, and the neighbour's cells between the rays' exits are marked in the grid. Only
// directly linked sectors are reached, not those behind them.
void ViewAngle::Compute(const SightViewer& viewer) {
  current_ = SectorByte(viewer.column, viewer.row);
  const SectorRecord* own = Sector(current_);
  // Sector 0 is no sector, 254 and 255 are boundaries; a record of Index 0
  // is empty.
  if (current_ == 0 || current_ >= kBoundary || !own || own->Index == 0) return;
  const auto inWorldView = [&](SectorPoint p) {
    return p.x >= world_.left && p.x <= world_.right && p.y >= world_.top && p.y <= world_.bottom;
  };
  exitCount_ = 0;
  for (const SectorPortal& portal : own->portals) {
    const auto from = [&](SectorPoint p, double& x, double& y) {
      x = static_cast<double>(p.x) - viewerPointX_;
      y = static_cast<double>(p.y) - viewerPointY_;
    };
    double ax, ay, bx, by;
    from(portal.VertexPixel[0], ax, ay);
    from(portal.VertexPixel[3], bx, by);
    const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
    // A corner on the viewer's own position has no direction, and the division below would be by
    // zero.
    if (lengths == 0) continue;
    // The cosine of the angle between the two corners as the viewer sees them. Corners at (100, 0)
    // and (100, 10) give about 0.995 and the portal is skipped; (100, 0) and (100, 50) give about
    // 0.894 and it is kept.
    if ((ax * bx + ay * by) / lengths > kEdgeOnCos) continue;
    if (!inWorldView(portal.VertexPixel[0])) continue;
    // A portal names both its sectors in either order; the one that is not the viewer's is the
    // neighbour.
    const int next = portal.LinkSectorIndex1 == current_ ? portal.LinkSectorIndex2 : portal.LinkSectorIndex1;
    // Sector 0 has no record, and a number past the table none either.
    if (!Sector(next)) continue;
    // Leaves the cells where its two rays left the neighbour in exits_, which MarkNextSector
    // reads. The count is set back to 0 after each portal so that the next one starts at the first
    // exit.
    TranslatePortal(portal, next, portal.Dir);
    // Without both exits (a portal that projected nothing) there is no
    // wedge to mark.
    if (exitCount_ == 2) MarkNextSector(next, portal, portal.Dir);
    exitCount_ = 0;
  }
  // Comes last, so that its 1s overwrite what the neighbours' marking left on shared cells: the
  // row fill there turns boundary marks into 0.
  MarkOwnSector(*own);
}

void ViewAngle::MarkOwnSector(const SectorRecord& sector) {
  // The corners are ordered left, top, right, bottom: columns are bounded by corners 0 and 2, rows
  // by 1 and 3. Cells in this box that belong to another sector are left alone by the comparison
  // below.
  const int c0 = std::max(sector.Position[0].x, 0), c1 = std::min(sector.Position[2].x, columns_ - 1);
  const int r0 = std::max(sector.Position[1].y, 0), r1 = std::min(sector.Position[3].y, rows_ - 1);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (SectorByte(c, r) == sector.Index) SetGrid(c, r, 1);
    }
  }
  // The outline, corner to corner; a file whose corners do not meet along
  // these directions stops at the limit.
  Cell64 cell = ToCell(sector.Position[0]);
  const auto mark = [&] {
    if (cell.c >= 0 && cell.r >= 0 && cell.c < columns_ && cell.r < rows_) SetGrid(int(cell.c), int(cell.r), 1);
  };
  mark();
  // Each leg is a direction and the corner it should reach: up-right to the top, down-right to the
  // right, down-left to the bottom, up-left back to the start. All four share one step count, so
  // one bad leg uses up the budget of the rest.
  constexpr int kLegs[4][2] = {{5, 1}, {7, 2}, {1, 3}, {3, 0}};
  int steps = 0;
  const int limit = WalkLimit();
  for (const auto& [direction, corner] : kLegs) {
    const Cell64 target = ToCell(sector.Position[corner]);
    while (!(cell == target) && steps <= limit) {
      ++steps;
      Step(cell, direction);
      mark();
    }
  }
  if (steps > limit) LimitReached();
  // Portal cells are marked by their list, whatever sector number the map gives them.
  for (const SectorPortal& portal : sector.portals) {
    for (int j = 0; j < portal.Width; ++j) SetGrid(portal.Position[j].x, portal.Position[j].y, 1);
  }
}

// --- the mask ----------------------------------------------------------------

void ViewAngle::DrawMaskLine(int x1, int y1, int x2, int y2, std::uint8_t value) {
  // Writes one pixel per row, which is what ScanFill needs to find an edge. A level line therefore
  // marks its first pixel only, and a line that starts outside the mask draws nothing.
  i64 x = x1, y = y1;
  if (!MaskInside(int(x), int(y))) return;
  SetMask(int(x), int(y), value);
  const i64 dx = i64{x2} - x1, dy = i64{y2} - y1;
  const i64 adx = std::llabs(dx), ady = std::llabs(dy);
  const int sx = Sign(dx), sy = Sign(dy);
  // Integer slopes again, so the line can end short of x2: over 10 rows and 25 columns x moves 2
  // per row and ends at 20. On the steep side, 3 columns over 10 rows move x on rows 3, 6 and 9.
  const i64 xstep = adx > ady && ady ? dx / ady : 0;
  const i64 every = adx && adx <= ady ? ady / adx : 0;
  i64 counter = 0;
  for (i64 i = 0; i < ady; ++i) {
    y += sy;
    if (adx > ady) {
      x += xstep;
    } else if (every) {
      if (++counter >= every) {
        x += sx;
        counter = 0;
      }
    }
    if (x < 0 || y < 0 || x >= clipRight_ || y >= clipBottom_) return;
    SetMask(int(x), int(y), value);
  }
}

// Continues the line from the viewer through the portal corner (px, py). One walk does two jobs:
// it draws markers until it leaves the screen, and it records in exits_ the first cell that is not
// in sector `next`. Either may finish first, so the loop runs until both have. On return px and py
// hold the point where the ray left the screen.
void ViewAngle::CastRay(int& px, int& py, int next, int bandTable) {
  const i64 dx = i64{px} - viewerX_, dy = i64{py} - viewerY_;
  if (dx == 0 && dy == 0) return;  // a ray from its own start never ends
  const RayStep rule(dx, dy);
  const TMap& map = MapRef();
  // The last column and row that may be drawn, not the sizes.
  const int right = clipRight_ - 1, bottom = clipBottom_ - 1;
  i64 x = px, y = py;
  SetMask(px, py, kMarker);
  bool drawing = true, exited = false;
  int endX = px, endY = py;
  for (i64 k = 1;; ++k) {
    rule.Next(x, y, k);
    if (drawing) {
      if (x >= 0 && y >= 0 && x <= right && y <= bottom) {
        SetMask(int(x), int(y), kMarker);
      } else {
        drawing = false;
        // The first point outside is pulled back to the edge: x = -3 becomes 0. TranslatePortal
        // compares with the edges to learn which side the ray left by.
        endX = int(std::clamp<i64>(x, 0, std::max(right, 0)));
        endY = int(std::clamp<i64>(y, 0, std::max(bottom, 0)));
      }
    }
    if (!exited) {
      int c, r;
      map.ScreenToCell(ClampCoord(x), ClampCoord(y), c, r);
      const int sector = map.GetSector(c, r);
      // Leaving the map, the sector or entering a boundary ends the search; the step limit ends it
      // for a ray that never meets any of these.
      if (!map.InMap(c, r) || sector != next || sector == kBoundary || k > kRayLimit) {
        if (k > kRayLimit) LimitReached();
        exited = true;
        // The array has two places. A further exit is still counted, and Compute then marks
        // nothing because it wants exactly two.
        if (exitCount_ < 2) exits_[exitCount_] = MapCellPos{c, r};
        ++exitCount_;
      }
    }
    if (exited && !drawing) break;
  }
  // The soft band beside the ray, from the quadrant of its direction.
  const int q = dy < 0 ? (dx > 0 ? 0 : 1) : (dx <= 0 ? 2 : 3);
  // Quadrant 0 is up and right, 1 up and left or straight up, 2 level or down and left, 3 down and
  // right. The two tables have opposite signs, so `bandTable` chooses the side of the ray on which
  // the band lies.
  constexpr int kTables[2][4][2] = {{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}};
  Band(px, py, int(std::clamp<i64>(dx, INT32_MIN, INT32_MAX)), int(std::clamp<i64>(dy, INT32_MIN, INT32_MAX)),
       kTables[bandTable & 1][q][0], kTables[bandTable & 1][q][1]);
  px = endX;
  py = endY;
}

// Draws 11 lines parallel to the ray, each one further from it, with the values 2 to 12, so the
// value tells the distance from the ray. It follows the same stepping rule as CastRay and so keeps
// in line with it.
void ViewAngle::Band(int px, int py, int dx, int dy, int tx, int ty) {
  const RayStep rule(dx, dy);
  // Sideways from the ray's start: along x for steep rays; along y for the
  // others, with an x pixel after every |x step| - 1 of them (after every
  // one when the x step is 1), and along y alone for a horizontal ray.
  const i64 every = std::max<i64>(std::llabs(rule.xstep) - 1, 1);
  std::uint8_t* mask = mask_.Data();
  if (!mask) return;
  for (int k = 1; k <= kBandLines; ++k) {
    const auto value = static_cast<std::uint8_t>(k + 1);
    i64 x = px, y = py;
    if (rule.steep) {
      x += i64{tx} * k;
    } else {
      y += i64{ty} * k;
      if (dy != 0) x += i64{tx} * (k / every);
    }
    for (i64 step = 1;; ++step) {
      // A line whose start is already off the screen draws nothing, and any other ends where it
      // first leaves.
      if (x < 0 || y < 0 || x >= clipRight_ || y >= clipBottom_) break;
      std::uint8_t& m = mask[static_cast<std::size_t>(y) * screenWidth_ + x];
      // Markers are kept because ScanFill still needs them to find the edges of the wedge.
      if (m != kMarker) m = value;
      const i64 oldX = x;
      rule.Next(x, y, step);
      // A line that moves several pixels along x in one row covers them
      // all.
      if (!rule.steep && dy != 0 && y >= 0 && y < clipBottom_) {
        // For a move from x = 10 to 14 this covers 11, 12 and 13 on the new row; 14 is written by
        // the next pass. The loop reaches x exactly, since a ray that is not steep moves by at
        // least one pixel in the direction of sx.
        for (i64 fx = oldX + rule.sx; fx != x; fx += rule.sx) {
          if (fx < 0 || fx >= clipRight_) break;
          std::uint8_t& f = mask[static_cast<std::size_t>(y) * screenWidth_ + fx];
          if (f != kMarker) f = value;
        }
      }
    }
  }
}

// Fills each row between its edge markers with 1. The fill overwrites band values inside the
// wedge, so the bands remain only outside it.
void ViewAngle::ScanFill(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  std::uint8_t* mask = mask_.Data();
  if (!mask) return;
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, clipBottom_ - 1);
  firstColumn = std::max(firstColumn, 0);
  lastColumn = std::min(lastColumn, clipRight_ - 1);
  if (firstColumn > lastColumn) return;
  for (int y = firstRow; y <= lastRow; ++y) {
    std::uint8_t* row = mask + static_cast<std::size_t>(y) * screenWidth_;
    bool inside = false;
    int start = -1, closing = -1;
    i64 counted = 0;
    int x = firstColumn;
    while (x <= lastColumn) {
      const void* hit = std::memchr(row + x, kMarker, static_cast<std::size_t>(lastColumn - x + 1));
      if (!hit) {
        if (inside) counted += lastColumn - x + 1;
        break;
      }
      const int hx = static_cast<int>(static_cast<const std::uint8_t*>(hit) - row);
      if (inside) counted += hx - x;
      // Consumes the marker, so it cannot be mistaken for an edge when the next portal is scanned.
      row[hx] = 2;
      x = hx + 1;
      if (!inside) {
        inside = true;
        if (start < 0) start = hx;
      } else {
        inside = false;
        closing = hx;
        // The pair counts only if there were pixels between its markers. With markers at 10 and
        // 40, 10 to 39 are filled. Touching ones do not close the row: 10, 11, 40 and 60 are read
        // on to 60, and the fill runs from 10 to 59.
        if (counted > 0) break;
      }
    }
    // A row with an opening marker but no closing one is left unfilled, so that light does not run
    // to the edge of the box.
    if (!inside && start >= 0 && closing > start) std::memset(row + start, 1, static_cast<std::size_t>(closing - start));
  }
}

// Draws the wedge seen through one portal: the edge between its inner corners 1 and 2, a ray from
// each of them, marker lines down the screen's sides where a ray left there, and then the fill.
// The portal is dropped if corner 0 is outside the view.
void ViewAngle::TranslatePortal(const SectorPortal& portal, int next, int dir) {
  if (dir < 0 || dir > 3 || !mask_.Data()) return;
  const SectorPoint v0 = portal.VertexPixel[0];
  if (v0.x < world_.left || v0.x > world_.right || v0.y < world_.top || v0.y > world_.bottom) return;
  const TMap& map = MapRef();
  const WvRect view = map.GetViewRect();
  const auto toScreenX = [&](i64 x) { return x - map.OriginX() + view.left; };
  const auto toScreenY = [&](i64 y) { return y - map.OriginY() + view.top; };
  const i64 p1xWide = toScreenX(portal.VertexPixel[1].x);
  // Corner 1 left of the screen drops the portal, whereas the other coordinates are pulled to the
  // nearest edge.
  if (p1xWide < 0) return;
  const int right = clipRight_ - 1, bottom = clipBottom_ - 1;
  if (right < 0 || bottom < 0) return;
  const int p1x = int(std::min<i64>(p1xWide, right));
  const int p1y = int(std::clamp<i64>(toScreenY(portal.VertexPixel[1].y), 0, bottom));
  const int p2x = int(std::clamp<i64>(toScreenX(portal.VertexPixel[2].x), 0, right));
  const int p2y = int(std::clamp<i64>(toScreenY(portal.VertexPixel[2].y), 0, bottom));
  // A corner on the viewer's own position gives a ray without direction.
  if ((p1x == viewerX_ && p1y == viewerY_) || (p2x == viewerX_ && p2y == viewerY_)) return;
  DrawMaskLine(p1x, p1y, p2x, p2y, kMarker);
  // Copies, because CastRay replaces its start with the exit point while the switch below needs
  // both.
  int ax = p1x, ay = p1y, bx = p2x, by = p2y;
  // The order matters: the ray of corner 1 fills exits_[0] and that of corner 2 fills exits_[1],
  // and MarkNextSector pairs them with the portal's ends that way. The two calls pass opposite
  // band tables.
  CastRay(ax, ay, next, dir == 1 || dir == 2 ? 0 : 1);
  CastRay(bx, by, next, dir == 0 || dir == 3 ? 0 : 1);

  const int R = right, B = bottom;
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  // ScanFill needs two markers in a row, but a ray that left by a side has none beyond its exit.
  // Each case therefore marks the screen's side columns where needed and works out the box to
  // scan.
  switch (dir) {
    case 0:
      c0 = std::min(p1x, ax), c1 = std::max(p2x, bx), r0 = std::min(ay, p1y), r1 = std::max(p2y, by);
      if (ay != by) DrawMaskLine(0, ay, 0, by, kMarker);
      break;
    case 1:
      c0 = std::min(p1x, ax), c1 = std::max(p2x, bx), r0 = std::min({ay, by, p2y}), r1 = std::max({ay, by, p1y});
      // Ray A left by the left side and ray B did not: column 0 is marked from the top down to A's
      // exit. With exits at (0, 200) and (500, 0), rows 0 to 200 get their left marker there and
      // the box must begin at row 0.
      if (ay >= 1 && ax == 0) {
        if (bx != 0) {
          DrawMaskLine(0, 0, 0, ay, kMarker);
          r0 = 0;
        } else {
          DrawMaskLine(0, ay, 0, by, kMarker);
        }
      }
      if (by >= 1 && bx == R) {
        if (ax >= R) {
          DrawMaskLine(bx, ay, bx, by, kMarker);
        } else if (ax == 0) {
          DrawMaskLine(bx, 0, bx, by, kMarker);
          r0 = 0;
        }
      }
      break;
    case 2:
      c0 = std::min({ax, bx, p1x}), c1 = std::max({ax, bx, p2x}), r0 = std::min(ay, p1y), r1 = std::max(by, p2y);
      if (by >= 1 && bx != 0) {
        if (ax != 0) DrawMaskLine(R, ay, R, by, kMarker);
        else DrawMaskLine(bx, 0, bx, by, kMarker);
      } else if (ax == 0 && bx == R) {
        r0 = 0;
      }
      if (ay >= 1 && ax == 0) {
        if (bx != 0) DrawMaskLine(0, 0, 0, ay, kMarker);
        else DrawMaskLine(0, ay, 0, by, kMarker);
      } else if (ay == 0 && by == B) {
        c1 = R;
      }
      break;
    default:
      c0 = std::min(p1x, ax), c1 = std::max(p2x, bx), r0 = std::min({ay, by, p2y}), r1 = std::max({ay, by, p1y});
      // The counterpart of case 1 for a wedge that opens downward: the side columns are marked
      // from the ray's exit to the bottom row, and the box is extended to it.
      if (ay < B && ax == 0) {
        if (bx != 0) {
          DrawMaskLine(0, ay, 0, B, kMarker);
          r1 = B;
        } else {
          DrawMaskLine(0, ay, 0, by, kMarker);
        }
      }
      if (by < B && bx == R) {
        if (ax == R) {
          DrawMaskLine(R, by, R, ay, kMarker);
        } else {
          DrawMaskLine(R, by, R, B, kMarker);
          r1 = B;
        }
      }
      break;
  }
  ScanFill(r0, r1, c0, c1);
}

// --- the next sector's cells ---------------------------------------------------

bool ViewAngle::IsPortalCell(const SectorRecord& sector, MapCellPos cell) const {
  for (const SectorPortal& portal : sector.portals) {
    for (int j = 0; j < portal.Width; ++j) {
      if (portal.Position[j].x == cell.column && portal.Position[j].y == cell.row) return true;
    }
  }
  return false;
}

// Walks from a portal end toward the ray's exit and marks the cells passed with kTrace. If
// something stops it earlier, `target` is changed to the cell of that stop, so the caller
// continues from where the sight really ended.
void ViewAngle::Trace(MapCellPos from, MapCellPos& target, const SectorRecord& next) {
  const TMap& map = MapRef();
  const i64 w = map.TileWidth(), h = map.TileHeight();
  const auto world = [&](MapCellPos p, i64& x, i64& y) {
    // The world position of a cell's tile corner; even rows lie shifted to the left. Half a tile
    // is added below to walk from centre to centre.
    x = p.column * w - ((p.row & 1) ? 0 : h);
    y = (i64{p.row} - 1) * h / 2;
  };
  i64 x1, y1, x2, y2;
  world(from, x1, y1);
  world(target, x2, y2);
  const i64 dx = x2 - x1, dy = y2 - y1;
  if (dx == 0 && dy == 0) return;
  const i64 sx = x1 + w / 2, sy = y1 + h / 2;
  // Counts the way in half tiles on both axes; the longer one leads and sets the number of steps.
  // With 64 by 32 tiles, dx = 320 and dy = 80 give nx = 10 and ny = 5, so each step moves x by 32
  // and y by 8.
  const i64 nx = std::llabs(dx) / std::max<i64>(w / 2, 1), ny = std::llabs(dy) / std::max<i64>(h / 2, 1);
  const i64 n = std::max(nx, ny);
  const i64 limit = WalkLimit();
  for (i64 k = 1; k <= n; ++k) {
    if (k > limit) {
      LimitReached();
      return;
    }
    i64 x, y;
    // The division is never by zero: the loop runs only if n is at least 1, so the leading axis
    // has a distance of its own.
    if (nx >= ny) {
      const i64 step = Sign(dx) * 32 * k;
      x = sx + step;
      y = sy + step * dy / dx;
    } else {
      const i64 step = Sign(dy) * 16 * k;
      y = sy + step;
      x = sx + step * dx / dy;
    }
    int c, r;
    map.WorldToCell(ClampCoord(x), ClampCoord(y), c, r);
    // The portal test waits for the second step, because the first is still at the portal the walk
    // came through.
    if (!map.InMap(c, r) || map.GetSector(c, r) == kBoundary || (k >= 2 && IsPortalCell(next, MapCellPos{c, r}))) {
      target = MapCellPos{c, r};
      return;
    }
    if (k < 2) continue;
    SetGrid(c, r, kTrace);
    // The mark is five rows tall, so the row fill finds marks on the neighbouring rows too.
    // Boundary cells are left out.
    for (int d : {-2, -1, 1, 2}) {
      if (map.InMap(c, r + d) && map.GetSector(c, r + d) != kBoundary) SetGrid(c, r + d, kTrace);
    }
  }
}

// Marks the cells of the neighbour that lie between the two sight lines. It works in three stages:
// the two traces, then boundary marks along the outline, the portal and beside its ends, and last
// a row fill that turns these temporary marks into the final values 2 and 0.
void ViewAngle::MarkNextSector(int next, const SectorPortal& portal, int dir) {
  const SectorRecord* sector = Sector(next);
  if (!sector || dir < 0 || dir > 3 || portal.Width < 1 || portal.Width > SectorPortal::kMaxCells) return;
  const MapCellPos first{portal.Position[0].x, portal.Position[0].y};
  const MapCellPos last{portal.Position[portal.Width - 1].x, portal.Position[portal.Width - 1].y};
  // Decides which end of the portal's cell list belongs to the first exit, so that trace and ray
  // lie on the same side.
  const bool fromLast = dir == 0 || dir == 3;
  const MapCellPos endA = fromLast ? last : first;
  const MapCellPos endB = fromLast ? first : last;
  // Both traces must run before the exits are copied below, since they may shorten them.
  Trace(endA, exits_[0], *sector);
  Trace(endB, exits_[1], *sector);
  const Cell64 exitA = ToCell(exits_[0]), exitB = ToCell(exits_[1]), stopB = ToCell(endB);

  // The far boundary: along the outline from end A, marking from exit A
  // to exit B.
  constexpr int kDirections[4] = {1, 3, 5, 7};
  constexpr int kStart[4] = {1, 0, 1, 0};
  constexpr int kSide[4] = {-1, 1, 1, -1};
  const auto inMap = [&](Cell64 c) { return c.c >= 0 && c.r >= 0 && c.c < columns_ && c.r < rows_; };
  const auto mark = [&](Cell64 c, std::uint8_t value) {
    if (inMap(c)) SetGrid(int(c.c), int(c.r), value);
  };
  // Off the map this gives 0, which does not count as a boundary.
  const auto sectorAt = [&](Cell64 c) { return inMap(c) ? SectorByte(int(c.c), int(c.r)) : 0; };
  int index = kStart[dir];
  Cell64 cell = ToCell(endA);
  bool marking = false, ending = false;
  const int limit = WalkLimit();
  for (int steps = 0;; ++steps) {
    if (steps >= limit) {
      LimitReached();
      break;
    }
    const Cell64 before = cell;
    Step(cell, kDirections[index]);
    if (!marking && cell == exitA) {
      marking = true;
      // The cell before exit A is marked too, so the boundary begins one step early.
      mark(before, kBoundary);
    }
    if (marking) mark(cell, kBoundary);
    if (ending) break;
    // Off the map no side is a boundary: the walk could only go straight
    // on, away from the map, and mark nothing more. So ends every walk of
    // a sector without an outline round its portals (the open ground
    // round a building, whose walls are the building's).
    if (!inMap(cell)) break;
    if (cell == exitB || cell == stopB) {
      // One more step is taken and marked past the end. Meeting the portal's other end also stops
      // the walk, so it does not go on round the outline.
      ending = true;
      continue;
    }
    Cell64 side = cell;
    // Looks one cell to the turning side; if the boundary continues there, the next step goes that
    // way, which is how the walk gets round corners.
    Step(side, kDirections[(index + kSide[dir]) & 3]);
    if (sectorAt(side) == kBoundary) index = (index + kSide[dir]) & 3;
  }

  // Closes the near side, so the row fill has an edge at the portal as well.
  for (int j = 0; j < portal.Width; ++j) mark(ToCell(portal.Position[j]), kBoundary);
  // Beside the portal's ends: the wall beyond each end and the cell in
  // front of it.
  constexpr int kBeside[4][4] = {{7, 1, 3, 1}, {1, 3, 5, 3}, {3, 5, 7, 5}, {5, 7, 1, 7}};
  for (int e = 0; e < 2; ++e) {
    Cell64 wall = ToCell(e == 0 ? first : last), front = wall;
    Step(wall, kBeside[dir][2 * e]);
    Step(front, kBeside[dir][2 * e + 1]);
    mark(wall, kBoundary);
    mark(front, 2);
  }

  // Row fill between the marks, inside the sector's corner rectangle.
  const int r0 = std::max(sector->Position[1].y, 0), r1 = std::min(sector->Position[3].y, rows_ - 1);
  const int c0 = std::max(sector->Position[0].x, 0), c1 = std::min(sector->Position[2].x, columns_ - 1);
  // A row starts at kNone, becomes kOpen at its first mark and kPending once a further mark gives
  // it an end. While it is open, n equals c - s0, the columns from the start up to but not
  // including c; m holds columns after the last mark, which count only if another mark follows.
  enum { kNone, kOpen, kPending };
  for (int r = r0; r <= r1; ++r) {
    int state = kNone;
    i64 s0 = 0, n = 0, m = 0;
    bool cut = false;
    for (int c = c0; c <= c1; ++c) {
      if (state == kOpen) ++n;
      else if (state == kPending) ++m;
      std::uint8_t* g = GridCell(c, r);
      if (*g == kTrace) {
        *g = 2;
        if (state == kNone) {
          s0 = c;
          // Widens the start unless a boundary is in the way, by one column and then by two more:
          // a trace in column 5 can start the fill at 2, with n = 3.
          if (sectorAt({s0 - 1, r}) != kBoundary) {
            s0 -= 1;
            n += 1;
            if (sectorAt({s0 - 2, r}) != kBoundary) {
              s0 -= 2;
              n += 2;
            }
          }
          state = kOpen;
        } else if (state == kOpen) {
          state = kPending;
          m = 0;
        } else {
          n += m;
          m = 0;
        }
      } else if (*g == kBoundary) {
        *g = 0;
        if (state == kNone) {
          state = kOpen;
          // The fill starts after the boundary, and n = -1 keeps n equal to c - s0. With
          // boundaries at 5 and 10, s0 is 6 and n reaches 4, so 6 to 9 are filled.
          s0 = c + 1;
          n -= 1;
        } else {
          n += m;
          state = kPending;
          cut = true;
          break;
        }
      }
    }
    // A row that ended on a trace and not on a boundary is widened on the right in the same way.
    if (!cut && sectorAt({s0 + n + 1, r}) != kBoundary) {
      n += 1;
      if (sectorAt({s0 + n + 2, r}) != kBoundary) n += 2;
    }
    // A single mark gives no second side, so nothing is filled for this row.
    if (state != kPending) continue;
    const i64 from = std::max<i64>(s0, 0), to = std::min<i64>(s0 + n - 1, columns_ - 1);
    for (i64 c = from; c <= to; ++c) SetGrid(int(c), r, 2);
  }
}
