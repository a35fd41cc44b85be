// The map: cells, tiles and start positions.
#pragma once

class TMap {
 public:
  constexpr TMap() = default;
  int Init();
  // The current map's tile size; the empty start-up map's until a map loads.
  int TileWidth() const { return 64; }
  int TileHeight() const { return 32; }
};

extern TMap Map;
