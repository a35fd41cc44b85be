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
// Frees the renderer and texture before the window goes.
void DisplayShutdown();
// Renders the presented frame again and reads the window's output back,
// 8-bit red, green, blue per pixel (tests of the real window).
bool ReadShownFrame(std::vector<std::uint8_t>& rgb, int& width, int& height);

}  // namespace plat::sdl
