// The input devices: a keyboard and a mouse read as immediate state once per
// poll. Keys are named by their PC scan code (the set-1 "make" code, with
// 0x80 added for the extended keys such as the right Ctrl, the arrows or the
// editing block), which is how the rest of the program knows them.
//
// Devices behave like foreground input devices: after creation and after the
// program lost the foreground a device is not acquired, its reads fail, and
// InputAcquire takes it back once the program has the foreground again.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace plat {

enum class InputDevice { Mouse, Keyboard };

struct MouseState {
  std::int32_t dx = 0;  // motion since the previous read, in screen pixels
  std::int32_t dy = 0;
  std::uint8_t left = 0;  // bit 7 set while down
  std::uint8_t right = 0;
};

// The input system itself; false when the machine has none to offer.
bool InputOpen();
void InputClose();
bool InputCreateDevice(InputDevice device);
void InputReleaseDevice(InputDevice device);
// Exclusive (full screen only, for the mouse): the system cursor is taken
// over and the motion is unbounded; otherwise the cursor stays the system's.
bool InputSetCooperativeLevel(InputDevice device, WindowId window, bool exclusive);
bool InputAcquire(InputDevice device);
// False when the device is absent or not acquired (lost); the output is
// then left as it was.
bool InputReadKeyboard(std::uint8_t (&state)[256]);
bool InputReadMouse(MouseState& state);
// The system cursor's position on the program's desktop (the window's
// client area, origin (0, 0)); false when it cannot be told.
bool GetCursorPos(std::int32_t& x, std::int32_t& y);

// Scan codes of the keys the program names.
namespace Key {
inline constexpr int Escape = 1;
inline constexpr int Digit1 = 2;  // 2..10 the digits 1..9
inline constexpr int Digit0 = 11;
inline constexpr int Minus = 12;
inline constexpr int Equals = 13;
inline constexpr int Backspace = 14;
inline constexpr int Tab = 15;
inline constexpr int Q = 16;
inline constexpr int W = 17;
inline constexpr int E = 18;
inline constexpr int R = 19;
inline constexpr int T = 20;
inline constexpr int Y = 21;
inline constexpr int U = 22;
inline constexpr int I = 23;
inline constexpr int O = 24;
inline constexpr int P = 25;
inline constexpr int LeftBracket = 26;
inline constexpr int RightBracket = 27;
inline constexpr int Enter = 28;
inline constexpr int LeftCtrl = 29;
inline constexpr int A = 30;
inline constexpr int S = 31;
inline constexpr int D = 32;
inline constexpr int F = 33;
inline constexpr int G = 34;
inline constexpr int H = 35;
inline constexpr int J = 36;
inline constexpr int K = 37;
inline constexpr int L = 38;
inline constexpr int Semicolon = 39;
inline constexpr int Apostrophe = 40;
inline constexpr int Grave = 41;
inline constexpr int LeftShift = 42;
inline constexpr int Backslash = 43;
inline constexpr int Z = 44;
inline constexpr int X = 45;
inline constexpr int C = 46;
inline constexpr int V = 47;
inline constexpr int B = 48;
inline constexpr int N = 49;
inline constexpr int M = 50;
inline constexpr int Comma = 51;
inline constexpr int Period = 52;
inline constexpr int Slash = 53;
inline constexpr int RightShift = 54;
inline constexpr int KeypadMultiply = 55;
inline constexpr int LeftAlt = 56;
inline constexpr int Space = 57;
inline constexpr int CapsLock = 58;
inline constexpr int F1 = 59;  // 59..68 F1..F10
inline constexpr int F5 = 63;
inline constexpr int F6 = 64;
inline constexpr int F8 = 66;
inline constexpr int F10 = 68;
inline constexpr int NumLock = 69;
inline constexpr int ScrollLock = 70;
inline constexpr int Keypad7 = 71;
inline constexpr int Keypad8 = 72;
inline constexpr int Keypad9 = 73;
inline constexpr int KeypadMinus = 74;
inline constexpr int Keypad4 = 75;
inline constexpr int Keypad5 = 76;
inline constexpr int Keypad6 = 77;
inline constexpr int KeypadPlus = 78;
inline constexpr int Keypad1 = 79;
inline constexpr int Keypad2 = 80;
inline constexpr int Keypad3 = 81;
inline constexpr int Keypad0 = 82;
inline constexpr int KeypadPeriod = 83;
inline constexpr int NonUsBackslash = 86;
inline constexpr int F11 = 87;
inline constexpr int F12 = 88;
inline constexpr int KeypadEnter = 156;
inline constexpr int RightCtrl = 157;
inline constexpr int KeypadDivide = 181;
inline constexpr int PrintScreen = 183;
inline constexpr int RightAlt = 184;
inline constexpr int Pause = 197;
inline constexpr int Home = 199;
inline constexpr int Up = 200;
inline constexpr int PageUp = 201;
inline constexpr int Left = 203;
inline constexpr int Right = 205;
inline constexpr int End = 207;
inline constexpr int Down = 208;
inline constexpr int PageDown = 209;
inline constexpr int Insert = 210;
inline constexpr int Delete = 211;
inline constexpr int LeftWindows = 219;
inline constexpr int RightWindows = 220;
inline constexpr int Menu = 221;
}  // namespace Key

}  // namespace plat
