#include "frontend/Title.h"

#include "engine/DxDraw.h"
#include "engine/Message.h"
#include "engine/MouseCursor.h"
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

void TWvTitle::Draw() {
  DDClear(0);
  DDSetClipRect(rect_);
  if (DDLockBackBuf()) {
    picture_.Draw(rect_.left, rect_.top);
    MouseCursor.Draw();
    DDUnlockBackBuf();
  }
  ScreenSetClipperWindow();
  DDFlip();
}
