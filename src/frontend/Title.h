// The title screen (state 2). For now it only shows the title picture
// through the display module, in the order of a paint step, with a line of
// text in each font and the mouse cursor over it all; its buttons, fade and
// actions come with the title screen itself.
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
  // The stand-in's lines of text, one in each font, into the locked back
  // buffer.
  static void DrawFontSamples();
  // The stand-in's way into a game: the first map of the map list becomes
  // the chosen session's map.
  static bool ChooseFirstMap();

 private:
  WvRect rect_;
  WvBmp16 picture_;
  int fade_ = 31;
};

extern TWvTitle Title;
