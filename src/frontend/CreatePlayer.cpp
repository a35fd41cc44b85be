/*
 * Runs the screen where a new character is made from a type list, a name field and two buttons.
 * OnMessage steers the pinyin input, the portrait and the buttons. Composed text waits in result_
 * until DrawTexts moves it into the name field, so drawing is part of text entry. Ok builds the
 * record, makes it ChosenPlayer and adds it to SelectPlayer.
 */
#include "frontend/CreatePlayer.h"

#include <cstring>

#include "engine/Gb2312.h"
#include "frontend/PlayerName.h"
#include "frontend/SelectPlayer.h"
#include "frontend/SelectSession.h"
#include "net/Chat.h"
#include "net/PinYin.h"
#include "net/Records.h"
#include "shell/Screen.h"

TWvCreatePlayer CreatePlayer;

TWvCreatePlayer::TWvCreatePlayer() : TWvLobbyScreen("\\ini\\ui\\CreatePlayer", "CreatePlayer") {}

void TWvCreatePlayer::Init() {
  InitFrame();
  AddWidget(IntroHeader, "IntroHeader.ini");
  AddWidget(CharactorList, "CharactorList.ini");
  AddWidget(OkBtn, "OkBtn.ini");
  AddWidget(BackBtn, "BackBtn.ini");
  AddWidget(PlayerName, "PlayerName.ini");
  // Ok stores the selected row's index as the player type, so the order of these four rows
  // matters.
  CharactorList.AddString("1. 浪 子"_gb);
  CharactorList.AddString("2. 女 侠"_gb);
  CharactorList.AddString("3. 剑 客"_gb);
  CharactorList.AddString("4. 书 生"_gb);
}

// PinYin is a shared object: being active is not enough, it must also be writing to this screen's
// buffer.
bool TWvCreatePlayer::PinYinOn() const { return PinYin.IsActive() && PinYin.Output() == result_; }

void TWvCreatePlayer::OnMessage(WvMsg& message) {
  if (message.code == WvMsgCode::KeyDown) {
    if (PinYinOn()) PinYin.OnKey(message);
    // Tested again because OnKey gets the message by reference and may have changed its code.
    if (message.code == WvMsgCode::KeyDown) {
      if (message.p2 & WvModifier::Shift) {
        if (PinYinOn()) {
          PinYin.SetActive(false);
        } else {
          PinYin.SetPos(WrapAdd(rect_.left, kPinYinX), WrapAdd(rect_.top, kPinYinY));
          // Pointing the output at result_ is what makes PinYinOn true here, even if PinYin was
          // active for another buffer.
          PinYin.SetOutput(result_, kResultSize);
          PinYin.SetActive(true);
        }
        message.code = WvMsgCode::None;
      } else if (message.p1 == kCapsLock) {
        Chat.ToggleShiftKeys();
      }
    }
    return;
  }
  if (message.code == WvMsgCode::ListSelect && message.sender == CharactorList.Id()) {
    char name[64];
    PortraitName(message.p1, name, sizeof name);
    IntroHeader.SetImage(name);
    return;
  }
  if (message.code != WvMsgCode::LobbyButtonClicked) return;
  if (message.sender == OkBtn.Id()) Ok();
  else if (message.sender == BackBtn.Id()) ScreenSetState(ScreenId::SelectPlayer);
}

void TWvCreatePlayer::Ok() {
  ScreenSetState(ScreenId::SelectSession);
  // With a full list no record is made and ChosenPlayer keeps its value; the screen change has
  // already been asked for.
  if (SelectPlayer.Count() >= TWvSelectPlayer::kMaxPlayers) return;
  PlayerRecord player;
  const char* typed = PlayerName.Text();
  // The field takes only printable ASCII and GB2312 characters: only an
  // empty field gives no name.
  const char* name = IsValidPlayerName(typed) ? typed : "Dondon";
  std::memcpy(player.name, name, strnlen(name, sizeof player.name - 1));
  const std::int32_t row = CharactorList.Selected();
  // Row 2 gives type 2; a row outside 0 to 3, such as -1, gives type 0.
  player.type = row >= 0 && row <= 3 ? row : 0;
  ChosenPlayer = player;
  SelectPlayer.AddPlayer(player);
  // The character plays whether or not it is saved; the session list says
  // when it is not, and the character list until a save works.
  if (!SelectPlayer.SavePlayerInfo()) SelectSession.SetMessage(TWvSelectPlayer::kNewUnsavedLine);
}

void TWvCreatePlayer::DrawTexts() {
  Heading("创 建 角 色"_gb, 110);
  if (PinYinOn()) PinYin.Draw();
  // Cleared once appended, otherwise the same text would be added again at the next draw.
  if (result_[0]) {
    PlayerName.AppendText(result_);
    std::memset(result_, 0, sizeof result_);
  }
}
