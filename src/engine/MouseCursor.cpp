#include "engine/MouseCursor.h"

#include <algorithm>

#include "engine/DInput.h"
#include "engine/DxDraw.h"
#include "engine/Keyboard.h"
#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "media/ImgLib.h"
#include "platform/Input.h"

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

void TMouseCursor::SetImage(const char* name) {
  if (image_) ImgLib.Free(static_cast<int>(image_));
  image_ = static_cast<std::uint32_t>(ImgLib.Load(name));
}

void TMouseCursor::Draw() {
  if (!visible_) return;
  ImgLib.Draw(static_cast<int>(image_), x_, y_, frame_);
  if (dragIcon_) ImgLib.Draw(static_cast<int>(dragIcon_), WrapSub(x_, 15), WrapSub(y_, 19), 0);
  Animate();
}

void TMouseCursor::Animate() {
  const int h = static_cast<int>(image_);
  if (!IntervalPassed(animTimer_.stamp, static_cast<std::uint32_t>(ImgLib.GetInterval(h)))) return;
  // An image changed under a later frame wraps too.
  if (++frame_ >= ImgLib.GetFrameCount(h)) frame_ = 0;
}
namespace {

// Full-screen motion counts twice; the screen's width and height themselves
// are still allowed positions.
std::int32_t MoveClamped(std::int32_t pos, std::int32_t delta, std::int32_t limit) {
  const std::int64_t moved = static_cast<std::int64_t>(pos) + 2 * static_cast<std::int64_t>(delta);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, 0, std::max(limit, 0)));
}

}  // namespace

void TMouseCursor::Poll() {
  std::int32_t dx = 0, dy = 0;
  std::uint8_t left = 0, right = 0;
  // A failed read leaves no motion and both buttons up.
  DIReadMouse(dx, dy, left, right);
  bool moved = dx != 0 || dy != 0;
  if (DDGetMode() == 1) {
    x_ = MoveClamped(x_, dx, DDGetWidth());
    y_ = MoveClamped(y_, dy, DDGetHeight());
  } else {
    // In a window the system cursor leads. A motion the device did not
    // report (it came while the device was being acquired again, after a
    // focus change) still moves the cursor, and the screens must hear of
    // it: a click would otherwise act on what lay under the old position.
    std::int32_t cx = 0, cy = 0;
    if (plat::GetCursorPos(cx, cy)) {
      if (cx != x_ || cy != y_) moved = true;
      x_ = cx;
      y_ = cy;
    }
  }
  PostMessages(moved, left, right);
}

void TMouseCursor::PostMessages(bool moved, std::uint8_t left, std::uint8_t right) {
  const std::int32_t mods = Keyboard.Modifiers();
  if (moved) {
    resting_ = 0;
    MessageQueue.Post(0, WvMsgCode::MouseMove, x_, y_, mods);
  } else if (!resting_) {
    resting_ = 1;
    IntervalPassed(restTimer_.stamp, 0);
  } else if (IntervalPassed(restTimer_.stamp, 500)) {
    resting_ = 0;
    MessageQueue.Post(0, WvMsgCode::MouseRest, x_, y_, mods);
  }
  // As with keys, a button's new state is kept only when its press or
  // release message was stored, so a full queue delays it rather than
  // leaving a button or a drag stuck.
  const auto button = [&](std::uint8_t& last, std::uint8_t now, std::int32_t up, std::int32_t down,
                          std::int32_t held) {
    if (now != last) {
      if (MessageQueue.Post(0, (now & 0x80) ? down : up, x_, y_, mods)) last = now;
    } else if (now & 0x80) {
      MessageQueue.Post(0, held, x_, y_, mods);
    }
  };
  button(left_, left, WvMsgCode::LButtonUp, WvMsgCode::LButtonDown, WvMsgCode::LButtonHeld);
  button(right_, right, WvMsgCode::RButtonUp, WvMsgCode::RButtonDown, WvMsgCode::RButtonHeld);
}
