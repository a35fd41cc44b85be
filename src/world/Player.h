// The local player.
#pragma once

class TPlayer {
 public:
  constexpr TPlayer() = default;
  void CenterView();
};

extern TPlayer Player;
