// The in-game menu, opened by Esc or the bottom bar's menu button: on to the
// option panel, back to the game, or out of the network game to the title.
// A save or load is not offered in the network game: its plaque only closes
// the menu.
#pragma once

#include "interface/GuiWindow.h"
#include "interface/TvButton.h"

// What the menu's buttons do outside the panels. The program's own go to
// the dialogue, the script, the network game and the screen states; tests
// install recording ones.
struct SystemSteps {
  // Closes a dialogue that is up; a script waiting on it must not survive
  // into the next game.
  void (*closeTalk)();
  void (*resetScript)();
  void (*leave)();
  void (*setState)(int state);
  // Drops the messages still queued this frame: they belong to the game
  // being left.
  void (*dropQueued)();
};
SystemSteps& SystemStepTable();
const SystemSteps& SystemDefaultSteps();

class GuiSystem : public GuiWindow {
 public:
  GuiSystem() = default;
  ~GuiSystem() override;

  void Init() override;
  void OnMessage(const WvMsg& msg) override;

  TvButton SaveLoad;
  TvButton OptionBtn;
  TvButton Return;
  TvButton Quit;
};

extern GuiSystem SystemPanel;
