// The colour and text area every font keeps between calls: callers set what
// they need before a call and the font keeps it until changed.
#pragma once

#include <cstdint>

class TFontStyle {
 public:
  constexpr TFontStyle(std::uint16_t colour, int wrapWidth, int lineHeight)
      : colour_(colour), wrapWidth_(wrapWidth), lineHeight_(lineHeight) {}

  void SetColor(std::uint16_t pixel) { colour_ = pixel; }
  // Through DDRGB16, in the back buffer's format of the moment.
  void SetColorRGB(int r, int g, int b);
  void SetTextArea(int wrapWidth, int lineHeight) {
    wrapWidth_ = wrapWidth;
    lineHeight_ = lineHeight;
  }
  std::uint16_t Color() const { return colour_; }

 protected:
  std::uint16_t colour_;
  int wrapWidth_;
  int lineHeight_;
};
