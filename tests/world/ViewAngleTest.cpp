// Sector visibility on a small map of open ground with two rooms (see
// SectorFixture.h), driven with explicit viewers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/WvDebug.h"
#include "support/TestSupport.h"
#include "world/SectorFixture.h"
#include "world/ViewAngle.h"

namespace {

using gamedata::SecPoint;

constexpr char kLimitLine[] = "ViewAngle: a sector walk stopped at its step limit";

using testsupport::Count;

class SightTest : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    map_ = std::make_unique<TMap>();
    ASSERT_EQ(map_->Init(), 1);
    LoadMap();
    sight_ = std::make_unique<ViewAngle>(map_.get());
    WriteSectors();
    ASSERT_EQ(sight_->LoadSectors("two.map"), 1) << DebugLogText();
  }
  void LoadMap() {
    ASSERT_EQ(map_->LoadFromBytes(gamedata::WriteMapFile(rooms_.map)), 1);
    map_->SetViewRect(WvRect{0, 0, 640, 480});
    map_->SetView(0, 0);
  }
  void WriteSectors() { dir_.Write("\\Net\\Maps\\two\\two.sec", gamedata::WriteSectorFile(rooms_.file)); }
  // Writes the changed fixture and loads it again.
  void Reload() {
    LoadMap();
    WriteSectors();
    sight_->Reset();
    ASSERT_EQ(sight_->LoadSectors("two.map"), 1) << DebugLogText();
  }

  // Centres the view on the cell and stands the viewer there.
  SightViewer Centre(SecPoint cell) {
    const SecPoint c = gamedata::SecCentre(cell);
    map_->SetView(c.x - 320, c.y - 240);
    return At(cell);
  }
  SightViewer At(SecPoint cell) const {
    const SecPoint c = gamedata::SecCentre(cell);
    return SightViewer{cell.x, cell.y, c.x - map_->OriginX(), c.y - map_->OriginY()};
  }
  void Update(const SightViewer& v) { sight_->Update(map_->GetViewRect(), &v); }
  // Readies the parts of the computation for a viewer at screen (x, y), as
  // an update does: the buffers made afresh, so that the update computes;
  // a viewer on the hall's wall (a boundary) sees nothing, so the update
  // only clips to the view and clears the grid and the mask.
  void Begin(const WvRect& view, int x, int y) {
    ASSERT_EQ(sight_->BuildBuffers(640, 480), 1);
    const SightViewer v{rooms_.hall.top.x, rooms_.hall.top.y, x, y};
    sight_->Update(view, &v);
    ASSERT_EQ(MaskCount([](int m) { return m != 0; }), 0);
  }
  // Mask pixels outside a rectangle that are not 0.
  int Beyond(const WvRect& r) const {
    const std::uint8_t* m = sight_->GetScreenMask();
    int n = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) n += m[y * 640 + x] != 0 && !(x >= r.left && x < r.right && y >= r.top && y < r.bottom);
    }
    return n;
  }
  std::vector<std::uint8_t> MaskBytes() const {
    const std::uint8_t* m = sight_->GetScreenMask();
    return std::vector<std::uint8_t>(m, m + 640 * 480);
  }

  // Cells of a sector (by the map's sector byte) in a state.
  int Cells(int sector, int state) const {
    int n = 0;
    for (int r = 0; r < TwoRooms::kRows; ++r) {
      for (int c = 0; c < TwoRooms::kColumns; ++c) {
        if (map_->GetSector(c, r) == sector && sight_->GetCellState(c, r) == state) ++n;
      }
    }
    return n;
  }
  int CellsInState(int state) const {
    int n = 0;
    for (int r = 0; r < TwoRooms::kRows; ++r) {
      for (int c = 0; c < TwoRooms::kColumns; ++c) n += sight_->GetCellState(c, r) == state;
    }
    return n;
  }
  int Room(const gamedata::SecDiamond& room, int state) const {
    int n = 0;
    for (int r = 0; r < TwoRooms::kRows; ++r) {
      for (int c = 0; c < TwoRooms::kColumns; ++c) n += room.Inside({c, r}) && sight_->GetCellState(c, r) == state;
    }
    return n;
  }
  int MaskCount(const std::function<bool(int)>& test) const {
    const std::uint8_t* m = sight_->GetScreenMask();
    int n = 0;
    for (int i = 0; i < 640 * 480; ++i) n += test(m[i]);
    return n;
  }
  int Mask(int x, int y) const { return sight_->GetScreenMask()[y * 640 + x]; }
  std::vector<std::uint8_t> Grid() const {
    std::vector<std::uint8_t> out;
    for (int r = 0; r < TwoRooms::kRows; ++r) {
      for (int c = 0; c < TwoRooms::kColumns; ++c) out.push_back(static_cast<std::uint8_t>(sight_->GetCellState(c, r)));
    }
    return out;
  }
  SightViewer FacingTheFrontDoor() { return Centre(TwoRooms::Before(rooms_.front, 3, false)); }

  TwoRooms rooms_;
  std::unique_ptr<TMap> map_;
  std::unique_ptr<ViewAngle> sight_;
};

