// A push button: frame Up of its image, frame Down while pressed with the
// mouse over it, and a caption in the 16-dot font. It posts 201 when
// pressed, 202 with the motion on every held message while pressed, and 203
// when released over itself after a press on it. A press lasts until the
// next left release the button sees; Release ends it for a button that will
// not see that release (its panel closes, its screen is left).
#pragma once

#include <cstdint>

#include "interface/TvWindow.h"

class TvButton : public TvWindow {
 public:
  TvButton() = default;
  ~TvButton() override;

  int Init(const char* file) override;
  void DrawSelf() override;
  void HandleMessage(const WvMsg& msg) override;

  virtual void DrawCaption();
  virtual void OnLButtonUp(std::int32_t x, std::int32_t y);
  virtual void OnLButtonDown(std::int32_t x, std::int32_t y);
  virtual void OnLButtonHeld(std::int32_t x, std::int32_t y);
  // Up again, without a click: the press, if any, is forgotten.
  virtual void Release();

  std::int32_t Pressed = 0;
  std::int32_t ShownDown = 0;
  std::int32_t LastX = 0;
  std::int32_t LastY = 0;
  std::int32_t Up = 0;
  std::int32_t Down = 0;
};
