// A button with a hover frame and a hover sound: frame Down while shown
// down, else Track while the mouse is over it, else Up. Entering it plays
// the hover sound once; a press plays nothing. The mouse's motion stands in
// for the held messages of a plain button.
#pragma once

#include <cstdint>

#include "interface/TvButton.h"

class TvTrackBtn : public TvButton {
 public:
  TvTrackBtn() = default;
  ~TvTrackBtn() override;

  int Init(const char* file) override;
  void DrawSelf() override;
  void HandleMessage(const WvMsg& msg) override;

  // The image's palette at this brightness level (0..32) for every user of
  // the image file.
  virtual void SetFade(std::int32_t level);
  virtual void OnMouseMove(std::int32_t x, std::int32_t y);
  // Up and not lit: the hover is forgotten with the press, and comes back
  // with the next move over the button.
  void Release() override;

  std::int32_t Hovered = 0;
  std::int32_t HoverSound = 0;
  std::int32_t Track = 0;
};
