// The display stand-in: the program keeps its own 16-bit back buffer in
// memory; the platform gives it a display mode (full screen or a window on
// the desktop), a presentation surface that shows finished frames in the main
// window (sdl) or keeps them for screenshots (headless), and the pixel format
// the back buffer must use.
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

// Full screen: the main window covers the desktop and shows a picture of
// width x height scaled to fit. Leaving full screen returns the window to
// its own size: in a window, the program's desktop is the window's client
// area, so the screen rectangle is (0, 0, width, height) in both modes.
bool DisplaySetFullScreen(bool fullScreen, int width, int height);
bool DisplayIsFullScreen();
// The mode the program draws in: the full-screen mode while it is set, else
// the window's client area (its desktop). False without a main window.
bool DisplayGetMode(DisplayMode& mode);
// The format in which the back buffer must be kept.
PixelFormat DisplayGetFormat();

// The presentation surface of width x height pixels, replacing an old one.
bool DisplayCreateSurface(int width, int height);
void DisplayReleaseSurface();
bool DisplayHasSurface();
// The surface was lost (a reset of the rendering device); presents fail
// until DisplayRestore has built it again.
bool DisplayIsLost();
bool DisplayRestore();

struct PresentRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};
// Shows the back buffer (width x height pixels at the given pitch, in the
// format DisplayGetFormat reported). Only the rectangle `update` is copied
// onto the surface; the rest keeps what an earlier present put there.
bool DisplayPresent(const std::uint16_t* pixels, int pitchBytes, int width, int height, const PresentRect& update);

}  // namespace plat
