// The message panel: one line that the game world hands it (goods found, a
// martial art gaining a level, too little stamina and the like). A click
// inside it hides it, and so does the first message that reaches it 2000 ms
// or more after the line was shown. It covers the map under it.
#pragma once

#include <cstdint>

#include "interface/GuiWindow.h"
#include "interface/TvLabel.h"
#include "shell/FrameTimer.h"

class GuiMessage : public GuiWindow {
 public:
  static constexpr std::uint32_t kShowMs = 2000;

  GuiMessage() = default;
  ~GuiMessage() override;

  void Init() override;
  // At most 255 bytes of the text; shown (again) from now on.
  void Show(const char* text);
  using GuiWindow::Show;
  void OnMessage(const WvMsg& msg) override;

  TvLabel Label;
  // Its stamp is the tick of the last Show.
  TFrameTimer ShownAt;
};

extern GuiMessage MessagePanel;
