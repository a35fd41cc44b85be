// The mode choice (state 9): the game mode from the mode list and the kill
// limit from the scroll bar (its position + 15; 15 until the bar is first
// moved, and kept from game to game). OK creates the session and starts the
// game (state 0); a failed creation leaves the screen as it is. Back
// returns to the map choice.
#pragma once

#include <cstdint>

#include "frontend/LobbyScreen.h"
#include "frontend/NkButton.h"
#include "frontend/NkListBox.h"
#include "frontend/NkScrollBar.h"

class TWvSelectMode : public TWvLobbyScreen {
 public:
  static constexpr std::int32_t kLimitBase = 15;

  TWvSelectMode();
  // Data directory "\ini\ui\SelectMode": the window, the fires, the mode
  // list with its three rows, the bar and the buttons.
  void Init();

  std::int32_t KillLimit() const { return killLimit_; }

  NkListBox ModeList;
  NkScrollBar ScrollBar;
  NkButton OkBtn;
  NkButton BackBtn;

 protected:
  void OnMessage(WvMsg& message) override;
  void DrawTexts() override;

 private:
  void Ok();

  std::int32_t killLimit_ = kLimitBase;
};

// Built at program start (its widgets take ids), so not constinit.
extern TWvSelectMode SelectMode;
