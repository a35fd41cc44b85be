#include "frontend/Title.h"

#include <cstring>

#include "engine/DInput.h"
#include "engine/DxDraw.h"
#include "engine/IniFile.h"
#include "engine/Gb2312.h"
#include "engine/Files.h"
#include "engine/Message.h"
#include "engine/MouseCursor.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "net/Records.h"
#include "shell/Screen.h"
#include "world/MapList.h"

TWvTitle Title;

void TWvTitle::Init() {
  SetDataDir("\\ini\\ui\\title");
  Window.Init("Window.ini");
  InitBtn.Init("InitBtn.ini");
  CreditBtn.Init("CreditBtn.ini");
  ExitBtn.Init("ExitBtn.ini");
  Window.AddChild(&InitBtn);
  Window.AddChild(&CreditBtn);
  Window.AddChild(&ExitBtn);
}

void TWvTitle::Enter() {
  ScreenGetRect(rect_);
  Window.Picture.LoadBmp("\\mpc\\ui\\title\\title.bmp");
  // The title stands at fade level 31 until a button starts the fade.
  fade_ = 31;
  SetFade(fade_);
}

void TWvTitle::SetFade(std::int32_t level) {
  Window.Picture.SetAlpha(level);
  InitBtn.SetFade(level);
  CreditBtn.SetFade(level);
  ExitBtn.SetFade(level);
}

void TWvTitle::Run() {
  ScreenGetRect(rect_);
  Window.Layout(rect_.left, rect_.top);
  ScreenPollInput();
  // Until the lobby screens exist, Enter goes straight into a game on the
  // first map of the map list, as a session of one.
  WvMsg msg;
  bool enter = false;
  while (MessageQueue.Get(msg)) {
    if (msg.code == WvMsgCode::KeyDown && msg.p1 == DIKey::Enter && !(msg.p2 & WvModifier::Alt)) enter = true;
    Window.Update(msg);
  }
  if (enter && ChooseFirstMap()) {
    ScreenSetState(ScreenId::Connect);
    return;
  }
  Draw();
}

bool TWvTitle::ChooseFirstMap() {
  TMapList maps;
  if (!maps.Load()) return false;
  const char* name = maps.Entry(0).Name;
  if (!name[0]) return false;
  std::memset(ChosenSession.mapName, 0, sizeof ChosenSession.mapName);
  std::memcpy(ChosenSession.mapName, name, std::strlen(name));
  return true;
}

void TWvTitle::DrawFontSamples() {
  Fontfx.SetColorRGB(255, 214, 110);
  Fontfx.SetTextArea(600, 24);
  Fontfx.TextOut(40, 36, "刀光剑影 网络对战"_gb);
  Font16.SetColorRGB(255, 255, 255);
  Font16.SetTextArea(600, 20);
  Font16.TextOut(40, 68, "Varlo 2 Net 网络版  16点阵字体"_gb);
  Font12.SetColorRGB(255, 255, 0);
  Font12.TextOut(40, 92, "ASC12 6x12: 0123456789 Varlo 2 Net");
  Font16.SetColorRGB(255, 255, 255);
  Font16.TextOut(40, 116, "按回车键进入游戏"_gb);
}

void TWvTitle::Draw() {
  DDClear(0);
  DDSetClipRect(rect_);
  if (DDLockBackBuf()) {
    Window.Paint();
    DrawFontSamples();
    MouseCursor.Draw();
    DDUnlockBackBuf();
  }
  ScreenSetClipperWindow();
  DDFlip();
}
