// Shared state of the SDL back end's modules.
#pragma once

#include <SDL.h>

namespace plat::sdl {

SDL_Window* MainWindow();
// Events the loop does not handle itself (keyboard, mouse) go to the input
// module.
void DispatchEvent(const SDL_Event& e);
// Frees the renderer and texture before the window goes.
void DisplayShutdown();

}  // namespace plat::sdl
