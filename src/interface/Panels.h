// The panel manager of the in-game interface.
#pragma once

class TPanels {
 public:
  constexpr TPanels() = default;
  int Init();
};

extern TPanels Panels;
