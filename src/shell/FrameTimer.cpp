#include "shell/FrameTimer.h"

#include "platform/Clock.h"

TFrameTimer::TFrameTimer()
    : frequency(plat::QueryPerformanceFrequency()),
      ticksPerFrame(static_cast<std::uint32_t>(frequency / 30)),
      ticksPerMs(static_cast<std::uint32_t>(frequency / 1000)) {}

int TFrameTimer::Elapsed(std::uint32_t& ticks) {
  std::uint64_t now = 0;
  if (!plat::QueryPerformanceCounter(now)) return 0;
  // Differences of the low words stay right across a wrap of the low word.
  ticks = static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(lastCounter);
  lastCounter = now;
  return 1;
}

std::uint32_t TFrameTimer::CountFrame() {
  std::uint32_t ticks = 0;
  if (!Elapsed(ticks)) ticks = 0;
  frames += 1;
  elapsed += ticks;
  if (static_cast<std::uint32_t>(frequency) <= elapsed) {
    rate = frames;
    elapsed = 0;
    frames = 0;
  }
  return rate;
}

int TFrameTimer::LimitFrame() {
  const std::uint32_t due = frames * ticksPerFrame;
  if (due < elapsed) return 1;
  // Without a usable counter (frequency below 1000 per second) there is
  // nothing to pace by: do not divide by zero, do not sleep.
  if (ticksPerMs == 0) return 0;
  const std::uint32_t ms = (due - elapsed) / ticksPerMs;
  if (ms) plat::Sleep(ms);
  return 0;
}

int IntervalPassed(std::uint32_t& stamp, std::uint32_t milliseconds) {
  const std::uint32_t now = plat::GetTickCount();
  if (now - stamp < milliseconds) return 0;
  stamp = now;
  return 1;
}
