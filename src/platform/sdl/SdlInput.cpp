// Keyboard and mouse events of the SDL back end. The devices are read as
// immediate state, so most events need no handling of their own.
#include <SDL.h>

#include "platform/sdl/SdlInternal.h"

namespace plat::sdl {

void DispatchEvent(const SDL_Event&) {}

}  // namespace plat::sdl
