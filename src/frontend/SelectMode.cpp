/*
 * Adds the mode and the kill limit to ChosenSession, whose map name must already be set, and
 * creates the session from it. Scroll messages keep killLimit_ current, so Ok reads the member and
 * not the bar.
 */
#include "frontend/SelectMode.h"

#include <cstdio>
#include <cstring>

#include "engine/Gb2312.h"
#include "frontend/LobbyNet.h"
#include "net/Records.h"
#include "shell/Screen.h"

TWvSelectMode SelectMode;

TWvSelectMode::TWvSelectMode() : TWvLobbyScreen("\\ini\\ui\\SelectMode", "SelectMode") {}

void TWvSelectMode::Init() {
  InitFrame();
  AddWidget(ModeList, "ModeList.ini");
  AddWidget(ScrollBar, "ScrollBar.ini");
  AddWidget(OkBtn, "OkBtn.ini");
  AddWidget(BackBtn, "BackBtn.ini");
  // A row's position is the mode number Ok stores, so these rows keep the order of GameModeName's
  // cases 0 to 2.
  ModeList.AddString("死亡模式"_gb);
  ModeList.AddString("组队模式"_gb);
  ModeList.AddString("追杀模式"_gb);
}

void TWvSelectMode::OnMessage(WvMsg& message) {
  if (message.code == WvMsgCode::LobbyScrollChanged && message.sender == ScrollBar.Id()) {
    // Position 10 gives a limit of 25.
    killLimit_ = WrapAdd(message.p1, kLimitBase);
    return;
  }
  if (message.code != WvMsgCode::LobbyButtonClicked) return;
  if (message.sender == OkBtn.Id()) Ok();
  else if (message.sender == BackBtn.Id()) ScreenSetState(ScreenId::SelectMap);
}

void TWvSelectMode::Ok() {
  std::int32_t mode = ModeList.Selected();
  if (mode < 0 || mode > 2) mode = 0;
  ChosenSession.mode = mode;
  ChosenSession.killLimit = killLimit_;
  LobbyNetTable().setGameRules(mode, killLimit_);
  // A map that would not load creates no session: the screen stays, as on
  // a failed creation.
  char map[sizeof ChosenSession.mapName + 1] = {};
  // The name may fill its field without a NUL; the extra zeroed byte of map ends it.
  std::memcpy(map, ChosenSession.mapName, sizeof ChosenSession.mapName);
  if (!LobbyNetTable().mapLoads(map)) return;
  if (LobbyNetTable().createSession(ChosenSession)) ScreenSetState(ScreenId::Connect);
}

void TWvSelectMode::DrawTexts() {
  Heading("选 择 游 戏 模 式"_gb);
  char text[64];
  std::snprintf(text, sizeof text, "游戏结束上限为: %d 人"_gb, static_cast<int>(killLimit_));
  Heading(text, 330);
}
