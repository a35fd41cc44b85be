// The state panel, opened by F1 or the bottom bar: the player's life,
// stamina and inner force (current and maximum), attack, defence and dodge.
#pragma once

#include "interface/GuiWindow.h"
#include "interface/TvImage.h"
#include "interface/TvLabel.h"

class GuiState : public GuiWindow {
 public:
  GuiState() = default;
  ~GuiState() override;

  void Init() override;
  // The six figures from the player's character; without one they keep
  // their values.
  void Refresh();
  void OnMessage(const WvMsg& msg) override;

  TvImage TitleImage;
  TvImage Image;
  TvLabel LabLife;
  TvLabel LabThew;
  TvLabel LabMana;
  TvLabel LabAttack;
  TvLabel LabDefend;
  TvLabel LabEvade;
};

extern GuiState StatePanel;
