// The column panel, always shown: the local player's life, stamina and
// inner force as three bars. It is never hit-tested, so clicks on the bars
// reach the map, and its widgets see no messages.
#pragma once

#include "interface/GuiWindow.h"
#include "interface/TvImage.h"
#include "interface/TvMeter.h"

class GuiColumn : public GuiWindow {
 public:
  GuiColumn() = default;
  ~GuiColumn() override;

  void Init() override;
  // Only 1002 (the state changed), shown or not: Update.
  void HandleMessage(const WvMsg& msg) override;
  // The bars from the player's character; without one they keep their
  // values.
  void Update();

  TvImage Column;
  TvMeter ColLife;
  TvMeter ColThew;
  TvMeter ColMana;
};

extern GuiColumn ColumnPanel;
