// Keyboard and mouse over SDL. Both are read as immediate state; the mouse's
// motion is summed from motion events between two reads, and a key or button
// pressed since the last read reads as down once even if it was let go
// again, so that a press shorter than a frame is not lost. Losing the input
// focus loses both devices until they are acquired again, and an exclusive
// mouse (full screen) is SDL's relative mouse mode.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cmath>

#include "platform/Input.h"
#include "platform/common/Internal.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlKeyMap.h"

namespace plat {
namespace {

constexpr int kMouse = 0;
constexpr int kKeyboard = 1;

struct InputState {
  bool open = false;
  bool created[2] = {};
  std::atomic<bool> acquired[2] = {};
  bool exclusiveMouse = false;
  // Motion since the last read, in the 640x480 picture's pixels (the
  // renderer scales motion events to its logical size).
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  // Presses since the last read (SDL button masks, SDL scan codes).
  Uint32 buttonsPressed = 0;
  std::bitset<SDL_NUM_SCANCODES> keysPressed;
};

InputState g_input;

int Index(InputDevice d) { return d == InputDevice::Mouse ? kMouse : kKeyboard; }

bool HasFocus() {
  SDL_Window* window = sdl::MainWindow();
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS);
}

bool Usable(int device) {
  if (!g_input.created[device] || !g_input.acquired[device]) return false;
  if (HasFocus()) return true;
  g_input.acquired[device] = false;
  return false;
}

void SetRelativeMode(bool on) {
  if (SDL_GetRelativeMouseMode() != (on ? SDL_TRUE : SDL_FALSE)) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Runs as events are queued, so a focus lost and regained between two reads
// still fails the next read, as a lost device does.
int FocusWatch(void*, SDL_Event* e) {
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    g_input.acquired[kMouse] = false;
    g_input.acquired[kKeyboard] = false;
  }
  return 0;
}

}  // namespace

namespace sdl {

void DispatchEvent(const SDL_Event& e) {
  if (e.type == SDL_MOUSEMOTION && g_input.acquired[kMouse]) {
    g_input.dx += e.motion.xrel;
    g_input.dy += e.motion.yrel;
  } else if (e.type == SDL_MOUSEBUTTONDOWN && g_input.acquired[kMouse] && e.button.button >= 1 &&
             e.button.button <= 32) {
    g_input.buttonsPressed |= SDL_BUTTON(e.button.button);
  } else if (e.type == SDL_KEYDOWN && g_input.acquired[kKeyboard] && e.key.keysym.scancode >= 0 &&
             e.key.keysym.scancode < SDL_NUM_SCANCODES) {
    g_input.keysPressed.set(static_cast<std::size_t>(e.key.keysym.scancode));
  }
}

}  // namespace sdl

bool InputOpen() {
  if (g_input.open) return true;
  if (!sdl::MainWindow()) return false;
  SDL_AddEventWatch(FocusWatch, nullptr);
  g_input.open = true;
  return true;
}

void InputClose() {
  if (!g_input.open) return;
  InputReleaseDevice(InputDevice::Mouse);
  InputReleaseDevice(InputDevice::Keyboard);
  SDL_DelEventWatch(FocusWatch, nullptr);
  g_input.open = false;
}

bool InputCreateDevice(InputDevice device) {
  if (!g_input.open) return false;
  const int i = Index(device);
  g_input.created[i] = true;
  g_input.acquired[i] = false;
  // Keys come only as scan codes; SDL's own text input would also open an
  // input method over the window.
  if (device == InputDevice::Keyboard) SDL_StopTextInput();
  return true;
}

void InputReleaseDevice(InputDevice device) {
  const int i = Index(device);
  if (device == InputDevice::Mouse && g_input.created[i]) {
    SetRelativeMode(false);
    g_input.exclusiveMouse = false;
  }
  g_input.created[i] = false;
  g_input.acquired[i] = false;
}

bool InputSetCooperativeLevel(InputDevice device, WindowId window, bool exclusive) {
  if (!g_input.created[Index(device)] || window == kNoWindow || !sdl::MainWindow()) return false;
  if (device == InputDevice::Mouse) {
    g_input.exclusiveMouse = exclusive;
    if (!exclusive) SetRelativeMode(false);
    else if (g_input.acquired[kMouse]) SetRelativeMode(true);
  }
  return true;
}

bool InputAcquire(InputDevice device) {
  const int i = Index(device);
  if (!g_input.created[i] || !HasFocus()) return false;
  if (device == InputDevice::Mouse) {
    g_input.dx = g_input.dy = 0;
    g_input.buttonsPressed = 0;
    if (g_input.exclusiveMouse) SetRelativeMode(true);
  } else {
    g_input.keysPressed.reset();
  }
  g_input.acquired[i] = true;
  return true;
}

bool InputReadKeyboard(std::uint8_t (&state)[256]) {
  if (!Usable(kKeyboard)) return false;
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  std::fill(std::begin(state), std::end(state), 0);
  for (const sdl::KeyPair& p : sdl::KeyMap()) {
    const bool pressed = p.sdlScancode >= 0 && p.sdlScancode < SDL_NUM_SCANCODES &&
                         g_input.keysPressed.test(static_cast<std::size_t>(p.sdlScancode));
    if ((p.sdlScancode < count && keys[p.sdlScancode]) || pressed) state[p.code] = 0x80;
  }
  g_input.keysPressed.reset();
  return true;
}

bool InputReadMouse(MouseState& state) {
  if (!Usable(kMouse)) return false;
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr) | g_input.buttonsPressed;
  g_input.buttonsPressed = 0;
  state.dx = internal::SaturateInt32(g_input.dx);
  state.dy = internal::SaturateInt32(g_input.dy);
  state.left = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
  state.right = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
  g_input.dx = g_input.dy = 0;
  return true;
}

bool GetCursorPos(std::int32_t& x, std::int32_t& y) {
  SDL_Window* window = sdl::MainWindow();
  if (!window) return false;
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  float lx = static_cast<float>(wx), ly = static_cast<float>(wy);
  if (SDL_Renderer* renderer = SDL_GetRenderer(window)) SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
  int w = 0, h = 0;
  internal::DesktopSize(w, h);
  // The cursor never leaves the desktop, which is the window's client area.
  x = std::clamp(static_cast<std::int32_t>(std::floor(lx)), 0, w - 1);
  y = std::clamp(static_cast<std::int32_t>(std::floor(ly)), 0, h - 1);
  return true;
}

}  // namespace plat
