// The creation screen (state 6): a class from the four of the class list,
// a name typed into the name field (Caps Lock switches the shifted keys,
// Shift opens and closes the pinyin box for Chinese names); OK saves the
// new character and goes on to the session list, Back returns to the
// character list. It has no entry step.
#pragma once

#include <cstdint>

#include "frontend/LobbyScreen.h"
#include "frontend/NkButton.h"
#include "frontend/NkEdit.h"
#include "frontend/NkListBox.h"
#include "frontend/NkPicture.h"

class TWvCreatePlayer : public TWvLobbyScreen {
 public:
  static constexpr std::int32_t kCapsLock = 58;
  static constexpr std::int32_t kResultSize = 50;
  // The pinyin box, from the screen's top-left corner.
  static constexpr std::int32_t kPinYinX = 75, kPinYinY = 285;

  TWvCreatePlayer();
  // Data directory "\ini\ui\CreatePlayer": the window, the fires, the
  // portrait, the class list with its four rows, the buttons and the name
  // field.
  void Init();

  // True while the pinyin box is on for this screen.
  bool PinYinOn() const;
  char* PinYinResult() { return result_; }

  NkPicture IntroHeader;
  NkListBox CharactorList;
  NkButton OkBtn;
  NkButton BackBtn;
  NkEdit PlayerName;

 protected:
  void OnMessage(WvMsg& message) override;
  void DrawTexts() override;

 private:
  void Ok();

  char result_[kResultSize] = {};
};

// Built at program start (its widgets take ids), so not constinit.
extern TWvCreatePlayer CreatePlayer;
