// Stand-in for the timed message until it is built: a bare panel that
// opens and closes, shows nothing and covers nothing. The panel manager
// holds it; the game world's texts still go to the message stand-in of the
// player's code, which keeps the name MessagePanel until then.
#pragma once

#include "interface/GuiWindow.h"

class GuiMessage : public GuiWindow {
 public:
  GuiMessage() = default;
  ~GuiMessage() override;
};

extern GuiMessage BareMessagePanel;
