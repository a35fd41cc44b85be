#include "engine/MouseCursor.h"

TMouseCursor MouseCursor;

int TMouseCursor::Init() {
  x_ = y_ = 0;
  left_ = right_ = 0;
  image_ = dragIcon_ = 0;
  frame_ = 0;
  visible_ = 1;
  resting_ = 0;
  SetImage("\\mpc\\ui\\common\\mouse.mpc");
  return 1;
}

void TMouseCursor::SetImage(const char*) { image_ = 0; }
void TMouseCursor::Draw() {}
void TMouseCursor::Animate() {}
void TMouseCursor::Poll() {}
void TMouseCursor::PostMessages(std::int32_t, std::int32_t, std::uint8_t, std::uint8_t) {}
