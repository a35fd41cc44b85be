/*
 * Translates key numbers between SDL's scancodes and the program's own in both directions. One
 * hand-written table of pairs is the source; the compiler expands it into two arrays, so each
 * translation at run time is a range check and one array read. Nothing here changes after
 * compilation, so no call has to come first. The keyboard reader in SdlInput.cpp walks the pairs
 * themselves through the span, so an added row reaches it and both arrays together.
 */
#include "platform/sdl/SdlKeyMap.h"

#include <SDL.h>

#include <array>

#include "platform/Input.h"

namespace plat::sdl {
namespace {

namespace K = plat::Key;

// Row order carries no meaning, but each code must lie in 0 to 255: it indexes a 256-entry array
// here and the 256-byte state that InputReadKeyboard fills. Code 0 cannot be used for a key, since
// the look-ups return 0 for no entry. If a scancode or code were repeated, the later row would win
// in the array it indexes.
constexpr KeyPair kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, K::Escape},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, K::Digit0},
    {SDL_SCANCODE_MINUS, K::Minus},
    {SDL_SCANCODE_EQUALS, K::Equals},
    {SDL_SCANCODE_BACKSPACE, K::Backspace},
    {SDL_SCANCODE_TAB, K::Tab},
    {SDL_SCANCODE_Q, K::Q},
    {SDL_SCANCODE_W, K::W},
    {SDL_SCANCODE_E, K::E},
    {SDL_SCANCODE_R, K::R},
    {SDL_SCANCODE_T, K::T},
    {SDL_SCANCODE_Y, K::Y},
    {SDL_SCANCODE_U, K::U},
    {SDL_SCANCODE_I, K::I},
    {SDL_SCANCODE_O, K::O},
    {SDL_SCANCODE_P, K::P},
    {SDL_SCANCODE_LEFTBRACKET, K::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, K::RightBracket},
    {SDL_SCANCODE_RETURN, K::Enter},
    {SDL_SCANCODE_LCTRL, K::LeftCtrl},
    {SDL_SCANCODE_A, K::A},
    {SDL_SCANCODE_S, K::S},
    {SDL_SCANCODE_D, K::D},
    {SDL_SCANCODE_F, K::F},
    {SDL_SCANCODE_G, K::G},
    {SDL_SCANCODE_H, K::H},
    {SDL_SCANCODE_J, K::J},
    {SDL_SCANCODE_K, K::K},
    {SDL_SCANCODE_L, K::L},
    {SDL_SCANCODE_SEMICOLON, K::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, K::Apostrophe},
    {SDL_SCANCODE_GRAVE, K::Grave},
    {SDL_SCANCODE_LSHIFT, K::LeftShift},
    {SDL_SCANCODE_BACKSLASH, K::Backslash},
    {SDL_SCANCODE_Z, K::Z},
    {SDL_SCANCODE_X, K::X},
    {SDL_SCANCODE_C, K::C},
    {SDL_SCANCODE_V, K::V},
    {SDL_SCANCODE_B, K::B},
    {SDL_SCANCODE_N, K::N},
    {SDL_SCANCODE_M, K::M},
    {SDL_SCANCODE_COMMA, K::Comma},
    {SDL_SCANCODE_PERIOD, K::Period},
    {SDL_SCANCODE_SLASH, K::Slash},
    {SDL_SCANCODE_RSHIFT, K::RightShift},
    {SDL_SCANCODE_KP_MULTIPLY, K::KeypadMultiply},
    {SDL_SCANCODE_LALT, K::LeftAlt},
    {SDL_SCANCODE_SPACE, K::Space},
    {SDL_SCANCODE_CAPSLOCK, K::CapsLock},
    {SDL_SCANCODE_F1, K::F1},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, K::F5},
    {SDL_SCANCODE_F6, K::F6},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, K::F8},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, K::F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, K::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, K::ScrollLock},
    {SDL_SCANCODE_KP_7, K::Keypad7},
    {SDL_SCANCODE_KP_8, K::Keypad8},
    {SDL_SCANCODE_KP_9, K::Keypad9},
    {SDL_SCANCODE_KP_MINUS, K::KeypadMinus},
    {SDL_SCANCODE_KP_4, K::Keypad4},
    {SDL_SCANCODE_KP_5, K::Keypad5},
    {SDL_SCANCODE_KP_6, K::Keypad6},
    {SDL_SCANCODE_KP_PLUS, K::KeypadPlus},
    {SDL_SCANCODE_KP_1, K::Keypad1},
    {SDL_SCANCODE_KP_2, K::Keypad2},
    {SDL_SCANCODE_KP_3, K::Keypad3},
    {SDL_SCANCODE_KP_0, K::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, K::KeypadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, K::NonUsBackslash},
    {SDL_SCANCODE_F11, K::F11},
    {SDL_SCANCODE_F12, K::F12},
    {SDL_SCANCODE_KP_ENTER, K::KeypadEnter},
    {SDL_SCANCODE_RCTRL, K::RightCtrl},
    {SDL_SCANCODE_KP_DIVIDE, K::KeypadDivide},
    {SDL_SCANCODE_PRINTSCREEN, K::PrintScreen},
    {SDL_SCANCODE_RALT, K::RightAlt},
    {SDL_SCANCODE_PAUSE, K::Pause},
    {SDL_SCANCODE_HOME, K::Home},
    {SDL_SCANCODE_UP, K::Up},
    {SDL_SCANCODE_PAGEUP, K::PageUp},
    {SDL_SCANCODE_LEFT, K::Left},
    {SDL_SCANCODE_RIGHT, K::Right},
    {SDL_SCANCODE_END, K::End},
    {SDL_SCANCODE_DOWN, K::Down},
    {SDL_SCANCODE_PAGEDOWN, K::PageDown},
    {SDL_SCANCODE_INSERT, K::Insert},
    {SDL_SCANCODE_DELETE, K::Delete},
    {SDL_SCANCODE_LGUI, K::LeftWindows},
    {SDL_SCANCODE_RGUI, K::RightWindows},
    {SDL_SCANCODE_APPLICATION, K::Menu},
};

