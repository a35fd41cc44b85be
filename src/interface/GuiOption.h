// The option panel, opened from the in-game menu: music and sound effects
// on and off, their volumes, and whether shadows and players are drawn
// translucent. Every change goes at once into the options record through
// its setters; nothing is written to disk. The switches and bars start from
// their layout files and then show what the user last set.
#pragma once

#include <cstdint>

#include "interface/GuiWindow.h"
#include "interface/TvButton.h"
#include "interface/TvCheckBox.h"
#include "interface/TvImage.h"
#include "interface/TvScrollBar.h"

class GuiOption : public GuiWindow {
 public:
  GuiOption() = default;
  ~GuiOption() override;

  void Init() override;
  void OnMessage(const WvMsg& msg) override;

  // A bar's volume in hundredths of a decibel: (Max - Position) * 30 - 3000,
  // counted in 64 bits and kept within -3000 .. 0, since a layout's Max
  // above 100 would ask for gain and a huge one would overflow.
  static std::int32_t Volume(const TvScrollBar& bar);

  TvCheckBox CBMusic;
  TvCheckBox CBSound;
  TvScrollBar SBMusic;
  TvScrollBar SBSound;
  TvCheckBox CBShadow;
  TvCheckBox CBPlayer;
  TvImage LBShadow;
  TvImage LBPlayer;
  TvButton BTReturn;
};

extern GuiOption OptionPanel;
