// The frame that every lobby screen shares: its window with the two fires
// and the screen's own widgets as children, a frame step that lays the tree
// out, polls the devices and offers every queued message first to the
// screen and then to the tree, and a draw of the tree, the screen's texts
// and the mouse cursor.
//
// Each screen traces what it shows for the headless build's tests: its
// list rows when they change ("<screen> rows: a|b") and its texts when they
// change ("<screen> texts: a|b"). The game program drops those lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "frontend/NkImage.h"
#include "frontend/NkListBox.h"
#include "frontend/NkWindow.h"

// A text into a fixed field: at most size - 1 bytes, the rest zeros.
inline void CopyText(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text && size > 0) std::memcpy(field, text, strnlen(text, size - 1));
}

// Texts joined by "|" into a fixed buffer, cut at its end.
class TLobbyTraceText {
 public:
  static constexpr std::size_t kSize = 1024;
  void Clear() {
    length_ = 0;
    text_[0] = '\0';
  }
  void Add(const char* text);
  const char* Text() const { return text_; }

 private:
  char text_[kSize] = {};
  std::size_t length_ = 0;
};

class TWvLobbyScreen {
 public:
  // The yellow of the headings and the status lines.
  static constexpr int kTextR = 255, kTextG = 255, kTextB = 0;

  TWvLobbyScreen(const char* folder, const char* name) : folder_(folder), name_(name) {}
  virtual ~TWvLobbyScreen() = default;
  TWvLobbyScreen(const TWvLobbyScreen&) = delete;
  TWvLobbyScreen& operator=(const TWvLobbyScreen&) = delete;

  // One frame of the screen's state: the input steps, then Draw.
  virtual void Run();
  // The input steps of a frame alone: lay out, poll, hand out the queue,
  // service the music.
  void Step();
  // Also the paint step of the screen's state.
  virtual void Draw();

  NkWindow Window;
  NkImage LeftFire;
  NkImage RightFire;

  const WvRect& Rect() const { return rect_; }
  std::int32_t Clicked() const { return clicked_; }
  const char* TracedTexts() const { return tracedTexts_.Text(); }

 protected:
  // The shared part of Init: the screen's layout folder becomes the data
  // directory and the window and the fires are read from their files.
  void InitFrame();
  // Reads a widget of the screen from its file and adds it to the window.
  void AddWidget(NkWindow& widget, const char* file);

  // A message of the frame, before the tree sees it; a screen may consume
  // it (code 0). Button clicks (205) are noted in clicked_ before this.
  virtual void OnMessage(WvMsg& message) { (void)message; }
  // True while the screen takes no messages out of the queue (they wait).
  virtual bool HoldsMessages() const { return false; }
  // The screen's own texts, drawn over the tree (back buffer locked).
  virtual void DrawTexts() {}

  // Texts in the 20-dot font in the text colour (or the colour given) with
  // a text area of width x 20, and the heading centred at y from the top.
  void Text20(std::int32_t x, std::int32_t y, const char* text, std::int32_t width = 640);
  void Text20(std::int32_t x, std::int32_t y, const char* text, int r, int g, int b, std::int32_t width);
  void Text16(std::int32_t x, std::int32_t y, const char* text, std::int32_t width, int r, int g, int b);
  void Heading(const char* text, std::int32_t y = 125);
  // Traces the list's rows when they differ from what was traced last.
  void TraceRows(NkListBox& list);

  WvRect rect_;
  std::int32_t clicked_ = 0;

 private:
  void DrawFrame();

  const char* folder_;
  const char* name_;
  TLobbyTraceText texts_;
  TLobbyTraceText tracedTexts_;
  TLobbyTraceText rows_;
  TLobbyTraceText tracedRows_;
};
