// The window timers: a small table on the main thread, checked by the
// application loop between idle calls against the current clock.
#include <array>

#include "platform/Clock.h"
#include "platform/Platform.h"

namespace plat {
namespace {

struct Timer {
  WindowId window = kNoWindow;
  std::uint32_t id = 0;
  std::uint32_t period = 0;
  std::uint32_t last = 0;
  TimerProc proc = nullptr;
  void* context = nullptr;
};

constinit std::array<Timer, 8> g_timers{};

Timer* Find(WindowId window, std::uint32_t id) {
  for (Timer& t : g_timers) {
    if (t.proc && t.window == window && t.id == id) return &t;
  }
  return nullptr;
}

}  // namespace

bool SetTimer(WindowId window, std::uint32_t id, std::uint32_t periodMs, TimerProc proc, void* context) {
  if (!proc) return false;
  Timer* t = Find(window, id);
  for (Timer& free : g_timers) {
    if (t) break;
    if (!free.proc) t = &free;
  }
  if (!t) return false;
  *t = Timer{window, id, periodMs, GetTickCount(), proc, context};
  return true;
}

void KillTimer(WindowId window, std::uint32_t id) {
  if (Timer* t = Find(window, id)) *t = Timer{};
}

bool TimerIsSet(WindowId window, std::uint32_t id) { return Find(window, id) != nullptr; }

void RunDueTimers() {
  for (Timer& t : g_timers) {
    if (!t.proc) continue;
    const std::uint32_t now = GetTickCount();
    // Unsigned difference: the tick wraps after 49 days.
    if (now - t.last < t.period) continue;
    t.last = now;
    // The procedure may kill or set timers, this one included.
    const TimerProc proc = t.proc;
    void* const context = t.context;
    proc(context, t.id);
  }
}

}  // namespace plat
