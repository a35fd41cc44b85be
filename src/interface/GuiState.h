// The state panel, opened by F1 or the bottom bar: the player's life,
// stamina and inner force (current and maximum), attack, defence and dodge,
// beside the portrait of the player's class.
#pragma once

#include <cstdint>

#include "interface/GuiWindow.h"
#include "interface/TvImage.h"
#include "interface/TvLabel.h"

class GuiState : public GuiWindow {
 public:
  GuiState() = default;
  ~GuiState() override;

  void Init() override;
  // The six figures from the player's character, and the portrait of the
  // chosen class; without a character they keep their values.
  void Refresh();
  void OnMessage(const WvMsg& msg) override;
  // "\mpc\ui\state\Portrait<class>.mpc" in place of the layout's picture;
  // without that file the picture shown stays.
  void ShowPortrait(std::int32_t type);

  TvImage TitleImage;
  TvImage Image;
  TvLabel LabLife;
  TvLabel LabThew;
  TvLabel LabMana;
  TvLabel LabAttack;
  TvLabel LabDefend;
  TvLabel LabEvade;

 private:
  std::int32_t portraitType_ = -1;  // the class whose portrait shows; -1 the layout's
};

extern GuiState StatePanel;
