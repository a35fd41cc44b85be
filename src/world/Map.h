// The map: the grid of 10-byte cells of the current map with its tile
// table, trap names, object and character grids, view, lights and start
// positions, and the geometry of the staggered isometric grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/WvTypes.h"

#pragma pack(push, 1)
struct TMapCell {
  std::uint8_t groundFrame;
  std::uint8_t groundTile;
  std::uint8_t secondFrame;
  std::uint8_t secondTile;
  std::uint8_t topFrame;
  std::uint8_t topTile;
  std::uint8_t flags;
  std::uint8_t trap;
  std::uint8_t sector;
  std::uint8_t light;
};
#pragma pack(pop)
static_assert(sizeof(TMapCell) == 10);

struct TMapTile {
  char name[32];
  std::int32_t handle;
  std::int32_t animated;
  std::int32_t extra;
  std::int32_t advance;
  std::int32_t frames;
  std::uint32_t lastTick;
  std::uint32_t interval;
  std::int32_t unused;
};
static_assert(sizeof(TMapTile) == 64);

namespace MapFlag {
inline constexpr std::uint8_t Object = 0x01;
inline constexpr std::uint8_t Npc = 0x02;
inline constexpr std::uint8_t Fly = 0x04;
inline constexpr std::uint8_t Mark = 0x08;
inline constexpr std::uint8_t Obstacle = 0x40;
inline constexpr std::uint8_t Wall = 0x80;
inline constexpr std::uint8_t Barrier = 0xC0;
}  // namespace MapFlag

struct MapCellPos {
  std::int32_t column = 0;
  std::int32_t row = 0;
  bool operator==(const MapCellPos&) const = default;
};

class TMap {
 public:
  static constexpr int kMaxCells = 80000;
  static constexpr std::uint32_t kMaxCellBytes = kMaxCells * sizeof(TMapCell);
  static constexpr int kTiles = 256;
  static constexpr int kTraps = 20;
  static constexpr int kRebornPositions = 16;
  static constexpr int kShakeSteps = 30;

  constexpr TMap() = default;

  // --- construction and loading ---
  int Init();
  // 0, with a line naming the file and what was wrong in the debug log
  // (once a run for a file and reason), when the file cannot be read or its
  // head, tile table and cells do not agree with it.
  int Load(const char* mapFileName);
  // Reads the head, tile table and cells from file bytes (tests, Load); on
  // 0, *why (when given) says what was wrong.
  int LoadFromBytes(const std::string& bytes, std::string* why = nullptr);
  // The checks of Load on a map file without loading it: 1 when Load would
  // take it, else 0 with its line ("TMap::Check(NAME) Fail: WHY").
  static int Check(const char* mapFileName);
  void LoadTraps(const char* path);
  void SaveTraps(const char* path);
  void GetTrapName(int number, char out[32]) const;
  void SetTrapName(int number, const char* text);
  void GetMapName(std::string& out) const { out = mapName_; }
  void LoadRebornPositions();

  // --- cells ---
  bool InMap(int column, int row) const;
  TMapCell* GetCell(int column, int row);
  const TMapCell* GetCell(int column, int row) const;
  TMapCell* GetCells() { return cells_.data(); }
  std::int8_t GetFlags(int column, int row) const;
  void SetFlags(int column, int row, std::uint8_t value);
  std::uint8_t GetBarrier(int column, int row) const;
  void SetBarrier(int column, int row, std::uint8_t mark);
  void PlaceObject(int column, int row, int slot);
  void RemoveObject(int column, int row);
  int GetObject(int column, int row) const;
  void PlaceStandingNpc(int column, int row, int slot);
  int PlaceNpc(int column, int row, int slot);
  void RemoveNpc(int column, int row);
  void LeaveCell(int column, int row);
  int GetNpc(int column, int row) const;
  void MarkFly(int column, int row);
  void UnmarkFly(int column, int row);
  int GetTrap(int column, int row) const;
  int GetSector(int column, int row) const;
  int GetLight(int column, int row) const;
  void SetLight(int column, int row, int level);
  void RaiseLight(int column, int row, int level);
  void LowerLight(int column, int row, int level);

  // --- start positions ---
  int GetRebornPos(std::int32_t& column, std::int32_t& row) const;
  void GetRedPos(std::int32_t& column, std::int32_t& row) const;
  void GetWhitePos(std::int32_t& column, std::int32_t& row) const;

