// The program's own mouse cursor: position and buttons kept by the mouse
// poll, the animated image and the icon of a dragged entry.
#pragma once

#include <cstdint>

#include "shell/FrameTimer.h"

class TMouseCursor {
 public:
  TMouseCursor() = default;
  int Init();
  void SetImage(const char* name);
  void SetPos(std::int32_t x, std::int32_t y) { x_ = x; y_ = y; }
  void GetPos(std::int32_t& x, std::int32_t& y) const { x = x_; y = y_; }
  void Show() { visible_ = 1; }
  void Draw();
  void Animate();
  void Poll();
  void PostMessages(bool moved, std::uint8_t left, std::uint8_t right);

  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  std::uint8_t left_ = 0;
  std::uint8_t right_ = 0;
  std::uint32_t image_ = 0;
  std::uint32_t dragIcon_ = 0;
  std::int32_t frame_ = 0;
  std::int32_t visible_ = 0;
  std::int32_t dragIndex_ = 0;
  std::int32_t dragKind_ = 0;
  TFrameTimer animTimer_;
  TFrameTimer restTimer_;
  std::int32_t resting_ = 0;
};

extern TMouseCursor MouseCursor;
