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
  // Hides every panel (a script starting). Stand-in until the panels are built.
  void CloseAll();
};

extern TPanels Panels;
