// A lobby button: two frames of its image (raised, pressed) and a caption
// in the 16-dot font. The left button going down inside posts 204 and plays
// the click sound, each held message while pressed posts 206 with the mouse
// movement since the press or the previous 206, and the release inside
// posts 205 (a click). A press lasts from its 22 inside to the next 21
// anywhere.
#pragma once

#include <cstdint>

#include "frontend/NkWindow.h"

class NkButton : public NkWindow {
 public:
  static constexpr int kCaptionSize = 16;

  NkButton() = default;
  ~NkButton() override;

  int Init(std::string_view file) override;
  void Draw() override;
  void HandleMessage(WvMsg* message) override;

  bool IsPressed() const { return pressed_ != 0; }
  bool IsShownDown() const { return shownDown_ != 0; }
  const char* Caption() const { return caption_; }
  std::uint16_t CaptionColour() const { return captionColour_; }
  int ClickSound() const { return clickSound_; }

 private:
  std::int32_t pressed_ = 0;
  std::int32_t shownDown_ = 0;
  std::int32_t lastX_ = 0;
  std::int32_t lastY_ = 0;
  std::uint16_t captionColour_ = 0;
  char caption_[kCaptionSize] = {};
  int clickSound_ = 0;
};