// --- the sector file ------------------------------------------------------------

struct Refusal {
  const char* name;
  std::function<std::string(const TwoRooms&)> bytes;
};

class SectorFileRefusals : public SightTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SectorFileRefusals, AreRefusedWholeAndLeaveEverythingVisible) {
  dir_.Write("\\Net\\Maps\\two\\two.sec", GetParam().bytes(rooms_));
  DebugLogClear();
  sight_->Reset();
  EXPECT_EQ(sight_->LoadSectors("two.map"), 0);
  EXPECT_NE(DebugLogText().find("Can't Load the Map Sector !"), std::string::npos);
  EXPECT_FALSE(sight_->Ready());
  EXPECT_EQ(sight_->SectorCount(), 0);
  EXPECT_EQ(sight_->GetScreenMask(), nullptr);
  // A display switch after the failure rebuilds the buffers; visibility
  // stays off.
  EXPECT_EQ(sight_->BuildBuffers(640, 480), 1);
  const SightViewer v = FacingTheFrontDoor();
  Update(v);
  EXPECT_EQ(CellsInState(1), TwoRooms::kColumns * TwoRooms::kRows);
  EXPECT_EQ(sight_->GetPixelState(100, 100), 0);
}

std::string Cut(const TwoRooms& r, std::size_t less) {
  const std::string bytes = r.SecBytes();
  return bytes.substr(0, bytes.size() - less);
}

