// The map: cells, tiles and start positions.
#pragma once

class TMap {
 public:
  constexpr TMap() = default;
  int Init();
};

extern TMap Map;
