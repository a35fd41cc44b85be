// The panel manager of the in-game interface.
#pragma once

#include "engine/Message.h"
#include "engine/WvTypes.h"

class TPanels {
 public:
  constexpr TPanels() = default;
  int Init();
  void Layout(const WvRect& view);
  void Draw();
  void HandleMessage(WvMsg& message);
  void Refresh();
};

extern TPanels Panels;
