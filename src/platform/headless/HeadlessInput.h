// The headless keyboard and mouse, moved by the script's input commands
// (Script.h) or directly by tests.
#pragma once

#include <cstdint>

namespace plat::headless {

// All keys and buttons up, no pending motion, cursor at (0, 0), input
// available; the devices stay as they are.
void InputReset();
// code 1..255; other codes are refused (false).
bool SetKey(int code, bool down);
// Device motion; the system cursor moves with it, kept on the desktop.
void MoveMouse(std::int32_t dx, std::int32_t dy);
// Puts the system cursor at (x, y) (kept on the desktop); the device sees
// the difference as motion.
void SetMouseAt(std::int32_t x, std::int32_t y);
void SetMouseButton(bool right, bool down);
// The program loses the foreground for a moment: both devices are lost, so
// their next read fails and they are acquired again.
void LoseInput();
// When set, the input system cannot be opened (start-up failure).
void SetInputUnavailable(bool unavailable);

}  // namespace plat::headless
