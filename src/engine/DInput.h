// The input devices: keyboard and mouse read as immediate state once per
// poll, keys by scan code (platform/Input.h, bit 7 of a key's byte set while
// it is down).
#pragma once

#include <cstdint>

#include "platform/Input.h"
#include "platform/Platform.h"

// The scan codes under the names the game code uses.
namespace DIKey = plat::Key;

int DIInit(plat::WindowId window);
void DIRelease();
int DICreateMouse(plat::WindowId window);
int DICreateKeyboard(plat::WindowId window);
// 1 after a good read. On a failed read (device lost or not yet acquired)
// the device is acquired again for the next one and the outputs stay as they
// were; 0.
int DIReadMouse(std::int32_t& dx, std::int32_t& dy, std::uint8_t& left, std::uint8_t& right);
int DIReadKeyboard(std::uint8_t (&state)[256]);
