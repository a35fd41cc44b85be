#include "frontend/Title.h"

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "engine/Message.h"
#include "engine/MouseCursor.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "shell/Screen.h"

constinit TWvTitle Title;

void TWvTitle::Init() {}

void TWvTitle::Enter() {
  ScreenGetRect(rect_);
  picture_.LoadBmp("\\mpc\\ui\\title\\title.bmp");
  // The title stands at fade level 31 until a button starts the fade.
  fade_ = 31;
  picture_.SetAlpha(fade_);
}

void TWvTitle::Run() {
  ScreenGetRect(rect_);
  ScreenPollInput();
  // Nothing on this screen takes input yet; the queue must not fill up.
  WvMsg msg;
  while (MessageQueue.Get(msg)) {
  }
  Draw();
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
}

void TWvTitle::Draw() {
  DDClear(0);
  DDSetClipRect(rect_);
  if (DDLockBackBuf()) {
    picture_.Draw(rect_.left, rect_.top);
    DrawFontSamples();
    MouseCursor.Draw();
    DDUnlockBackBuf();
  }
  ScreenSetClipperWindow();
  DDFlip();
}
