// Stand-in for the message panel until the in-game panels are built: a
// text the game world shows goes to the debug log and stands for 2 s at the
// foot of the game view. The player's drawing step draws it.
#pragma once

#include <cstdint>

#include "engine/WvTypes.h"

class TMessagePanelStandIn {
 public:
  static constexpr std::uint32_t kShowMs = 2000;

  constexpr TMessagePanelStandIn() = default;
  void Show(const char* text);
  void Hide() { shown_ = 0; }
  // Draws the text while it is up; the back buffer is locked.
  void Draw(const WvRect& view);
  int Shown() const { return shown_; }
  const char* Text() const { return text_; }

 private:
  char text_[256] = {};
  std::uint32_t shownAt_ = 0;
  std::int32_t shown_ = 0;
};

extern TMessagePanelStandIn MessagePanel;
