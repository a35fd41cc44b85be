// Stand-in for the system menu until it is built: a bare panel that opens and
// closes, shows nothing and covers nothing.
#pragma once

#include "interface/GuiWindow.h"

class GuiSystem : public GuiWindow {
 public:
  GuiSystem() = default;
  ~GuiSystem() override;
};

extern GuiSystem SystemPanel;
