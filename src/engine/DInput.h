// The input devices: keyboard and mouse read as immediate state once per
// poll, in DirectInput scan codes.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

int DIInit(plat::WindowId window);
void DIRelease();
int DICreateMouse(plat::WindowId window);
int DICreateKeyboard(plat::WindowId window);
int DIReadMouse(std::int32_t& dx, std::int32_t& dy, std::uint8_t& left, std::uint8_t& right);
int DIReadKeyboard(std::uint8_t* state);
