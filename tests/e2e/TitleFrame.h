// The title screen's frame rendered in the test's own process from a game
// folder's files, through the program's loaders and drawing code, to hold
// against the screenshots of the headless game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};
// 640 x 480 pixels, top row first, as a screenshot stores them.
using Frame = std::vector<Rgb8>;

struct TitleOverlay {
  int cursorFrame = -1;  // -1: no cursor
  int cursorX = 0, cursorY = 0;
  bool plaques = true;  // the three buttons over the picture
  int hovered = -1;     // the button (0 InitBtn, 1 CreditBtn, 2 ExitBtn) under the mouse
  int pressed = -1;     // the button shown down
  int fade = 31;        // the title's fade level
};

// The title's buttons in the order of TitleOverlay's indexes.
inline const char* const kTitleButtons[] = {"InitBtn", "CreditBtn", "ExitBtn"};

// The title picture at the title's fade level in the pixel format ("565" or
// "555"), with its buttons as their layout files place them and the
// overlays asked for.
Frame RenderTitle(const std::string& game, const std::string& format, const TitleOverlay& overlay);
// A 640 x 480 screenshot of the headless game; empty when it is not one.
Frame ReadShot(const std::string& path);
// The cursor image's frame count in the game folder.
int CursorFrames(const std::string& game);
// The cursor frame with which the title rendered with the overlays equals
// the screenshot (its cursorFrame is tried with every frame), or -1.
int MatchingCursorFrame(const std::string& game, const Frame& shot, TitleOverlay overlay);

}  // namespace e2e
