// Shared pieces of the two back ends; not for use above src/platform.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/Display.h"

namespace plat::internal {

// SIGINT and SIGTERM end the application loop like a quit message.
void InstallQuitSignals();
bool QuitSignalled();
void ClearQuitSignal();

// Holds an abstract Unix socket named after the user and the given suffix;
// false when another process holds it. Abstract names live in the network
// namespace, so separate namespaces run separate instances.
bool AcquireNamedLock(const std::string& suffix);

// The login name UserName reports from now on instead of the system's
// (the headless build's "user" command); set false returns to the system's.
void SetUserName(bool set, const std::string& name);

// Summed mouse motion handed out as one 32-bit value.
inline std::int32_t SaturateInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The program's desktop (the display's picture), where the system cursor
// stays: 640x480 while no display is open.
inline void DesktopSize(int& width, int& height) {
  DisplayMode mode;
  if (!DisplayGetMode(mode)) mode = DisplayMode{640, 480, 1280, 0};
  width = std::max(mode.width, 1);
  height = std::max(mode.height, 1);
}

// A DirectDraw flip waited for the display's vertical blank; a present that
// returns at once would let a screen without a frame timer of its own (the
// title) run as fast as it can. The pacer sleeps, on the platform's clock,
// until one refresh interval after the previous present; a present that
// comes later than that, or a renderer that already waited, costs nothing.
class PresentPacer {
 public:
  // Called right after a present; refreshHz 0 means 60. `waited` tells that
  // the present itself waited for the display.
  void Pace(int refreshHz, bool waited = false);
  void Reset() { started_ = false; }

 private:
  bool started_ = false;
  std::uint64_t deadline_ = 0;  // counter value of the next refresh
};

}  // namespace plat::internal
