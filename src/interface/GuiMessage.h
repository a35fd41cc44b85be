// Stand-in for the timed message until it is built: a bare panel that opens and
// closes, shows nothing and covers nothing.
#pragma once

#include "interface/GuiWindow.h"

class GuiMessage : public GuiWindow {
 public:
  GuiMessage() = default;
  ~GuiMessage() override;
};

extern GuiMessage MessagePanel;
