// The title screen (state 2). For now it only shows the title picture
// through the display module, in the order of a paint step; its buttons,
// fade and actions come with the title screen itself.
#pragma once

#include "engine/WvBmp16.h"
#include "engine/WvTypes.h"

class TWvTitle {
 public:
  constexpr TWvTitle() = default;
  void Init();
  void Enter();
  void Run();
  void Draw();

 private:
  WvRect rect_;
  WvBmp16 picture_;
  int fade_ = 31;
};

extern TWvTitle Title;
