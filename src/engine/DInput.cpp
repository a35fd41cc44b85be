#include "engine/DInput.h"

#include "engine/DxDraw.h"
#include "engine/WvDebug.h"

namespace {

// The input object and its two devices; each false when absent.
struct DIState {
  bool input = false;
  bool mouse = false;
  bool keyboard = false;
};

constinit DIState g_di;

void ReleaseMouse() {
  if (g_di.mouse) plat::InputReleaseDevice(plat::InputDevice::Mouse);
  g_di.mouse = false;
}

void ReleaseKeyboard() {
  if (g_di.keyboard) plat::InputReleaseDevice(plat::InputDevice::Keyboard);
  g_di.keyboard = false;
}

// The read formats are fixed by the platform interface, so there is no data
// format to set and no step to fail on it.
int CreateDevice(plat::InputDevice device, bool& created, plat::WindowId window, bool exclusive, const char* name) {
  if (!g_di.input || !plat::InputCreateDevice(device)) {
    DebugLog("DirectInput : %s CreateDevice() failed", name);
    return 0;
  }
  created = true;
  if (!plat::InputSetCooperativeLevel(device, window, exclusive)) {
    DebugLog("DirectInput : %s SetCooperativeLevel() failed", name);
    return 0;
  }
  return 1;
}

}  // namespace

int DIInit(plat::WindowId window) {
  if (g_di.input) DIRelease();
  if (!plat::InputOpen()) {
    DebugLog("DirectInput : DirectInputCreate() Failed");
    return 0;
  }
  g_di.input = true;
  if (!DICreateMouse(window)) {
    DebugLog("DirectInput : CreateMouse() Failed");
    return 0;
  }
  if (!DICreateKeyboard(window)) {
    DebugLog("DirectInput : CreateKeyboard() Failed");
    return 0;
  }
  return 1;
}

void DIRelease() {
  ReleaseMouse();
  ReleaseKeyboard();
  if (g_di.input) plat::InputClose();
  g_di.input = false;
}

int DICreateMouse(plat::WindowId window) {
  ReleaseMouse();
  // Exclusive in full screen (the program moves its own cursor by the
  // device's motion), shared in a window, where the system cursor leads.
  return CreateDevice(plat::InputDevice::Mouse, g_di.mouse, window, DDGetMode() == 1, "Mouse");
}

int DICreateKeyboard(plat::WindowId window) {
  ReleaseKeyboard();
  return CreateDevice(plat::InputDevice::Keyboard, g_di.keyboard, window, false, "Keyboard");
}

int DIReadMouse(std::int32_t& dx, std::int32_t& dy, std::uint8_t& left, std::uint8_t& right) {
  if (!g_di.mouse) return 0;
  plat::MouseState state;
  if (!plat::InputReadMouse(state)) {
    plat::InputAcquire(plat::InputDevice::Mouse);
    return 0;
  }
  dx = state.dx;
  dy = state.dy;
  left = state.left;
  right = state.right;
  return 1;
}

int DIReadKeyboard(std::uint8_t (&state)[256]) {
  if (!g_di.keyboard) return 0;
  if (!plat::InputReadKeyboard(state)) {
    plat::InputAcquire(plat::InputDevice::Keyboard);
    return 0;
  }
  return 1;
}