std::string WithPortal(TwoRooms r, const std::function<void(gamedata::SecPortal&)>& change) {
  change(r.file.sectors[1].portals[1]);
  return gamedata::WriteSectorFile(r.file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectorFileRefusals,
    ::testing::Values(Refusal{"Missing", [](const TwoRooms&) { return std::string(); }},
                      Refusal{"OneByte", [](const TwoRooms&) { return std::string(1, '\0'); }},
                      Refusal{"EndsInASectorHead", [](const TwoRooms& r) { return r.SecBytes().substr(0, 2 + 40); }},
                      Refusal{"EndsInAPortalHead", [](const TwoRooms& r) { return r.SecBytes().substr(0, 2 + 67 + 30); }},
                      Refusal{"EndsInThePortalCells", [](const TwoRooms& r) { return Cut(r, 4); }},
                      Refusal{"WidthZero", [](const TwoRooms& r) { return WithPortal(r, [](auto& p) { p.widthOverride = 0; }); }},
                      Refusal{"WidthEleven",
                              [](const TwoRooms& r) {
                                return WithPortal(r, [](auto& p) {
                                  p.cells.resize(11, p.cells.back());
                                });
                              }},
                      Refusal{"DirFour", [](const TwoRooms& r) { return WithPortal(r, [](auto& p) { p.dir = 4; }); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SightTest, TheMissingFileIsLoggedAsAnyRefusal) {
  DebugLogClear();
  EXPECT_EQ(sight_->LoadSectors("none.map"), 0);
  EXPECT_NE(DebugLogText().find("Can't Load the Map Sector !"), std::string::npos);
  EXPECT_EQ(sight_->GetCellState(3, 3), 1);
}

TEST_F(SightTest, TrailingBytesAreIgnoredAndLogged) {
  dir_.Write("\\Net\\Maps\\two\\two.sec", rooms_.SecBytes() + "extra");
  DebugLogClear();
  ASSERT_EQ(sight_->LoadSectors("two.map"), 1);
  EXPECT_EQ(sight_->SectorCount(), 3);
  EXPECT_NE(DebugLogText().find("5 bytes after the last sector ignored"), std::string::npos) << DebugLogText();
}

TEST_F(SightTest, TheFileIsNamedUpToTheFirstDotInTheMapsFolder) {
  dir_.Write("\\Net\\Maps\\a.b\\a.sec", rooms_.SecBytes());
  EXPECT_EQ(sight_->LoadSectors("a.b.map"), 1) << DebugLogText();
  EXPECT_EQ(sight_->SectorCount(), 3);
  dir_.Write("\\Net\\Maps\\c.d\\c.d.sec", rooms_.SecBytes());
  EXPECT_EQ(sight_->LoadSectors("c.d.map"), 0);
}

TEST_F(SightTest, SectorNumberKUsesTheKthRecordWhateverItsIndex) {
  // The hall's record says 9: the cells of the hall's rectangle that are
  // marked are those with sector byte 9.
  rooms_.file.sectors[1].index = 9;
  const SecPoint nine = TwoRooms::Before(rooms_.front, 3, true);
  rooms_.map.At(nine.x, nine.y).sector = 9;
  Reload();
  const SightViewer v = Centre(TwoRooms::Before(rooms_.front, 2, true));
  Update(v);
  EXPECT_EQ(sight_->CurrentSector(), 2);
  EXPECT_EQ(sight_->GetCellState(nine.x, nine.y), 1);
  EXPECT_EQ(sight_->GetCellState(v.column, v.row), 0);
  // The outline and the portal cells are marked all the same.
  EXPECT_EQ(sight_->GetCellState(rooms_.hall.top.x, rooms_.hall.top.y), 1);
  EXPECT_EQ(sight_->GetCellState(rooms_.front.cells[0].x, rooms_.front.cells[0].y), 1);
}

// --- the update ------------------------------------------------------------------

TEST_F(SightTest, OwnSectorOutlineAndPortalCellsAreVisible) {
  // A cell numbered as the hall outside the hall's rectangle.
  rooms_.map.At(20, 44).sector = 2;
  Reload();
  const SightViewer v = Centre(TwoRooms::Before(rooms_.front, 2, true));
  Update(v);
  EXPECT_EQ(Room(rooms_.hall, 0) + Room(rooms_.hall, 2) + Room(rooms_.hall, 254) + Room(rooms_.hall, 255), 0);
  for (const SecPoint c : rooms_.hall.Ring()) EXPECT_EQ(sight_->GetCellState(c.x, c.y), 1) << c.x << "," << c.y;
  for (const SecPoint c : rooms_.inner.cells) EXPECT_EQ(sight_->GetCellState(c.x, c.y), 1);
  EXPECT_EQ(sight_->GetCellState(20, 44), 0);
}

TEST_F(SightTest, FacingADoorwayShowsTheRoomBehindThroughTheMask) {
  const SightViewer v = FacingTheFrontDoor();
  Update(v);
  EXPECT_EQ(sight_->CurrentSector(), 1);
  EXPECT_GT(Room(rooms_.hall, 2), 5);
  // One portal level deep: the back room stays hidden.
  EXPECT_EQ(Room(rooms_.back, 1) + Room(rooms_.back, 2), 0);
  EXPECT_EQ(Cells(1, 0) + Cells(1, 2), 0);
  for (const SecPoint c : rooms_.front.cells) EXPECT_EQ(sight_->GetCellState(c.x, c.y), 1);

  // The wedge beyond the doorway: up-left of the door's middle lies inside
  // the region, and its edges carry 2.
  const SecPoint door = gamedata::SecCentre(rooms_.front.cells[1]);
  const int dx = door.x - map_->OriginX(), dy = door.y - map_->OriginY();
  EXPECT_EQ(Mask(dx - 40, dy - 40), 1);
  EXPECT_GT(MaskCount([](int m) { return m == 1; }), 5000);
  EXPECT_GT(MaskCount([](int m) { return m == 2; }), 100);
  // Everything is 0, 1, a band value or a marker left behind.
  EXPECT_EQ(MaskCount([](int m) { return m > 12 && m != 155; }), 0);

  // A row across the steep ray through the door's right end: the region,
  // its edge 2, then the band rising 2..12 outward and nothing beyond.
  const int row = dy - 100;
  int x = 639;
  while (x > 0 && Mask(x, row) != 1) --x;
  ASSERT_GT(x, 0);
  ASSERT_EQ(Mask(x + 1, row), 2);
  std::vector<int> band;
  for (int k = 2; k <= 12; ++k) band.push_back(Mask(x + k, row));
  EXPECT_EQ(band, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(Mask(x + 13, row), 0);
}

TEST_F(SightTest, FromInsideTheOpenGroundShowsThroughTheDoorway) {
  const SightViewer v = Centre(TwoRooms::Before(rooms_.front, 2, true));
  DebugLogClear();
  Update(v);
  // The open ground has no outline round the doorway: the walk of its far
  // boundary leaves the map, where it ends; that is no malformed file.
  EXPECT_EQ(Count(DebugLogText(), kLimitLine), 0);
  EXPECT_EQ(sight_->CurrentSector(), 2);
  EXPECT_GT(Cells(1, 2), 10);
  EXPECT_GT(Room(rooms_.back, 2), 3);
  // Down-right of the doorway, beyond it, the mask is open.
  const SecPoint out = gamedata::SecCentre(TwoRooms::Before(rooms_.front, 3, false));
  EXPECT_EQ(Mask(out.x - map_->OriginX(), out.y - map_->OriginY()), 1);
}

TEST_F(SightTest, APortalSeenEdgeOnOpensNothing) {
  // On the line of the hall's south-east side, beyond its bottom corner.
  SecPoint cell = rooms_.hall.Corner(3);
  for (int i = 0; i < 4; ++i) gamedata::SecStep(cell, 1);
  ASSERT_EQ(rooms_.map.At(cell.x, cell.y).sector, 1);
  Update(Centre(cell));
  EXPECT_EQ(Room(rooms_.hall, 2), 0);
  EXPECT_EQ(MaskCount([](int m) { return m != 0; }), 0);
}

TEST_F(SightTest, APortalWhoseFirstCornerIsOffTheViewOpensNothing) {
  // The facing corner 0 lies 40 pixels left of the projected corner 1.
  gamedata::SecPortal& p = rooms_.file.sectors[0].portals[0];
  p.vertexPixel[0].x -= 40;
  Reload();
  const SightViewer v = FacingTheFrontDoor();
  Update(v);
  ASSERT_GT(Room(rooms_.hall, 2), 0);
  // The view moves so that corner 0 is just off it while the rest of the
  // doorway stays on it.
  map_->SetView(p.vertexPixel[1].x - 32, map_->OriginY());
  ASSERT_LT(p.vertexPixel[0].x, map_->OriginX());
  ASSERT_GT(p.vertexPixel[1].x, map_->OriginX());
  Update(At({v.column, v.row}));
  EXPECT_EQ(Room(rooms_.hall, 2), 0);
  EXPECT_EQ(MaskCount([](int m) { return m != 0; }), 0);
}

TEST_F(SightTest, APortalToSectorZeroOrPastTheTableOpensNothing) {
  for (const int next : {0, 9}) {
    rooms_.file.sectors[0].portals[0].link1 = static_cast<std::uint8_t>(next);
    rooms_.file.sectors[0].portals[0].link2 = 1;
    Reload();
    Update(FacingTheFrontDoor());
    EXPECT_EQ(CellsInState(2), 0) << next;
    EXPECT_EQ(MaskCount([](int m) { return m != 0; }), 0) << next;
  }
}

TEST_F(SightTest, AViewerOnNoSectorOrAnEmptyRecordSeesNothing) {
  const SecPoint spot = TwoRooms::Before(rooms_.front, 3, false);
  for (const int sector : {0, 254, 255, 3}) {
    rooms_ = TwoRooms();
    if (sector == 3) rooms_.file.sectors[2].index = 0;
    const SecPoint cell = sector == 3 ? TwoRooms::Before(rooms_.inner, 2, false) : spot;
    if (sector != 3) rooms_.map.At(cell.x, cell.y).sector = static_cast<std::uint8_t>(sector);
    Reload();
    Update(Centre(cell));
    EXPECT_EQ(CellsInState(0), TwoRooms::kColumns * TwoRooms::kRows) << sector;
    EXPECT_EQ(MaskCount([](int m) { return m != 0; }), 0) << sector;
  }
}

// Whether an update computed shows in the mask: an update with a view
// narrower than the map's clips a new computation to it, while a kept one
// still holds the pixels beyond.
constexpr WvRect kNarrow{0, 0, 640, 100};

TEST_F(SightTest, WithoutAViewerTheLastComputationStays) {
  // Before any viewer every cell is visible.
  EXPECT_EQ(CellsInState(1), TwoRooms::kColumns * TwoRooms::kRows);
  sight_->Update(map_->GetViewRect());  // the followed character: none yet
  EXPECT_EQ(CellsInState(1), TwoRooms::kColumns * TwoRooms::kRows);
  const SightViewer v = FacingTheFrontDoor();
  Update(v);
  const std::vector<std::uint8_t> grid = Grid(), mask = MaskBytes();
  ASSERT_GT(Beyond(kNarrow), 1000);
  sight_->Update(kNarrow, nullptr);
  SightViewer outside = v;
  outside.column = -1;
  sight_->Update(kNarrow, &outside);
  EXPECT_EQ(Grid(), grid);
  EXPECT_EQ(MaskBytes(), mask);
}

TEST_F(SightTest, StandingStillRecomputesNothingAndAScrollStepDoes) {
  SightViewer v = FacingTheFrontDoor();
  Update(v);
  const std::vector<std::uint8_t> mask = MaskBytes();
  ASSERT_GT(Beyond(kNarrow), 1000);
  sight_->Update(kNarrow, &v);
  EXPECT_EQ(MaskBytes(), mask);
  // The view scrolls one step right and the viewer's screen position moves
  // back by as much: the viewer point is the same, the picture is not.
  map_->ScrollView(6, 1);
  v.x -= 2;
  sight_->Update(kNarrow, &v);
  EXPECT_EQ(Beyond(kNarrow), 0);
  EXPECT_GT(MaskCount([](int m) { return m == 1; }), 1000);
  // A moving viewer recomputes too.
  v.x += 1;
  Update(v);
  EXPECT_GT(Beyond(kNarrow), 1000);
}

TEST_F(SightTest, ANewLoadOrRebuildAtTheSameViewerComputesAgain) {
  // A rebuild leaves every cell visible until an update computes.
  const SightViewer v = FacingTheFrontDoor();
  Update(v);
  ASSERT_EQ(Room(rooms_.back, 0), Room(rooms_.back, 0) + Room(rooms_.back, 1) + Room(rooms_.back, 2));
  ASSERT_EQ(sight_->BuildBuffers(640, 480), 1);
  ASSERT_GT(Room(rooms_.back, 1), 0);
  Update(v);
  EXPECT_EQ(Room(rooms_.back, 1), 0);
  sight_->Reset();
  ASSERT_EQ(sight_->LoadSectors("two.map"), 1);
  ASSERT_GT(Room(rooms_.back, 1), 0);
  Update(v);
  EXPECT_EQ(Room(rooms_.back, 1), 0);
}

TEST_F(SightTest, ACornerOnTheViewerIsSkippedAndOtherPortalsStillOpen) {
  // The front door's outer record has its left corner where the viewer
  // stands: its ray would have no direction.
  SecPoint cell = TwoRooms::Before(rooms_.front, 3, false);
  const SecPoint at = gamedata::SecCentre(cell);
  gamedata::SecPortal& p = rooms_.file.sectors[0].portals[0];
  p.vertexPixel[1] = at;
  p.vertexPixel[2] = at;
  Reload();
  Update(Centre(cell));
  EXPECT_EQ(Room(rooms_.hall, 2), 0);
  // The parts called directly: a ray through the viewer's own position
  // draws nothing and records nothing.
  Begin(map_->GetViewRect(), 100, 100);
  int x = 100, y = 100;
  sight_->CastRay(x, y, 2, 0);
  EXPECT_EQ(sight_->ExitCount(), 0);
  EXPECT_EQ(MaskCount([](int m) { return m != 0; }), 0);
}

TEST_F(SightTest, UnreachableCornersStopAtTheLimitLoggedOncePerMap) {
  // The hall's top corner off its outline: the corner walk never meets it.
  rooms_.file.sectors[1].corner[1].x += 3;
  Reload();
  DebugLogClear();
  SightViewer v = Centre(TwoRooms::Before(rooms_.front, 2, true));
  Update(v);
  v.x += 1;
  Update(v);
  EXPECT_EQ(Count(DebugLogText(), kLimitLine), 1);
  EXPECT_EQ(Room(rooms_.hall, 1), Room(rooms_.hall, 0) + Room(rooms_.hall, 1) + Room(rooms_.hall, 2));
  // The next map logs again.
  Reload();
  Update(v);
  EXPECT_EQ(Count(DebugLogText(), kLimitLine), 2);
}

TEST_F(SightTest, BuffersThatCannotBeMadeAreLoggedOnceWhileTheyKeepFailing) {
  constexpr char kMaskLine[] = "ViewAngle::BuildBuffers() Can't Alloc the Screen Mask";
  // A screen without a size: no mask can be made, and every update tries
  // again.
  const int mode = DDGetMode(), width = DDGetWidth(), height = DDGetHeight();
  DDSetDisplayConfig(mode, 0, 0);
  DebugLogClear();
  EXPECT_EQ(sight_->BuildBuffers(), 0);
  SightViewer v = FacingTheFrontDoor();
  for (int i = 0; i < 5; ++i) {
    v.x += 1;
    Update(v);
  }
  EXPECT_EQ(sight_->GetScreenMask(), nullptr);
  const int once = Count(DebugLogText(), kMaskLine);
  // Once made, a later failure is told again.
  DDSetDisplayConfig(mode, width, height);
  Update(v);
  EXPECT_NE(sight_->GetScreenMask(), nullptr);
  EXPECT_EQ(sight_->BuildBuffers(0, 0), 0);
  const int again = Count(DebugLogText(), kMaskLine);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(again, 2);
}

TEST_F(SightTest, FarOutsideCoordinatesStayInBounds) {
  // Corners, portal cells and vertices at the ends of the 32-bit range.
  for (auto& s : rooms_.file.sectors) {
    s.corner[0] = {INT32_MIN, INT32_MIN};
    s.corner[2] = {INT32_MAX, INT32_MAX};
    for (auto& p : s.portals) {
      p.cells.front() = {INT32_MAX, INT32_MIN};
      p.vertexPixel[1] = {INT32_MAX, INT32_MIN};
      p.vertexPixel[2] = {INT32_MIN, INT32_MAX};
    }
  }
  Reload();
  Update(FacingTheFrontDoor());
  Update(Centre(TwoRooms::Before(rooms_.front, 2, true)));
  EXPECT_TRUE(sight_->Ready());
}

// --- the parts ------------------------------------------------------------------

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  std::vector<std::pair<int, int>> pixels;
};

class MaskLine : public SightTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MaskLine, MarksOnePixelPerRow) {
  const LineCase& c = GetParam();
  Begin(WvRect{0, 0, 100, 50}, 0, 0);
  sight_->DrawMaskLine(c.x1, c.y1, c.x2, c.y2, 155);
  std::vector<std::pair<int, int>> marked;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (Mask(x, y) == 155) marked.emplace_back(x, y);
    }
  }
  EXPECT_EQ(marked, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskLine,
    ::testing::Values(LineCase{"Vertical", 5, 2, 5, 5, {{5, 2}, {5, 3}, {5, 4}, {5, 5}}},
                      LineCase{"Upward", 5, 5, 5, 3, {{5, 3}, {5, 4}, {5, 5}}},
                      LineCase{"HorizontalMarksItsStart", 3, 4, 9, 4, {{3, 4}}},
                      // Shallow: x moves by dx / |dy| = 3 per row.
                      LineCase{"Shallow", 1, 1, 8, 3, {{1, 1}, {4, 2}, {7, 3}}},
                      // Steep: x moves one each time the counter reaches |dy| / |dx| = 2.
                      LineCase{"Steep", 10, 0, 8, 5, {{10, 0}, {10, 1}, {9, 2}, {9, 3}, {8, 4}, {8, 5}}},
                      LineCase{"StopsAtTheClipEdge", 98, 45, 98, 60, {{98, 45}, {98, 46}, {98, 47}, {98, 48}, {98, 49}}},
                      LineCase{"StartOutsideDrawsNothing", 120, 5, 90, 8, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SightTest, ARayRunsToTheBorderRecordsOneExitAndBandsItsSide) {
  // From (300, 200) through (300, 150): straight up, one pixel per row.
  Begin(map_->GetViewRect(), 300, 200);
  int x = 300, y = 150;
  sight_->CastRay(x, y, 1, 0);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 0);
  for (int row = 0; row <= 150; ++row) EXPECT_EQ(Mask(300, row), 155) << row;
  EXPECT_EQ(Mask(300, 151), 0);
  EXPECT_EQ(sight_->ExitCount(), 1);
  // Straight up is quadrant 1 (d.x = 0): table A puts the band at -x.
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(Mask(300 - k, 100), k + 1) << k;
  EXPECT_EQ(Mask(288, 100), 0);
  EXPECT_EQ(Mask(301, 100), 0);
  // The exit: the first cell of the ray that is not open ground.
  const MapCellPos exit = sight_->Exit(0);
  EXPECT_TRUE(!map_->InMap(exit.column, exit.row) || map_->GetSector(exit.column, exit.row) != 1);

  // A shallow ray to the right: x moves d.x / |d.y| = 4 per row. Its band
  // lines lie along y, here below it (table B, quadrant 3: (-1, +1)), with
  // an x pixel after every |x step| - 1 = 3 of them.
  Begin(map_->GetViewRect(), 100, 100);
  x = 140, y = 110;
  sight_->CastRay(x, y, 1, 1);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 235);
  EXPECT_EQ(Mask(140, 110), 155);
  EXPECT_EQ(Mask(144, 111), 155);
  EXPECT_EQ(Mask(636, 234), 155);
  EXPECT_EQ(Mask(140, 109), 0);
  EXPECT_EQ(Mask(140, 111), 2);
  EXPECT_EQ(Mask(140, 112), 3);
  EXPECT_EQ(Mask(139, 113), 4);
  EXPECT_EQ(Mask(137, 121), 12);
  // A line covers the pixels of its row between its steps.
  EXPECT_EQ(Mask(142, 112), 2);
}

TEST_F(SightTest, PixelStateReadsTheMaskOutsideTheViewersSector) {
  EXPECT_EQ(ViewAngle().GetPixelState(10, 10), 0);  // not ready
  const SightViewer v = FacingTheFrontDoor();
  Update(v);
  const SecPoint door = gamedata::SecCentre(rooms_.front.cells[1]);
  const int dx = door.x - map_->OriginX(), dy = door.y - map_->OriginY();
  // Inside the hall through the doorway.
  EXPECT_EQ(sight_->GetPixelState(dx - 40, dy - 40), Mask(dx - 40, dy - 40));
  EXPECT_EQ(sight_->GetPixelState(dx - 40, dy - 40), 1);
  // The viewer's own sector is never masked.
  EXPECT_EQ(sight_->GetPixelState(v.x, v.y), 0);
  // Off the screen, even where the row index would land on the next row.
  EXPECT_EQ(sight_->GetPixelState(640, dy - 41), 0);
  EXPECT_EQ(sight_->GetPixelState(-1, dy - 39), 0);
  EXPECT_EQ(sight_->GetPixelState(0, 480), 0);
}

}  // namespace
