// The SDL back end's one table from SDL scancodes to the program's key scan
// codes (platform/Input.h). SDL types stay out of this header so that the
// table can be tested without SDL's headers.
#pragma once

#include <span>

namespace plat::sdl {

struct KeyPair {
  int sdlScancode;
  int code;
};

std::span<const KeyPair> KeyMap();
// 0 for a scancode the table does not hold.
int ScanCodeFromSdl(int sdlScancode);
// SDL_SCANCODE_UNKNOWN (0) for a code the table does not hold.
int SdlFromScanCode(int code);
// SDL's scancode for one of its own key names ("Escape", "Left Shift").
int SdlScancodeFromName(const char* name);

}  // namespace plat::sdl
