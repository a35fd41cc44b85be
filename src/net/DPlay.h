// The network session layer and its receive thread.
#pragma once

#include "platform/Platform.h"

class VDPlay {
 public:
  constexpr VDPlay() = default;
  ~VDPlay();
  int Init(plat::WindowId window);
  void Release();

 private:
  bool created_ = false;
};

extern VDPlay DPlay;
