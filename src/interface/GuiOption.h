// Stand-in for the option panel until it is built: a bare panel that opens and
// closes, shows nothing and covers nothing.
#pragma once

#include "interface/GuiWindow.h"

class GuiOption : public GuiWindow {
 public:
  GuiOption() = default;
  ~GuiOption() override;
};

extern GuiOption OptionPanel;
