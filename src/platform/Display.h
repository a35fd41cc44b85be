// The display stand-in: the program keeps its own 16-bit back buffer in
// memory and hands finished frames to Present, which shows them in the main
// window (sdl) or keeps them for screenshots (headless).
#pragma once

#include <cstdint>

namespace plat {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int pitch = 0;        // bytes per row of a back buffer of this mode
  int refreshRate = 0;  // 0 when unknown
};

struct PixelFormat {
  int bitCount = 16;
  std::uint32_t redMask = 0xF800;
  std::uint32_t greenMask = 0x07E0;
  std::uint32_t blueMask = 0x001F;
};

// Opens the display on the main window, replacing an open one. Full screen
// covers the desktop with a 640x480 picture scaled to fit; a window has a
// client area of width x height. In both modes the program's screen is the
// rectangle (0, 0, width, height).
bool DisplayOpen(bool fullScreen, int width, int height);
void DisplayClose();
bool DisplayIsOpen();
bool DisplayIsFullScreen();
bool DisplayGetMode(DisplayMode& mode);
// The format in which the back buffer must be kept.
PixelFormat DisplayGetFormat();
// Shows the back buffer: pixels of width x height at the given pitch, in the
// format DisplayGetFormat reported. Only the rectangle (x, y, w, h) has
// changed since the last present.
bool DisplayPresent(const std::uint16_t* pixels, int pitchBytes, int width, int height);

}  // namespace plat
