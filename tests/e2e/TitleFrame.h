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
  bool fontSamples = false;
  int cursorFrame = -1;  // -1: no cursor
  int cursorX = 0, cursorY = 0;
};

// The title picture at the title's fade level in the pixel format ("565" or
// "555"), with the overlays asked for.
Frame RenderTitle(const std::string& game, const std::string& format, const TitleOverlay& overlay);
// A 640 x 480 screenshot of the headless game; empty when it is not one.
Frame ReadShot(const std::string& path);
// The cursor image's frame count in the game folder.
int CursorFrames(const std::string& game);

}  // namespace e2e
