/*
 * Draws an image's current frame and then steps to the next one by the clock, at most one frame a
 * draw, so a late draw does not skip frames.
 */
#include "frontend/NkImage.h"

#include "engine/IniFile.h"
#include "media/ImgLib.h"
#include "platform/Clock.h"

NkImage::~NkImage() = default;

int NkImage::Init(std::string_view file) {
  TMyIniFile ini;
  if (!OpenInit(ini, file, "NkImage", "Image")) return 0;
  kind_ = NkKind::Image;
  ReadText(ini, "Name", name_, kNameSize);
  ReadPlace(ini);
  image_ = LoadImage(ini, "Image");
  frame_ = 0;
  frameCount_ = ImgLib.GetFrameCount(image_);
  frameDelay_ = ImgLib.GetInterval(image_);
  lastTick_ = plat::GetTickCount();
  visible_ = 1;
  return 1;
}

void NkImage::Draw() {
  DrawNext();
  if (!visible_) return;
  ImgLib.Draw(image_, rect_.left, rect_.top, frame_);
  const std::uint32_t now = plat::GetTickCount();
  // Unsigned subtraction stays right when the tick counter wraps. The comparison is strict: with
  // an interval of 100, the frame changes at 101 ms.
  if (now - lastTick_ > static_cast<std::uint32_t>(frameDelay_)) {
    lastTick_ = now;
    // Reaching or passing the count starts again, so an image without
    // frames stays at frame 0.
    const std::int64_t next = std::int64_t{frame_} + 1;
    frame_ = next >= frameCount_ ? 0 : static_cast<std::int32_t>(next);
  }
  DrawChildren();
}
