// Writer of map files ("MAP File Ver2.0": head, tile table, 10-byte cells).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

struct MapTileSpec {
  std::string name;  // sprite file in the map's tile folder; "" no tile
  std::uint32_t animated = 0;
  std::uint32_t extra = 0;
};

struct MapCellSpec {
  std::uint8_t groundFrame = 0, groundTile = 0;
  std::uint8_t secondFrame = 0, secondTile = 0;
  std::uint8_t topFrame = 0, topTile = 0;
  std::uint8_t flags = 0, trap = 0, sector = 0, light = 0;
};

struct MapSpec {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t tileWidth = 64;
  std::int32_t tileHeight = 32;
  bool shortTileTable = false;  // 32-byte tile entries instead of 64-byte ones
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  std::array<MapTileSpec, 256> tiles{};
  std::vector<MapCellSpec> cells;  // columns * rows, row by row

  MapCellSpec& At(int column, int row) { return cells[static_cast<std::size_t>(row) * columns + column]; }
  void Resize(int newColumns, int newRows) {
    columns = newColumns;
    rows = newRows;
    cells.assign(static_cast<std::size_t>(newColumns) * newRows, MapCellSpec{});
  }
};

// The file bytes; cellBytesOverride replaces the head's cell byte count
// (tests of damaged heads).
std::string WriteMapFile(const MapSpec& desc, std::int64_t cellBytesOverride = -1);

}  // namespace gamedata
