/*
 * Runs one frame of a lobby screen: input first, then drawing. Step lays out the widget tree,
 * polls the devices and gives each queued message to the derived screen before the tree, so the
 * screen can change or consume it. Draw paints the tree, then the screen's own texts, then the
 * cursor, and flips. Texts drawn are also collected, and traced only when they differ from the
 * previous frame's.
 */
#include "frontend/LobbyScreen.h"

#include <cstring>

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/MouseCursor.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "media/Music.h"
#include "platform/Platform.h"
#include "shell/Screen.h"
#include "world/Game.h"

void TLobbyTraceText::Add(const char* text) {
  if (!text) return;
  // The separator needs room for itself and the terminator: at length 1022 it still fits, and the
  // text after it is then cut to nothing.
  if (length_ > 0 && length_ + 1 < kSize) text_[length_++] = '|';
  const std::size_t n = strnlen(text, kSize - 1 - length_);
  std::memcpy(text_ + length_, text, n);
  length_ += n;
  text_[length_] = '\0';
}

void TWvLobbyScreen::InitFrame() {
  SetDataDir(folder_);
  Window.Init("Window.ini");
  AddWidget(LeftFire, "LeftFire.ini");
  AddWidget(RightFire, "RightFire.ini");
}

void TWvLobbyScreen::AddWidget(NkWindow& widget, const char* file) {
  widget.Init(file);
  Window.AddChild(&widget);
}

void TWvLobbyScreen::Run() {
  Step();
  Draw();
}

void TWvLobbyScreen::Step() {
  Game.GetScreenRect(rect_);
  const NkPoint origin{rect_.left, rect_.top};
  // Comes before the messages, so that clicks are tested against this frame's positions.
  Window.Layout(&origin);
  ScreenPollInput();
  WvMsg message;
  // HoldsMessages is asked again before each Get, so a screen that starts holding inside OnMessage
  // leaves the rest queued.
  while (!HoldsMessages() && MessageQueue.Get(message)) {
    if (message.code == WvMsgCode::LobbyButtonClicked) clicked_ = message.sender;
    OnMessage(message);
    Window.HandleMessage(&message);
  }
  BgMusic.Update();
}

void TWvLobbyScreen::Draw() {
  DDClear(0);
  DDSetClipRect(rect_);
  // Without the lock nothing is drawn, but the clipper is still reset and the buffers flipped.
  if (DDLockBackBuf()) {
    DrawFrame();
    MouseCursor.Draw();
    DDUnlockBackBuf();
  }
  Game.SetClipperWindow();
  DDFlip();
}

void TWvLobbyScreen::DrawFrame() {
  Window.Draw();
  texts_.Clear();
  DrawTexts();
  if (std::strcmp(texts_.Text(), tracedTexts_.Text()) != 0) {
    tracedTexts_ = texts_;
    plat::Trace("%s texts: %s", name_, texts_.Text());
  }
}

void TWvLobbyScreen::Text20(std::int32_t x, std::int32_t y, const char* text, std::int32_t width) {
  Text20(x, y, text, kTextR, kTextG, kTextB, width);
}

void TWvLobbyScreen::Text20(std::int32_t x, std::int32_t y, const char* text, int r, int g, int b,
                            std::int32_t width) {
  Fontfx.SetTextArea(width, 20);
  Fontfx.SetColorRGB(r, g, b);
  Fontfx.TextOut(x, y, text);
  texts_.Add(text);
}

void TWvLobbyScreen::Text16(std::int32_t x, std::int32_t y, const char* text, std::int32_t width, int r, int g,
                            int b) {
  Font16.SetTextArea(width, 20);
  Font16.SetColorRGB(r, g, b);
  Font16.TextOut(x, y, text);
  texts_.Add(text);
}

void TWvLobbyScreen::Heading(const char* text, std::int32_t y) {
  const auto length = static_cast<std::int32_t>(std::strlen(text));
  // Counts 10 dots a byte on a 640-dot screen: 4 bytes start at (640 - 40) / 2 = 300.
  Text20(WrapAdd(rect_.left, (640 - 10 * length) / 2), WrapAdd(rect_.top, y), text);
}

void TWvLobbyScreen::TraceRows(NkListBox& list) {
  rows_.Clear();
  for (int i = 0; i < list.Rows().Count; ++i) rows_.Add(list.Rows()[i]);
  if (std::strcmp(rows_.Text(), tracedRows_.Text()) == 0) return;
  tracedRows_ = rows_;
  plat::Trace("%s rows: %s", name_, rows_.Text());
}
