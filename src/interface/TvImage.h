// A picture: frame 0 of its image, opaque or with the per-pixel alpha of
// the image's palette.
#pragma once

#include <cstdint>

#include "interface/TvWindow.h"

class TvImage : public TvWindow {
 public:
  TvImage() = default;
  ~TvImage() override;

  int Init(const char* file) override;
  void DrawSelf() override;

  // Drops one reference of the current image and loads the named one
  // (relative to the current data directory).
  void SetImage(const char* name);

  std::int32_t Alpha = 0;
};
