// Scripted keyboard and mouse of the headless build. Motion given while the
// mouse is not acquired is kept for its next read, so that a script need not
// know when the program polls.
#include "platform/headless/HeadlessInput.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/Input.h"
#include "platform/common/Internal.h"
#include "platform/headless/HeadlessInternal.h"

namespace plat {
namespace {

constexpr int kMouse = 0;
constexpr int kKeyboard = 1;

struct InputState {
  bool unavailable = false;
  bool open = false;
  // Both arrays are indexed by kMouse and kKeyboard; a device can be read only while it is created
  // and acquired.
  bool created[2] = {};
  bool acquired[2] = {};
  std::uint8_t keys[256] = {};
  // 64 bits wide, so that many 32-bit moves can add up between reads without overflow.
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  std::uint8_t left = 0;
  std::uint8_t right = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

InputState g_input;

int Index(InputDevice d) { return d == InputDevice::Mouse ? kMouse : kKeyboard; }

// Takes 64-bit positions so that a caller can add a 32-bit motion to a 32-bit position first.
// std::clamp needs a desktop of at least 1 x 1.
void PlaceCursor(std::int64_t x, std::int64_t y) {
  int w = 0, h = 0;
  internal::DesktopSize(w, h);
  g_input.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(x, 0, w - 1));
  g_input.y = static_cast<std::int32_t>(std::clamp<std::int64_t>(y, 0, h - 1));
}

// The whole word must be a number: for "12x" std::stol uses 2 of 3 characters, which is refused.
// The range check matters where long has 64 bits.
std::int32_t Number(const std::string& word) {
  std::size_t used = 0;
  const long v = std::stol(word, &used);
  if (used != word.size() || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    throw std::out_of_range(word);
  return static_cast<std::int32_t>(v);
}

bool UpOrDown(const std::string& word) { return word == "down" || word == "up"; }

}  // namespace

namespace headless {

// Device state is saved around the wholesale reset, so a program that holds acquired devices can
// go on reading them.
void InputReset() {
  const bool created[2] = {g_input.created[0], g_input.created[1]};
  const bool acquired[2] = {g_input.acquired[0], g_input.acquired[1]};
  const bool open = g_input.open;
  g_input = InputState{};
  g_input.open = open;
  std::copy(std::begin(created), std::end(created), g_input.created);
  std::copy(std::begin(acquired), std::end(acquired), g_input.acquired);
}

bool SetKey(int code, bool down) {
  if (code < 1 || code > 255) return false;
  g_input.keys[code] = down ? 0x80 : 0;
  return true;
}

// The device gets the full motion even where the cursor stops at the edge: on a 640 wide desktop,
// 20 right from x 630 gives dx 20 and x 639.
void MoveMouse(std::int32_t dx, std::int32_t dy) {
  g_input.dx += dx;
  g_input.dy += dy;
  PlaceCursor(static_cast<std::int64_t>(g_input.x) + dx, static_cast<std::int64_t>(g_input.y) + dy);
}

// Only the distance the cursor really went counts as motion: from x 630, asking for 700 on a 640
// wide desktop adds 9, not 70.
void SetMouseAt(std::int32_t x, std::int32_t y) {
  const std::int32_t oldX = g_input.x, oldY = g_input.y;
  PlaceCursor(x, y);
  g_input.dx += g_input.x - oldX;
  g_input.dy += g_input.y - oldY;
}

void SetMouseButton(bool right, bool down) { (right ? g_input.right : g_input.left) = down ? 0x80 : 0; }

// The devices stay created and keep their keys and pending motion, so InputAcquire alone brings
// them back.
void LoseInput() {
  g_input.acquired[kMouse] = false;
  g_input.acquired[kKeyboard] = false;
}

void SetInputUnavailable(bool unavailable) { g_input.unavailable = unavailable; }

// False means that no command here matched; a bad number or key code throws instead. The words
// must not be empty, as w[0] is read at once.
bool HandleInputCommand(const std::vector<std::string>& w) {
  if (w[0] == "key" && w.size() == 3 && UpOrDown(w[2])) {
    if (!SetKey(Number(w[1]), w[2] == "down")) throw std::out_of_range(w[1]);
    return true;
  }
  if (w[0] == "mouse" && w.size() == 4 && w[1] == "move") {
    MoveMouse(Number(w[2]), Number(w[3]));
    return true;
  }
  if (w[0] == "mouse" && w.size() == 4 && w[1] == "at") {
    SetMouseAt(Number(w[2]), Number(w[3]));
    return true;
  }
  if (w[0] == "mouse" && w.size() == 3 && (w[1] == "left" || w[1] == "right") && UpOrDown(w[2])) {
    SetMouseButton(w[1] == "right", w[2] == "down");
    return true;
  }
  if (w[0] == "input" && w.size() == 2 && w[1] == "fail") {
    LoseInput();
    return true;
  }
  if (w[0] == "input" && w.size() == 2 && w[1] == "unavailable") {
    // Felt at the next InputOpen; input that is already open stays open.
    SetInputUnavailable(true);
    return true;
  }
  return false;
}

}  // namespace headless

bool InputOpen() {
  if (g_input.unavailable) return false;
  g_input.open = true;
  return true;
}

void InputClose() {
  InputReleaseDevice(InputDevice::Mouse);
  InputReleaseDevice(InputDevice::Keyboard);
  g_input.open = false;
}

bool InputCreateDevice(InputDevice device) {
  if (!g_input.open) return false;
  g_input.created[Index(device)] = true;
  // A new device, or one created again, must be acquired before its first read.
  g_input.acquired[Index(device)] = false;
  return true;
}

void InputReleaseDevice(InputDevice device) {
  g_input.created[Index(device)] = false;
  g_input.acquired[Index(device)] = false;
}

bool InputSetCooperativeLevel(InputDevice device, WindowId window, bool) {
  return g_input.created[Index(device)] && window != kNoWindow;
}

bool InputAcquire(InputDevice device) {
  // The headless program always has the foreground.
  if (!g_input.created[Index(device)]) return false;
  g_input.acquired[Index(device)] = true;
  return true;
}

bool InputReadKeyboard(std::uint8_t (&state)[256]) {
  if (!g_input.created[kKeyboard] || !g_input.acquired[kKeyboard]) return false;
  std::memcpy(state, g_input.keys, sizeof state);
  return true;
}

bool InputReadMouse(MouseState& state) {
  if (!g_input.created[kMouse] || !g_input.acquired[kMouse]) return false;
  state.dx = internal::SaturateInt32(g_input.dx);
  state.dy = internal::SaturateInt32(g_input.dy);
  state.left = g_input.left;
  state.right = g_input.right;
  // Reached only by a successful read, so motion survives failed ones and is reported once.
  g_input.dx = g_input.dy = 0;
  return true;
}

bool GetCursorPos(std::int32_t& x, std::int32_t& y) {
  x = g_input.x;
  y = g_input.y;
  return true;
}

}  // namespace plat