  // --- geometry ---
  void CellToWorld(int column, int row, int& x, int& y) const;
  void WorldToCell(int x, int y, int& column, int& row) const;
  void WorldToScreen(int x, int y, int& sx, int& sy) const;
  void ScreenToWorld(int sx, int sy, int& x, int& y) const;
  void ScreenToCell(int sx, int sy, int& column, int& row) const;
  void CellToScreen(int column, int row, int& sx, int& sy) const;
  bool InView(int sx, int sy) const;
  void SetViewRect(const WvRect& rect);
  WvRect GetViewRect() const { return viewRect_; }
  void Neighbour(int& column, int& row, int direction) const;
  void StepDir(int& column, int& row, int direction, int n) const;
  int GetDir(int c1, int r1, int c2, int r2) const;
  int GetDistance(int c1, int r1, int c2, int r2) const;
  // The distance, as GetDistance counts it, from a cell to the straight way
  // from cell 1 to cell 2 (its nearest point).
  int GetDistanceToWay(int column, int row, int c1, int r1, int c2, int r2) const;
  std::int32_t GetVolume(int column, int row) const;
  std::int32_t GetPan(int column, int row) const;
  int CanWalk(int column, int row, int direction) const;
  int CanJump(int column, int row, int direction) const;
  int WallBetween(int c1, int r1, int c2, int r2) const;
  void SetView(int x, int y);
  // Puts the view origin back exactly where a caller found it.
  void RestoreOrigin(int x, int y) {
    originX_ = x;
    originY_ = y;
  }
  void ScrollView(int direction, int amount);
  int ShouldScroll(int column, int row, int direction) const;
  void GetVisibleRange(int& firstColumn, int& firstRow, int& lastColumn, int& lastRow) const;

  // --- drawing, lights, tile animation, shake ---
  void Draw();
  void ResetLights(int level);
  void Darken(int fade);
  void AddLight(int column, int row, int level);
  void TickTiles();
  void Update();
  void Shake(int value);

  // --- state read by other modules ---
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int TileWidth() const { return tileWidth_; }
  int TileHeight() const { return tileHeight_; }
  int OriginX() const { return originX_; }
  int OriginY() const { return originY_; }
  int ViewWidth() const { return viewWidth_; }
  int ViewHeight() const { return viewHeight_; }
  int AmbientLight() const { return ambient_; }
  int Shaking() const { return shaking_; }
  const TMapTile& Tile(int n) const { return tiles_[n & 0xFF]; }
  TMapTile& Tile(int n) { return tiles_[n & 0xFF]; }
  const MapCellPos& RebornPos(int index) const { return reborn_[index & 15]; }

  std::int32_t drawLayers = 7;
  std::int32_t minimapShown = 0;
  std::int32_t minimapAllowed = 0;

 private:
  void MaxView(int& maxX, int& maxY) const;
  // Sets the tile size; the global map hands it to the sprite anchoring.
  void SetTileSize(std::int32_t width, std::int32_t height);
  void ReleaseTiles();
  void LoadTiles();
  void Ray(int column, int row, int direction, int level);
  void Arm(int column, int row, int direction, int level, int length);

  std::uint8_t head_[128] = {};
  TMapTile tiles_[kTiles] = {};
  char trapNames_[kTraps + 1][32] = {};
  std::vector<TMapCell> cells_;
  std::vector<std::uint8_t> objectGrid_;
  std::vector<std::uint8_t> npcGrid_;
  WvRect viewRect_{};
  std::int32_t viewWidth_ = 640;
  std::int32_t viewHeight_ = 480;
  std::int32_t savedOriginX_ = 0;
  std::int32_t savedOriginY_ = 0;
  std::int32_t shaking_ = 0;
  std::string mapName_;
  std::uint32_t cellBytes_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t tileWidth_ = 64;
  std::int32_t tileHeight_ = 32;
  std::int32_t tileFormat_ = 0;
  std::int32_t originX_ = 0;
  std::int32_t originY_ = 0;
  std::int32_t ambient_ = 31;
  MapCellPos reborn_[kRebornPositions] = {};
  std::int32_t rebornCount_ = 0;
  std::int32_t red_[2] = {1, 1};
  std::int32_t white_[2] = {1, 1};
};

// The step index of the screen shake, shared by every shake.
extern int MapShakeStep;

extern TMap Map;
