// The title screen (state 2): the title picture with three buttons over it.
// InitBtn leads into the lobby (the connection screen), CreditBtn plays the
// credits video, ExitBtn quits. A pressed button fades the whole screen out
// over 31 frames, during which no message is taken out of the queue; its
// action runs on the 32nd frame after the press, and again each frame while
// the title stays current.
#pragma once

#include <cstdint>

#include "engine/WvTypes.h"
#include "interface/TvBitmap.h"
#include "interface/TvTrackBtn.h"

class TWvTitle {
 public:
  static constexpr std::int32_t kFadeTop = 31;

  TWvTitle() = default;
  // Data directory "\ini\ui\title": the window and its three buttons from
  // their layout files, the buttons as the window's children.
  void Init();
  // The entry step of state 2: the music stops, the picture is loaded, the
  // fade stands at 31, no fade runs and the buttons are up and unlit.
  void Enter();
  void Run();
  // Also the paint step of state 2.
  void Draw();
  // The picture's alpha (32 opaque) and the buttons' palettes at the level.
  void SetFade(std::int32_t level);

  std::int32_t Pressed() const { return pressed_; }
  std::int32_t FadeLevel() const { return fade_; }
  bool Fading() const { return fading_ != 0; }

  WvRect rect_;
  TvBitmap Window;
  TvTrackBtn InitBtn;
  TvTrackBtn CreditBtn;
  TvTrackBtn ExitBtn;

 private:
  void FadeStep();
  void Act();

  std::int32_t pressed_ = 0;
  std::int32_t fade_ = kFadeTop;
  std::int32_t fading_ = 0;
};

// Built at program start (its widgets take ids), so not constinit.
extern TWvTitle Title;
