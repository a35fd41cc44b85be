// Shared state of the SDL back end's modules.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace plat::sdl {

SDL_Window* MainWindow();
// Events the loop does not handle itself (keyboard, mouse) go to the input
// module.
void DispatchEvent(const SDL_Event& e);
// The window may have lost its picture (exposed, resized): the next flip
// presents even an unchanged frame.
void DisplayExposed();
// After the window was shown: full screen made by hand is placed again.
void DisplayShown();
// Frees the renderer and texture before the window goes.
void DisplayShutdown();
// Renders the presented frame again and reads the window's output back,
// 8-bit red, green, blue per pixel (tests of the real window).
bool ReadShownFrame(std::vector<std::uint8_t>& rgb, int& width, int& height);

// The window style the program asked for (a frame and caption or none),
// applied once the window is not full screen: a full-screen window ignores
// a change of its frame.
void ApplyWindowStyle();

// The X server's own view of the main window (SdlX11.cpp). Without X
// (another video driver) the first answers false and the second true.
bool X11Available(SDL_Window* window);
bool X11HasWindowManager(SDL_Window* window);
bool X11WindowSize(SDL_Window* window, int& width, int& height);
// _NET_FRAME_EXTENTS: left, right, top, bottom; false when not set.
bool X11FrameExtents(SDL_Window* window, int extents[4]);

}  // namespace plat::sdl
