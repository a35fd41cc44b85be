// Sector visibility: maps split into sectors joined by portals. Each frame
// the viewer's own sector is visible, and through every portal of it that
// faces the viewer a wedge of the screen and the next sector's cells in it.
//
// Outputs: a state per cell (0 hidden, 1 visible, 2 seen through a portal;
// 254 and 255 are marks of the computation that can stay behind) and a
// byte per screen pixel (0 hidden, 1 inside a region, 2 its edge, 2..12 a
// soft band outside its sides, 155 a marker that can stay behind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Memory.h"
#include "engine/WvTypes.h"
#include "world/Map.h"

// A cell (column, row) or a pixel (x, y) of the sector file.
struct SectorPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const SectorPoint&) const = default;
};

struct SectorPortal {
  static constexpr int kMaxCells = 10;
  std::uint8_t Width = 0;
  std::uint8_t Direction = 0;  // not used
  std::uint8_t Dir = 0;        // 0..3
  std::uint8_t LinkSectorIndex1 = 0;
  std::uint8_t LinkSectorIndex2 = 0;
  SectorPoint Vertex[4];       // cells, not used
  SectorPoint VertexPixel[4];  // world pixels
  SectorPoint Position[kMaxCells];
};

struct SectorRecord {
  std::uint8_t Index = 0;
  std::uint8_t PortalNum = 0;
  std::uint8_t ShowFlag = 0;  // not used
  SectorPoint Position[4];    // corner cells: 0 left, 1 top, 2 right, 3 bottom
  SectorPoint PositionPixel[4];
  std::vector<SectorPortal> portals;
};

// Reads the bytes of a ".sec" file. A file that ends inside a record, or
// with a portal of `Width` 0 or above 10 or a `Dir` above 3, is refused
// whole (0, no records, and *why, when given, says which). Bytes after the
// last record are counted in `trailing`.
int ReadSectorFile(const std::uint8_t* data, std::size_t size, std::vector<SectorRecord>& records,
                   std::size_t& trailing, std::string* why = nullptr);

// Where the viewer stands: its cell and its screen position (the cell's
// box centre plus the figure offset).
struct SightViewer {
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The character the view follows, as the visibility sees it; false when
// there is none.
bool GetSightViewer(SightViewer& viewer);

class ViewAngle {
 public:
  static constexpr std::uint8_t kMarker = 155;
  static constexpr std::uint8_t kBoundary = 254;
  static constexpr std::uint8_t kTrace = 255;

  constexpr explicit ViewAngle(TMap* map = nullptr) : map_(map) {}

  void Reset();
  // Reads "\Net\Maps\<map less extension>\<map up to its first '.'>.sec",
  // pack first. 1 when loaded.
  int LoadSectors(const char* mapFileName);
  // (Re)creates the grid and the mask for the display's size, or a given
  // one; 1 or 0.
  int BuildBuffers();
  int BuildBuffers(int screenWidth, int screenHeight);
  // Once per drawn frame: for the followed character.
  void Update(const WvRect& view);
  // For a given viewer; none keeps the last computation.
  void Update(const WvRect& view, const SightViewer* viewer);

  int GetCellState(int column, int row) const;
  // The mask, or none when the sectors are not ready.
  const std::uint8_t* GetScreenMask() const;
  int GetPixelState(int x, int y) const;

  // Parts of the computation, in screen coordinates. They work on what
  // the last update set: its viewer, its view's clip, its grid and mask
  // (an update whose viewer stands on no sector only clears them).
  void DrawMaskLine(int x1, int y1, int x2, int y2, std::uint8_t value);
  // Casts a ray from the viewer's screen position through `point`, which
  // becomes the ray's end on the screen border; `bandTable` 0 for table A,
  // 1 for table B. Records one exit cell.
  void CastRay(int& px, int& py, int next, int bandTable);
  void TranslatePortal(const SectorPortal& portal, int next, int dir);
  void MarkNextSector(int next, const SectorPortal& portal, int dir);

  // What was loaded, and what the last computation found.
  bool Ready() const { return ready_ != 0; }
  int CurrentSector() const { return current_; }
  int SectorCount() const { return static_cast<int>(sectors_.size()); }
  const SectorRecord* Sector(int number) const;
  int ExitCount() const { return exitCount_; }
  MapCellPos Exit(int i) const { return exits_[i & 1]; }

 private:
  TMap& MapRef() const { return map_ ? *map_ : Map; }
  int SectorByte(int column, int row) const;
  std::uint8_t* GridCell(int column, int row);
  void SetGrid(int column, int row, std::uint8_t value);
  bool MaskInside(int x, int y) const { return x >= 0 && y >= 0 && x < clipRight_ && y < clipBottom_; }
  void SetMask(int x, int y, std::uint8_t value);
  void Compute(const SightViewer& viewer);
  void MarkOwnSector(const SectorRecord& sector);
  void ScanFill(int firstRow, int lastRow, int firstColumn, int lastColumn);
  void Band(int px, int py, int dx, int dy, int tx, int ty);
  void Trace(MapCellPos from, MapCellPos& target, const SectorRecord& next);
  bool IsPortalCell(const SectorRecord& sector, MapCellPos cell) const;
  int WalkLimit() const;
  void LimitReached();

  TMap* map_ = nullptr;
  TMemory grid_;
  TMemory mask_;
  std::int32_t current_ = 0;
  WvRect world_{};
  std::vector<SectorRecord> sectors_;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t screenWidth_ = 0;
  std::int32_t screenHeight_ = 0;
  std::int32_t clipRight_ = 0;
  std::int32_t clipBottom_ = 0;
  std::uint32_t gridSize_ = 0;
  std::uint32_t maskSize_ = 0;
  // The cache: viewer screen position and view origin of the last
  // computation; none after a reset or a rebuild.
  bool cached_ = false;
  std::int32_t cache_[4] = {-1, -1, -1, -1};
  std::int32_t ready_ = 0;
  bool loaded_ = false;
  MapCellPos exits_[2] = {};
  std::int32_t exitCount_ = 0;
  std::int32_t viewerPointX_ = 0;
  std::int32_t viewerPointY_ = 0;
  std::int32_t viewerX_ = 0;  // screen position
  std::int32_t viewerY_ = 0;
  bool limitLogged_ = false;
  // The failures of BuildBuffers are logged once until it succeeds again
  // (the update retries every frame).
  bool gridFailLogged_ = false;
  bool maskFailLogged_ = false;
};

extern ViewAngle Sight;
