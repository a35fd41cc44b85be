// The parts of sector visibility on small hand-made scenes, cell by cell and
// pixel by pixel: the region a portal opens on a 40 x 30 screen for each
// way its rays can meet the screen's border, where a ray leaves the next
// sector, and the marks and row fill that give the next sector's cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/WvDebug.h"
#include "gamedata/MapWriter.h"
#include "gamedata/SectorWriter.h"
#include "support/TestSupport.h"
#include "world/ViewAngle.h"

namespace {

using gamedata::SecPoint;

class WedgeTest : public testsupport::GameFolderTest {
 protected:
  void Load(const gamedata::MapSpec& map, const gamedata::SecFile& file) {
    map_ = std::make_unique<TMap>();
    ASSERT_EQ(map_->Init(), 1);
    ASSERT_EQ(map_->LoadFromBytes(gamedata::WriteMapFile(map)), 1);
    map_->SetViewRect(WvRect{0, 0, 640, 480});
    map_->SetView(0, 0);
    sight_ = std::make_unique<ViewAngle>(map_.get());
    dir_.Write("\\Net\\Maps\\w\\w.sec", gamedata::WriteSectorFile(file));
    ASSERT_EQ(sight_->LoadSectors("w.map"), 1) << DebugLogText();
  }
  // Readies the parts of the computation for a viewer at screen (x, y), as
  // an update does: the buffers made afresh, so that the update computes,
  // and the viewer on `cell`, which must be of no sector with a record or a
  // boundary: then the update only clips to the view and clears the grid
  // and the mask.
  void Begin(const WvRect& view, int x, int y, SecPoint cell) {
    ASSERT_EQ(sight_->BuildBuffers(640, 480), 1);
    const SightViewer v{cell.x, cell.y, x, y};
    sight_->Update(view, &v);
    const std::uint8_t* mask = sight_->GetScreenMask();
    ASSERT_EQ(std::count(mask, mask + 640 * 480, 0), 640 * 480);
  }
  static gamedata::MapSpec Ground(int columns, int rows, int sector) {
    gamedata::MapSpec map;
    map.Resize(columns, rows);
    for (auto& cell : map.cells) cell.sector = static_cast<std::uint8_t>(sector);
    return map;
  }

  std::unique_ptr<TMap> map_;
  std::unique_ptr<ViewAngle> sight_;
};

// --- the region on the screen -------------------------------------------------

// A run of pixels, or of cells, in one row; both ends included.
struct Span {
  int y, from, to;
  bool operator==(const Span&) const = default;
};

void PrintTo(const Span& s, std::ostream* os) { *os << "row " << s.y << ": " << s.from << ".." << s.to; }

// The rows y0..y1 filled from from(y) to to(y).
std::vector<Span> Rows(int y0, int y1, int (*from)(int), int (*to)(int)) {
  std::vector<Span> out;
  for (int y = y0; y <= y1; ++y) out.push_back({y, from(y), to(y)});
  return out;
}

// Spans in row order.
std::vector<Span> Join(std::initializer_list<std::vector<Span>> parts) {
  std::vector<Span> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return std::pair(a.y, a.from) < std::pair(b.y, b.from); });
  return out;
}

// The pixels of one value on the 40 x 30 screen, as runs in row order.
std::vector<Span> RunsOf(const std::uint8_t* mask, int value) {
  std::vector<Span> out;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (mask[y * 640 + x] != value) continue;
      if (!out.empty() && out.back().y == y && out.back().to == x - 1) out.back().to = x;
      else out.push_back({y, x, x});
    }
  }
  return out;
}

std::vector<Span> Column(int x, int y0, int y1) {
  std::vector<Span> out;
  for (int y = y0; y <= y1; ++y) out.push_back({y, x, x});
  return out;
}

struct RegionCase {
  const char* name;
  int dir;
  SecPoint viewer, p1, p2;
  std::vector<Span> filled;
  std::vector<Span> kept;  // markers outside the rows and columns scanned, or after a row's end
  // Border pixels that the scan turned from markers into 2 (the border
  // lines are drawn last, over any band).
  std::vector<Span> edges = {};
};

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

class PortalRegion : public WedgeTest, public ::testing::WithParamInterface<RegionCase> {};

