// The drawing view: a panel over the whole client area of the main form
// that paints nothing itself and hands its paint requests to a callback.
#pragma once

#include "platform/Platform.h"

class TDXView {
 public:
  using PaintCallback = void (*)();

  TDXView() = default;
  void SetPaintCallback(PaintCallback callback) { paint_ = callback; }
  PaintCallback GetPaintCallback() const { return paint_; }
  void Paint();
  plat::WindowId Handle() const { return plat::kViewWindow; }
  // -1: no system cursor over the view.
  void SetCursor(int cursor);
  int Cursor() const { return cursor_; }

  int width = 120;
  int height = 100;

 private:
  PaintCallback paint_ = nullptr;
  int cursor_ = 0;
};
