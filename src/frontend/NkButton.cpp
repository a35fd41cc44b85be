/*
 * Draws a two-frame button with a centred caption and turns raw mouse messages into button
 * messages. Two flags carry the state between messages: one says that a press began here, the
 * other which frame to show. They differ while the mouse is dragged off the button with the key
 * still down.
 */
#include "frontend/NkButton.h"

#include <cstring>

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "media/Font16.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"

NkButton::~NkButton() = default;

int NkButton::Init(std::string_view file) {
  TMyIniFile ini;
  if (!OpenInit(ini, file, "NkButton", "Button")) return 0;
  kind_ = NkKind::Button;
  ReadPlace(ini);
  ReadText(ini, "Caption", caption_, kCaptionSize);
  // "Color" is read and has no effect: every lobby caption is cream.
  ReadInt(ini, "Color");
  captionColour_ = DDRGB16(254, 242, 196);
  image_ = LoadImage(ini, "Image");
  clickSound_ = WavLib.Load("\\sound\\界-取消.wav"_gb);
  pressed_ = 0;
  shownDown_ = 0;
  visible_ = 1;
  return 1;
}

void NkButton::Draw() {
  DrawNext();
  if (!visible_) return;
  ImgLib.Draw(image_, rect_.left, rect_.top, shownDown_ ? 1 : 0);
  if (caption_[0]) {
    const auto length = static_cast<std::int32_t>(std::strlen(caption_));
    // Centres at 8 dots a byte: a 5-byte caption on a width of 100 starts (100 - 40) / 2 = 30 from
    // the left.
    std::int32_t x = WrapAdd(rect_.left, TruncDiv(WrapSub(width_, WrapMul(8, length)), 2));
    std::int32_t y = WrapAdd(rect_.top, TruncDiv(WrapSub(height_, 16), 2));
    if (shownDown_) {
      x = WrapAdd(x, 1);
      y = WrapAdd(y, 1);
    }
    // The font keeps the text area of its last user (a list's rows, the
    // name field); a caption is placed as one line and drawn as one.
    Font16.SetTextArea(8 * kCaptionSize + 16, 16);
    Font16.SetColor(captionColour_);
    Font16.TextOut(x, y, caption_);
  }
  DrawChildren();
}

void NkButton::HandleMessage(WvMsg* message) {
  if (!message) return;
  // Done before the visibility test, so a hidden button does not cut off the widgets chained after
  // it.
  PassToNext(message);
  if (!visible_) return;
  const std::int32_t x = message->p1, y = message->p2;
  switch (message->code) {
    case WvMsgCode::LButtonDown:
      if (HitTest(x, y)) {
        lastX_ = x;
        lastY_ = y;
        pressed_ = 1;
        shownDown_ = 1;
        Post(WvMsgCode::LobbyButtonPressed, 0, 0, 0);
        WavLib.Play(clickSound_, 0, 0, 0);
      }
      break;
    case WvMsgCode::LButtonUp:
      // A click needs both ends inside; any release, inside or not, then ends the press.
      if (pressed_ && HitTest(x, y)) Post(WvMsgCode::LobbyButtonClicked, 0, 0, 0);
      pressed_ = 0;
      shownDown_ = 0;
      break;
    case WvMsgCode::LButtonHeld:
      if (pressed_) {
        // Dragging off raises the button without ending the press, so coming back lowers it again.
        shownDown_ = HitTest(x, y);
        // The movement is taken before the last position is replaced: a press at x 10, then held
        // at 14 and 15, posts 4 and 1.
        Post(WvMsgCode::LobbyButtonHeld, WrapSub(x, lastX_), WrapSub(y, lastY_), 0);
        lastX_ = x;
        lastY_ = y;
      }
      break;
    default:
      break;
  }
  PassToChildren(message);
}
