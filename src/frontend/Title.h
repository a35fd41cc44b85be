// The title screen (state 2). For now a stand-in: the title picture in its
// window with the three buttons over it, laid out, fed with every message
// and painted as the screen's tree; a line of text in each font and the
// mouse cursor over it all; Enter goes into a game. The buttons' fade and
// actions come with the title screen itself.
#pragma once

#include <cstdint>

#include "engine/WvTypes.h"
#include "interface/TvBitmap.h"
#include "interface/TvTrackBtn.h"

class TWvTitle {
 public:
  TWvTitle() = default;
  // Data directory "\ini\ui\title": the window and its three buttons from
  // their layout files, the buttons as the window's children.
  void Init();
  void Enter();
  void Run();
  void Draw();
  // The picture's alpha and the buttons' palettes at the fade level.
  void SetFade(std::int32_t level);
  // The stand-in's lines of text, one in each font, into the locked back
  // buffer.
  static void DrawFontSamples();
  // The stand-in's way into a game: the first map of the map list becomes
  // the chosen session's map.
  static bool ChooseFirstMap();

  WvRect rect_;
  TvBitmap Window;
  TvTrackBtn InitBtn;
  TvTrackBtn CreditBtn;
  TvTrackBtn ExitBtn;
  std::int32_t fade_ = 31;
};

// Built at program start (its widgets take ids), so not constinit.
extern TWvTitle Title;
