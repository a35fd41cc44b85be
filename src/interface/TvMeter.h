// A bar that shows the filled part of its image: the first Fill pixels from
// the left (Style 0) or the last Fill pixels from the bottom (any other
// style), blended at TransLevel, optionally animated at the image's own
// frame interval.
#pragma once

#include <cstdint>

#include "interface/TvWindow.h"
#include "shell/FrameTimer.h"

class TvMeter : public TvWindow {
 public:
  TvMeter() = default;
  ~TvMeter() override;

  int Init(const char* file) override;
  void DrawSelf() override;

  // Fill = length * current / maximum for current >= 0 and maximum >= 1;
  // other calls leave the bar as it is.
  void SetValue(std::int32_t current, std::int32_t maximum);
  void Animate();

  std::int32_t Style = 0;
  std::int32_t Fill = 0;
  std::int32_t Frame = 0;
  std::int32_t Active = 0;
  std::int32_t TransLevel = 0;
  TFrameTimer Timer;
};
