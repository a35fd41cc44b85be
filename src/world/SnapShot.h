// Screenshots of the view and of the whole map.
#pragma once

class TSnapShot {
 public:
  constexpr TSnapShot() = default;
  void Snap();
  void SnapMap();
};

extern TSnapShot SnapShot;
