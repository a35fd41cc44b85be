// Stand-in for the tooltip until it is built: a bare panel that remembers
// which goods or martial-art entry it was asked to describe, opens when
// asked and closes when the mouse leaves the slot (104). It shows nothing
// and covers nothing.
#pragma once

#include <cstdint>

#include "interface/GuiWindow.h"

class GuiToolTip : public GuiWindow {
 public:
  GuiToolTip() = default;
  ~GuiToolTip() override;

  void OnMessage(const WvMsg& msg) override;
  void ShowGoods(std::int32_t entry);
  void ShowMagic(std::int32_t entry);

  // The last entry asked for, and its kind (0 goods, 1 martial art).
  std::int32_t entry = 0;
  std::int32_t kind = 0;
};

extern GuiToolTip ToolTip;
