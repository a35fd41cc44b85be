// Operations over the missiles in flight.
#pragma once

class TFlySet {
 public:
  constexpr TFlySet() = default;
  void Update();
  void Light();
  void DrawCell(int column, int row);

};

extern TFlySet FlySet;
