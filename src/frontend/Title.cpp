/*
 * Runs the title as a small two-phase machine: Run hands queued messages to the window until a
 * button press sets fading_, and from then on each frame calls FadeStep instead. pressed_ carries
 * the button's id from the press to Act, which picks the action once fade_ has reached 0. Enter
 * puts the fade back to its start and must run each time the title becomes current.
 */
#include "frontend/Title.h"

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/Message.h"
#include "engine/MouseCursor.h"
#include "media/Music.h"
#include "platform/Platform.h"
#include "shell/Screen.h"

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
  BgMusic.Stop();
  Window.Picture.LoadBmp("\\mpc\\ui\\title\\title.bmp");
  fade_ = kFadeTop;
  SetFade(fade_);
  fading_ = 0;
  // The button pressed when the title was left never saw its release (no
  // message is read while the title fades): every button shows up again.
  for (TvTrackBtn* button : {&InitBtn, &CreditBtn, &ExitBtn}) button->Release();
}

void TWvTitle::SetFade(std::int32_t level) {
  Window.Picture.SetAlpha(level);
  InitBtn.SetFade(level);
  CreditBtn.SetFade(level);
  ExitBtn.SetFade(level);
}

void TWvTitle::Run() {
  ScreenGetRect(rect_);
  // Laid out anew each frame from the current screen rectangle, which Draw also uses for clipping.
  Window.Layout(rect_.left, rect_.top);
  ScreenPollInput();
  if (fading_) {
    FadeStep();
  } else {
    WvMsg msg;
    // The loop goes on after a press, so the rest of the queue is still handled in this frame, and
    // a second press in it replaces pressed_.
    while (MessageQueue.Get(msg)) {
      if (msg.code == WvMsgCode::ButtonPressed) {
        pressed_ = msg.sender;
        fading_ = 1;
      }
      Window.Update(msg);
    }
  }
  Draw();
}

void TWvTitle::FadeStep() {
  if (fade_ > 0) {
    --fade_;
    SetFade(fade_);
    return;
  }
  // fading_ stays set here; only Enter clears it.
  Act();
}

void TWvTitle::Act() {
  if (pressed_ == InitBtn.Id) {
    ScreenSetState(ScreenId::SelectConnect);
    BgMusic.Play("ZbNet01.wav");
  } else if (pressed_ == CreditBtn.Id) {
    // The video enters state 12; without it the title starts afresh.
    if (!ScreenStepTable().playVideo("\\video\\team.avi")) ScreenSetState(ScreenId::Title);
  } else if (pressed_ == ExitBtn.Id) {
    plat::PostQuit();
  }
}

void TWvTitle::Draw() {
  DDClear(0);
  DDSetClipRect(rect_);
  // Painting needs the locked back buffer. If the lock fails, the frame is still flipped, with
  // nothing painted on it.
  if (DDLockBackBuf()) {
    Window.Paint();
    MouseCursor.Draw();
    DDUnlockBackBuf();
  }
  ScreenSetClipperWindow();
  DDFlip();
}