// Both arrays start zeroed, and that zero is what marks a key without a row.
struct Lookup {
  std::array<unsigned char, SDL_NUM_SCANCODES> toCode{};
  std::array<short, 256> toSdl{};
};

// Runs at compile time because kLookup is constexpr, so a row whose scancode or code falls outside
// its array stops the build instead of writing out of bounds. The row {SDL_SCANCODE_1, 2} sets
// toCode[30] to 2 and toSdl[2] to 30.
constexpr Lookup MakeLookup() {
  Lookup l{};
  for (const KeyPair& p : kKeyMap) {
    l.toCode[static_cast<std::size_t>(p.sdlScancode)] = static_cast<unsigned char>(p.code);
    l.toSdl[static_cast<std::size_t>(p.code)] = static_cast<short>(p.sdlScancode);
  }
  return l;
}

constexpr Lookup kLookup = MakeLookup();

}  // namespace

// The span points at the static table, so it stays valid for the whole run and callers need not
// copy it.
std::span<const KeyPair> KeyMap() { return kKeyMap; }

int ScanCodeFromSdl(int sdlScancode) {
  // The range check must come before the cast, which would turn a negative number into a huge
  // index.
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return kLookup.toCode[static_cast<std::size_t>(sdlScancode)];
}

int SdlFromScanCode(int code) {
  if (code < 0 || code > 255) return SDL_SCANCODE_UNKNOWN;
  return kLookup.toSdl[static_cast<std::size_t>(code)];
}

// SDL ignores case in the name and gives SDL_SCANCODE_UNKNOWN for one it does not know.
int SdlScancodeFromName(const char* name) { return SDL_GetScancodeFromName(name); }

}  // namespace plat::sdl
