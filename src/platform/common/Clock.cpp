/*
 * Routes the program's counter, tick and sleep calls to one replaceable clock. The free functions
 * ask CurrentClock on each call, which gives the clock set by SetClock or else the steady system
 * clock. ManualClock moves only when told to, and its Sleep advances time instead of waiting.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {
namespace {

class SteadyClock final : public Clock {
 public:
  bool QueryCounter(std::uint64_t& value) override {
    value = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    return true;
  }
  // Matches the microseconds that QueryCounter returns.
  std::uint64_t CounterFrequency() override { return 1000000; }
  std::uint32_t TickCount() override {
    // Milliseconds since an arbitrary start, kept to 32 bits so that it wraps
    // like the system tick the program was written for.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  }
  void Sleep(std::uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

SteadyClock g_steady;
// Not owned: a clock must stay alive while it is set. Null selects g_steady.
std::atomic<Clock*> g_clock{nullptr};

}  // namespace

bool ManualClock::QueryCounter(std::uint64_t& value) {
  if (fails_) return false;
  value = counter_;
  return true;
}

void ManualClock::AdvanceMs(std::uint32_t ms) {
  tick_ += ms;
  // Multiplies before dividing to keep short steps: at 1500 counts a second, 1 ms adds 1 count,
  // the remainder being dropped.
  counter_ += frequency_ * ms / 1000;
}

void ManualClock::Sleep(std::uint32_t milliseconds) {
  ++sleepCalls_;
  sleptMs_ += milliseconds;
  lastSleepMs_ = milliseconds;
  AdvanceMs(milliseconds);
}

Clock& RealClock() { return g_steady; }

void SetClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

Clock& CurrentClock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : g_steady;
}

bool QueryPerformanceCounter(std::uint64_t& value) { return CurrentClock().QueryCounter(value); }
std::uint64_t QueryPerformanceFrequency() { return CurrentClock().CounterFrequency(); }
std::uint32_t GetTickCount() { return CurrentClock().TickCount(); }
void Sleep(std::uint32_t milliseconds) { CurrentClock().Sleep(milliseconds); }

}  // namespace plat
