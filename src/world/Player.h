// The local player.
#pragma once

#include "engine/Message.h"
#include "world/GoodsList.h"

class TPlayer {
 public:
  constexpr TPlayer() = default;
  void CenterView();
  void OnInput(WvMsg& message);
  void DrawSpectator();
  void DrawHover();
  void DrawTrans();
  int Load(const char* name);

  TGoodsList Goods;
};

extern TPlayer Player;
