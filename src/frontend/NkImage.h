// An animated lobby image (the fires of every lobby screen): the current
// frame of its image, one frame further each time more than the image's
// frame interval has passed since the last change. It animates only while
// it is drawn.
#pragma once

#include <cstdint>

#include "frontend/NkWindow.h"

class NkImage : public NkWindow {
 public:
  NkImage() = default;
  ~NkImage() override;

  int Init(std::string_view file) override;
  void Draw() override;

  std::int32_t Frame() const { return frame_; }
  std::int32_t FrameCount() const { return frameCount_; }
  std::int32_t FrameDelay() const { return frameDelay_; }

 private:
  std::int32_t frame_ = 0;
  std::int32_t frameCount_ = 0;
  std::uint32_t lastTick_ = 0;
  std::int32_t frameDelay_ = 0;
};
