/*
 * Turns left press, hold and release into posted messages. A press inside sets Pressed, without
 * which the held and release handlers post nothing. ShownDown follows the mouse separately and
 * only picks the frame and the caption's shift.
 */
#include "interface/TvButton.h"

#include <cstring>
#include <limits>

#include "engine/IniFile.h"
#include "media/Font16.h"
#include "media/ImgLib.h"

TvButton::~TvButton() = default;

int TvButton::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvButton", file)) return 0;
  ReadCaption(ini);
  ReadPlace(ini);
  ReadColor(ini);
  Image = LoadImageKey(ini, "Image");
  Sound = LoadSoundKey(ini, "Sound");
  Up = ini.ReadInteger("Init", "Up", 0);
  Down = ini.ReadInteger("Init", "Down", 1);
  Pressed = 0;
  ShownDown = 0;
  Visible = 1;
  return 1;
}

void TvButton::DrawSelf() {
  ImgLib.Draw(Image, Rect.left, Rect.top, ShownDown ? Down : Up);
  if (Caption[0]) DrawCaption();
}

void TvButton::HandleMessage(const WvMsg& msg) {
  switch (msg.code) {
    case WvMsgCode::LButtonUp: OnLButtonUp(msg.p1, msg.p2); break;
    case WvMsgCode::LButtonDown: OnLButtonDown(msg.p1, msg.p2); break;
    case WvMsgCode::LButtonHeld: OnLButtonHeld(msg.p1, msg.p2); break;
    default: break;
  }
}

void TvButton::DrawCaption() {
  // Each byte counts 8 dots. Four bytes are 32 wide, so in a button 100 wide they start (100 - 32)
  // / 2 = 34 dots in.
  const auto textWidth = static_cast<std::int32_t>(8 * std::strlen(Caption));
  std::int32_t x = WrapAdd(Rect.left, TruncDiv(WrapSub(Width, textWidth), 2));
  std::int32_t y = WrapAdd(Rect.top, TruncDiv(WrapSub(Height, 16), 2));
  if (ShownDown) {
    x = WrapAdd(x, 1);
    y = WrapAdd(y, 1);
  }
  Font16.SetColorRGB(Color.r, Color.g, Color.b);
  // A caption is one line: the font's wrap width, shared with other
  // callers, must not break it.
  Font16.SetTextArea(std::numeric_limits<std::int32_t>::max(), 16);
  Font16.TextOut(x, y, Caption);
}

void TvButton::OnLButtonUp(std::int32_t x, std::int32_t y) {
  // A release inside after a press elsewhere is no click.
  if (Pressed && HitTest(x, y)) Post(WvMsgCode::ButtonClicked);
  Pressed = 0;
  ShownDown = 0;
}

void TvButton::OnLButtonDown(std::int32_t x, std::int32_t y) {
  if (!HitTest(x, y)) return;
  LastX = x;
  LastY = y;
  Pressed = 1;
  ShownDown = 1;
  Post(WvMsgCode::ButtonPressed);
  PlaySound(Sound);
}

void TvButton::OnLButtonHeld(std::int32_t x, std::int32_t y) {
  if (!Pressed) return;
  // Leaving the button only shows it up; Pressed stays, so coming back shows it down again and can
  // still click.
  ShownDown = HitTest(x, y);
  // Motion is counted from the previous message, not from the press: x going 50, 53, 58 posts 3,
  // then 5.
  Post(WvMsgCode::ButtonHeld, WrapSub(x, LastX), WrapSub(y, LastY));
  LastX = x;
  LastY = y;
}

void TvButton::Release() {
  Pressed = 0;
  ShownDown = 0;
}
