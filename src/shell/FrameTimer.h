// Frame pacing with the performance counter, and the millisecond interval
// test of the interface timers.
#pragma once

#include <cstdint>

class TFrameTimer {
 public:
  // Reads the counter frequency (a constant of the clock, no device access).
  TFrameTimer();

  // Ticks since the previous measurement; 0 (and nothing changes) when the
  // counter cannot be read.
  int Elapsed(std::uint32_t& ticks);
  // Counts one frame; returns the rate of the last full second.
  std::uint32_t CountFrame();
  // Sleeps until the current frame is due; 1 when the frame is already late.
  int LimitFrame();

  std::uint32_t stamp = 0;
  std::uint64_t lastCounter = 0;
  std::uint64_t frequency = 0;
  std::uint32_t targetRate = 30;
  std::uint32_t rate = 0;
  std::uint32_t frames = 0;
  std::uint32_t elapsed = 0;
  std::uint32_t ticksPerFrame = 0;
  std::uint32_t ticksPerMs = 0;
};

// 1 (and the stamp renewed) when at least the interval has passed since the
// stamp on the millisecond tick; an interval of 0 always passes.
int IntervalPassed(std::uint32_t& stamp, std::uint32_t milliseconds);
