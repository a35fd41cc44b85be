// A full 16-bit picture ("BM16" file named by Bitmap), drawn as a plain
// copy, or faded when its alpha is below 32.
#pragma once

#include "engine/WvBmp16.h"
#include "interface/TvWindow.h"

class TvBitmap : public TvWindow {
 public:
  TvBitmap() = default;
  ~TvBitmap() override;

  int Init(const char* file) override;
  void DrawSelf() override;

  WvBmp16 Picture;
};