// The screen is 40 x 30 (R = 39, B = 29). The rays step as the rules say:
// one row per step, x by d.x / |d.y| per row for a shallow ray and one
// pixel every |d.y| / |d.x| + 1 rows for a steep one; each ends on the
// first point off the screen, clamped back onto it. Each row of the rows
// and columns the rules give is scanned: its markers become 2, and it is
// filled from its first marker up to the pixel before the next one; a
// row with a single marker fills nothing. Markers the scan does not reach
// stay 155.
TEST_P(PortalRegion, FillsWhatTheRaysAndTheBorderRulesEnclose) {
  const RegionCase& c = GetParam();
  gamedata::SecFile none;
  Load(Ground(24, 48, 1), none);
  Begin(WvRect{0, 0, 40, 30}, c.viewer.x, c.viewer.y, {0, 0});
  SectorPortal portal;
  portal.VertexPixel[0] = portal.VertexPixel[1] = {c.p1.x, c.p1.y};
  portal.VertexPixel[2] = portal.VertexPixel[3] = {c.p2.x, c.p2.y};
  sight_->TranslatePortal(portal, 1, c.dir);
  const std::uint8_t* mask = sight_->GetScreenMask();
  EXPECT_EQ(RunsOf(mask, 1), c.filled);
  EXPECT_EQ(RunsOf(mask, 155), c.kept);
  for (const Span& e : c.edges) {
    for (int x = e.from; x <= e.to; ++x) EXPECT_EQ(mask[e.y * 640 + x], 2) << x << "," << e.y;
  }
  int elsewhere = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = y < 30 ? 40 : 0; x < 640; ++x) elsewhere += mask[y * 640 + x] != 0;
  }
  EXPECT_EQ(elsewhere, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortalRegion,
    ::testing::Values(
        // Ray A leaves by the left border at (0, 17), ray B by the right one
        // at (39, 18): both border columns run up from the rays to row 0,
        // where the region starts.
        RegionCase{"UpLeftAndUpRight", 1, {20, 28}, {16, 26}, {24, 26},
                   Join({Rows(0, 18, [](int) { return 0; }, [](int) { return 38; }),
                         Rows(19, 26, [](int y) { return 16 - 2 * (26 - y); }, [](int y) { return 23 + 2 * (26 - y); })}),
                   {}},
        // Both leave by the right border, A at (39, 21) and B at (39, 10):
        // the border column joins them. The corner line's pixels left of
        // the columns (from 14) stay.
        RegionCase{"BothUpRight", 1, {2, 28}, {14, 26}, {12, 24},
                   Join({{{23, 14, 31}, {22, 16, 37}}, Rows(11, 21, [](int y) { return 60 - 2 * y; }, [](int) { return 38; })}),
                   {{24, 12, 12}, {25, 13, 13}}},
        // Both leave by the left border, A at (0, 23) and B at (0, 18).
        RegionCase{"BothUpLeft", 1, {38, 28}, {30, 27}, {26, 25},
                   Join({{{25, 14, 25}, {24, 6, 21}}, Rows(19, 23, [](int) { return 0; }, [](int y) { return 4 * y - 75; })}),
                   {{26, 28, 28}, {27, 30, 30}}},
        // A leaves by the left border at (0, 4), B by the bottom at (32, 29):
        // the left border column from row 0 makes row 0 the first, though
        // no row holds two markers.
        RegionCase{"UpLeftAndDown", 1, {20, 10}, {12, 8}, {24, 14}, {}, {}, Column(0, 0, 4)},
        // A leaves by the left border at (0, 1), B by the bottom at (14, 29).
        RegionCase{"UpLeftAtRowOneAndDown", 1, {36, 10}, {18, 6}, {30, 14}, {{14, 26, 29}}, {}, Column(0, 0, 1)},
        // Seen from above: A leaves by the bottom at (5, 29), B by the right
        // border at (39, 12); the rows start at the upper corner's.
        RegionCase{"FromAbove", 1, {20, 2}, {16, 8}, {24, 4},
                   Join({Rows(5, 8, [](int y) { return 32 - 2 * y; }, [](int y) { return 2 * y + 15; }),
                         Rows(9, 11, [](int y) { return 16 - (y - 8) / 2; }, [](int y) { return 2 * y + 15; })}),
                   {}},
        // A leaves by the top at (22, 0), B by the bottom at (21, 29): the
        // right border closes the region, which reaches the last column.
        RegionCase{"UpRightAndDownRight", 2, {4, 15}, {10, 11}, {10, 19},
                   Join({Rows(0, 10, [](int y) { return 21 - y; }, [](int) { return 38; }),
                         Rows(11, 19, [](int) { return 10; }, [](int) { return 38; }),
                         Rows(20, 29, [](int y) { return y - 9; }, [](int) { return 38; })}),
                   {}},
        // A leaves by the top at (26, 0), B by the right border at (39, 1):
        // the right border joins them.
        RegionCase{"UpAndRightAtRowOne", 2, {10, 25}, {20, 11}, {28, 13},
                   Join({Rows(0, 1, [](int) { return 25; }, [](int) { return 38; }),
                         Rows(2, 11, [](int y) { return 20 + (11 - y) / 2; }, [](int y) { return 40 - y; }),
                         {{12, 24, 28}}}),
                   {}},
        // A leaves by the left border at (0, 4), B by the right one at
        // (39, 4): both border columns are drawn from row 0, but the rows
        // start at 4.
        RegionCase{"UpLeftAndUpRightFacingRight", 2, {30, 20}, {22, 16}, {34, 16},
                   Join({{{4, 0, 38}},
                         Rows(5, 16, [](int y) { return 2 * y - 10; }, [](int y) { return 33 + (16 - y) / 2; })}),
                   Join({Column(0, 0, 3), Column(39, 0, 3)})},
        // A leaves by the left border at (0, 9), B straight up by the top
        // right corner (39, 0): the first row becomes 0. Row 20 ends at the
        // corner line; the rows below 20 are not scanned.
        RegionCase{"UpLeftAndUpTheRightBorder", 2, {39, 29}, {31, 25}, {39, 20},
                   Join({Rows(0, 9, [](int) { return 0; }, [](int) { return 38; }),
                         Rows(10, 19, [](int y) { return 2 * y - 19; }, [](int) { return 38; }), {{20, 21, 35}}}),
                   {{20, 39, 39}, {21, 23, 23}, {21, 35, 35}, {22, 25, 25}, {22, 34, 34},
                    {23, 27, 27}, {23, 33, 33}, {24, 29, 29}, {24, 32, 32}, {25, 31, 31}}},
        // Both leave by the left border, A at (0, 8) and B at (0, 22).
        RegionCase{"BothLeftFacingRight", 2, {30, 15}, {20, 13}, {20, 17},
                   Join({Rows(10, 12, [](int) { return 0; }, [](int y) { return 5 * y - 46; }),
                         Rows(13, 17, [](int) { return 0; }, [](int) { return 19; }),
                         Rows(18, 20, [](int) { return 0; }, [](int y) { return 104 - 5 * y; })}),
                   {}},
        // A leaves by the left border at (0, 12), B by the right one at
        // (39, 11): both border columns run down to the bottom row, where
        // the region ends.
        RegionCase{"DownLeftAndDownRight", 3, {20, 1}, {16, 3}, {24, 3},
                   Join({{{3, 16, 23}},
                         Rows(4, 10, [](int y) { return 22 - 2 * y; }, [](int y) { return 2 * y + 17; }),
                         Rows(11, 29, [](int) { return 0; }, [](int) { return 38; })}),
                   {}},
        // A leaves by the left border at (0, 26), B by the top at (32, 0):
        // the left border column down to the bottom row makes that row the
        // last, though no row holds two markers.
        RegionCase{"DownLeftAndUp", 3, {20, 20}, {12, 22}, {24, 16}, {}, {}, Column(0, 26, 29)},
        // A leaves by the top at (8, 0), B by the right border at (39, 25):
        // the same on the right.
        RegionCase{"UpAndDownRight", 3, {20, 20}, {16, 16}, {28, 22}, {}, {}, Column(39, 25, 29)},
        // Both leave by the right border, A at (39, 11) and B at (39, 5).
        RegionCase{"BothDownRight", 3, {2, 1}, {10, 3}, {12, 2},
                   Join({{{3, 10, 21}, {4, 14, 31}}, Rows(5, 10, [](int y) { return 4 * y - 2; }, [](int) { return 38; })}),
                   {}},
        // Both leave by the left border, A at (0, 11) and B at (0, 5).
        RegionCase{"BothDownLeft", 3, {38, 1}, {30, 3}, {28, 2},
                   Join({{{4, 8, 25}}, Rows(5, 10, [](int) { return 0; }, [](int y) { return 41 - 4 * y; })}),
                   {{3, 30, 30}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- where a ray leaves the next sector ---------------------------------------------

struct ExitCase {
  const char* name;
  int beyond;  // the sector byte of rows 0..9 (rows 10.. are the next sector, 2)
  bool wallRow;  // row 9 is a boundary (254) and rows 0..8 the next sector again
  MapCellPos exit;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class RayExit : public WedgeTest, public ::testing::WithParamInterface<ExitCase> {};

// A ray straight up the line x = 160, through the centres of the odd-row
// cells of column 2 (each 32 pixels high): from (2, 15) it crosses the
// rows 13 and 11 and reaches row 9 at y = 159.
TEST_P(RayExit, IsTheFirstCellOfTheRayOutsideTheNextSector) {
  const ExitCase& c = GetParam();
  gamedata::MapSpec map = Ground(24, 48, 2);
  for (int r = 0; r < 10; ++r) {
    for (int col = 0; col < 24; ++col) {
      map.At(col, r).sector = static_cast<std::uint8_t>(c.wallRow ? (r == 9 ? 254 : 2) : c.beyond);
    }
  }
  map.At(23, 47).sector = 0;  // where the viewer stands, far from the ray
  gamedata::SecFile two;
  two.sectors.resize(2);
  two.sectors[0].index = 1;
  two.sectors[1].index = 2;
  Load(map, two);
  Begin(WvRect{0, 0, 640, 480}, 160, 300, {23, 47});
  int x = 160, y = 240;
  sight_->CastRay(x, y, 2, 0);
  EXPECT_EQ(x, 160);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(sight_->ExitCount(), 1);
  EXPECT_EQ(sight_->Exit(0), c.exit);
}

INSTANTIATE_TEST_SUITE_P(Cases, RayExit,
                         ::testing::Values(ExitCase{"AnotherSector", 3, false, {2, 9}},
                                           ExitCase{"ABoundary", 0, true, {2, 9}},
                                           ExitCase{"NoSector", 0, false, {2, 9}},
                                           // Above row 0 the ray leaves the map.
                                           ExitCase{"TheMapsEdge", 2, false, {2, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the next sector's cells ------------------------------------------------------

// A map of open ground (sector 1) on 20 x 40 cells with one room (sector 2):
// in the diamond axes u (down-right) and v (up-right), the room is u 12..18
// by v 0..10, its ring the boundary (254). Its corners are the cells (6, 12)
// left, (11, 2) top, (14, 8) right and (9, 18) bottom.
class NextSector : public WedgeTest {
 protected:
  static constexpr int kColumns = 20, kRows = 40;

  gamedata::SecDiamond room{{11, 2}, 10, 6};

  // Builds the map with a doorway of three cells on a side of the room and
  // loads it; the ground's record holds the doorway as the ground sees it.
  // A room record whose corner rows are swapped leaves no row to fill.
  gamedata::SecDoor Open(int side, int offset, bool rowFill) {
    gamedata::MapSpec map = Ground(kColumns, kRows, 1);
    gamedata::MarkSecRoom(map, room, 2);
    gamedata::SecDoor door = gamedata::MakeSecDoor(room, side, offset, 3, 2, 1);
    gamedata::MarkSecDoor(map, door, 2);
    gamedata::SecFile file;
    gamedata::SecSector ground = gamedata::EnclosingDiamond(kColumns, kRows).Sector(1);
    gamedata::SecSector inside = room.Sector(2);
    ground.portals = {door.outside};
    inside.portals = {door.inside};
    if (!rowFill) std::swap(inside.corner[1], inside.corner[3]);
    file.sectors = {ground, inside};
    Load(map, file);
    return door;
  }
  // Marks the room as seen from the ground with the rays' exits given. The
  // exits are those of two rays cast from far below the map, each through
  // the point just under its exit's centre: a steep ray's first step is one
  // row up, onto that centre, a cell of the room's ring.
  void Mark(SecPoint exitA, SecPoint exitB) {
    Begin(WvRect{0, 0, 640, 480}, 640, 4000, room.top);
    for (const SecPoint exit : {exitA, exitB}) {
      const SecPoint centre = gamedata::SecCentre(exit);
      int x = centre.x, y = centre.y + 1;
      sight_->CastRay(x, y, 2, 0);
    }
    ASSERT_EQ(sight_->ExitCount(), 2);
    ASSERT_EQ(sight_->Exit(0), (MapCellPos{exitA.x, exitA.y}));
    ASSERT_EQ(sight_->Exit(1), (MapCellPos{exitB.x, exitB.y}));
    // The rays' marks are the mask's; the cells start hidden.
    ASSERT_EQ(static_cast<int>(Cells(0).size()), kColumns * kRows);
    const SectorPortal& portal = sight_->Sector(1)->portals[0];
    sight_->MarkNextSector(2, portal, portal.Dir);
  }
  std::vector<SecPoint> Cells(int state) const {
    std::vector<SecPoint> out;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        if (sight_->GetCellState(c, r) == state) out.push_back({c, r});
      }
    }
    return out;
  }
  // Cells as "column,row" in row order, for readable failures.
  static std::vector<std::string> Text(std::vector<SecPoint> cells) {
    std::sort(cells.begin(), cells.end(), [](SecPoint a, SecPoint b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
    std::vector<std::string> out;
    for (const SecPoint c : cells) out.push_back(std::to_string(c.x) + "," + std::to_string(c.y));
    return out;
  }
  // The cells of the rows' column runs {row, first column, last column}.
  static std::vector<std::string> Runs(const std::vector<Span>& runs) {
    std::vector<SecPoint> cells;
    for (const Span& s : runs) {
      for (int c = s.from; c <= s.to; ++c) cells.push_back({c, s.y});
    }
    return Text(cells);
  }
};

// The doorway through the south-east side (u = 18), as the ground sees it:
// `Dir` 1, its first cell (11, 14) at v = 4 and its last (12, 12) at v = 6.
// The rays left the room on the far side (u = 12) at (8, 8) and (9, 6).
//
// Traces run from each end toward its exit along -u, sampling the cells'
// centres; from the second sample on, each sample and the cells one and
// two rows above and below it in its column, unless they are boundary
// cells, get 255. The outline walk from the first cell goes down-left
// along the ring to the bottom corner, up-left to the left corner, then
// up-right, marking 254 from the cell before exit A through the cell after
// exit B. The doorway's cells get 254; beside its first cell the cell
// down-left gets 254 and the one up-left 2, beside its last the cell
// up-right 254 and the one up-left 2.
TEST_F(NextSector, TracesTheWalkAndTheDoorwaysEndsMarkTheRoom) {
  const gamedata::SecDoor door = Open(2, 4, false);
  ASSERT_EQ(door.outside.dir, 1);
  ASSERT_EQ(door.outside.cells.front(), (SecPoint{11, 14}));
  ASSERT_EQ(door.outside.cells.back(), (SecPoint{12, 12}));
  Mark({8, 8}, {9, 6});
  EXPECT_EQ(Text(Cells(255)), Runs({{6, 10, 10},
                                    {7, 9, 10},
                                    {8, 9, 11},
                                    {9, 8, 11},
                                    {10, 8, 11},
                                    {11, 8, 10},
                                    {12, 9, 11},
                                    {13, 9, 9},
                                    {14, 10, 10}}));
  EXPECT_EQ(Text(Cells(254)), Runs({{5, 9, 9},
                                    {6, 9, 9},
                                    {7, 8, 8},
                                    {8, 8, 8},
                                    {9, 7, 7},
                                    {11, 12, 12},
                                    {12, 12, 12},
                                    {13, 11, 11},
                                    {14, 11, 11},
                                    {15, 10, 10}}));
  EXPECT_EQ(Text(Cells(2)), Runs({{11, 11, 11}, {13, 10, 10}}));
  EXPECT_EQ(static_cast<int>(Cells(0).size()), kColumns * kRows - 22 - 10 - 2);
}

// The marks, then each row of the room's corner rectangle (rows 2..18,
// columns 6..14) is scanned from the left: a row's first 255 opens a span
// that starts one, then two more, cells further left unless those cells are
// boundary cells; a 254 mark before it opens the span after it instead, and
// one after it ends the row at once. A row that ran to its end grows by one
// cell and then two more on the right, again unless the cells tested there
// are boundary cells. Only a row with a second 255 mark fills its span with
// 2; every 255 mark on the way becomes 2 and every 254 mark 0.
TEST_F(NextSector, TheRowFillSpansTheMarksAndGrowsLeftAndRight) {
  struct Case {
    const char* what;
    int offset;
    SecPoint exitA, exitB;
    std::vector<Span> filled;
  };
  const Case cases[] = {
      // The doorway and exits above. Row 9 (ring at columns 7 and 13): the
      // span opens after the 254 mark at 7, so at 8; the marks end at 11,
      // column 12 is no boundary, so it grows to 12, and column 14 (tested
      // with the new length) is none either, so to 14 - 1. Row 11: the span
      // opens at 8 - 3 = 5 and the 254 mark at 12 ends it.
      {"doorway at v 4..6", 4, {8, 8}, {9, 6},
       {{6, 10, 10}, {7, 9, 10}, {8, 9, 11}, {9, 8, 13}, {10, 8, 13}, {11, 5, 11}, {12, 8, 11}, {13, 8, 10}, {14, 9, 10}}},
      // The doorway at v 7..9, beside the ring at v = 10, exits (9, 5) and
      // (10, 3): the last marks of rows 4..6 lie right before a ring cell,
      // so those rows do not grow on the right. Row 4 has one mark only.
      {"doorway at v 7..9", 1, {9, 5}, {10, 3},
       {{4, 11, 11}, {5, 10, 11}, {6, 10, 12}, {7, 7, 12}, {8, 7, 13}, {9, 9, 12}, {10, 8, 12}, {11, 8, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(2, c.offset, true);
    Mark(c.exitA, c.exitB);
    EXPECT_EQ(Text(Cells(2)), Runs(c.filled));
    EXPECT_TRUE(Cells(255).empty());
    EXPECT_TRUE(Cells(254).empty());
    EXPECT_EQ(Cells(1).size(), 0u);
  }
}

// Beside each end of a doorway, by `Dir`: the cell beyond the end gets 254
// and the cell in front of it, toward the next sector, gets 2.
TEST_F(NextSector, TheCellsBesideTheDoorwaysEndsFollowItsDir) {
  struct Case {
    int side, offset, dir;
    int beyondFirst, frontFirst, beyondLast, frontLast;  // directions
  };
  const Case cases[] = {
      {1, 2, 0, 7, 1, 3, 1},
      {2, 4, 1, 1, 3, 5, 3},
      {3, 2, 2, 3, 5, 7, 5},
      {0, 4, 3, 5, 7, 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    const gamedata::SecDoor door = Open(c.side, c.offset, false);
    ASSERT_EQ(door.outside.dir, c.dir);
    const SecPoint first = door.outside.cells.front(), last = door.outside.cells.back();
    // The rays left the room straight across from the ends.
    const auto across = [&](SecPoint cell) {
      do gamedata::SecStep(cell, c.frontFirst);
      while (!room.OnRing(cell));
      return cell;
    };
    const bool fromLast = c.dir == 0 || c.dir == 3;
    Mark(across(fromLast ? last : first), across(fromLast ? first : last));
    const auto step = [](SecPoint cell, int direction) {
      gamedata::SecStep(cell, direction);
      return cell;
    };
    EXPECT_EQ(sight_->GetCellState(step(first, c.beyondFirst).x, step(first, c.beyondFirst).y), 254);
    EXPECT_EQ(sight_->GetCellState(step(last, c.beyondLast).x, step(last, c.beyondLast).y), 254);
    EXPECT_EQ(Text(Cells(2)), Text({step(first, c.frontFirst), step(last, c.frontLast)}));
  }
}

}  // namespace
