// The minimap.
#pragma once

class TLMap {
 public:
  constexpr TLMap() = default;
  void Build();
  int Draw();
};

extern TLMap LMap;
