// Time for the whole program: a performance counter, a 32-bit millisecond
// tick that wraps, and sleep. Tests install a fake clock with SetClock.
#pragma once

#include <cstdint>

namespace plat {

class Clock {
 public:
  virtual ~Clock() = default;
  // False when the counter cannot be read.
  virtual bool QueryCounter(std::uint64_t& value) = 0;
  virtual std::uint64_t CounterFrequency() = 0;
  virtual std::uint32_t TickCount() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// steady_clock with a counter frequency of 1,000,000 per second.
Clock& RealClock();

// A clock that moves only when told to or when slept on; tests and the
// headless build's deterministic runs use it. The millisecond tick and the
// counter move together on AdvanceMs and Sleep; AdvanceCounter moves the
// counter alone.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::uint64_t frequency = 1000000) : frequency_(frequency) {}
  bool QueryCounter(std::uint64_t& value) override;
  std::uint64_t CounterFrequency() override { return frequency_; }
  std::uint32_t TickCount() override { return tick_; }
  void Sleep(std::uint32_t milliseconds) override;

  void AdvanceMs(std::uint32_t ms);
  void AdvanceCounter(std::uint64_t ticks) { counter_ += ticks; }
  void SetTick(std::uint32_t tick) { tick_ = tick; }
  void SetCounter(std::uint64_t counter) { counter_ = counter; }
  void SetFrequency(std::uint64_t frequency) { frequency_ = frequency; }
  void SetCounterFails(bool fails) { fails_ = fails; }

  std::uint64_t counter() const { return counter_; }
  std::uint64_t sleptMs() const { return sleptMs_; }
  std::uint32_t sleepCalls() const { return sleepCalls_; }
  std::uint32_t lastSleepMs() const { return lastSleepMs_; }

 private:
  std::uint64_t frequency_;
  std::uint64_t counter_ = 0;
  std::uint32_t tick_ = 0;
  std::uint64_t sleptMs_ = 0;
  std::uint32_t sleepCalls_ = 0;
  std::uint32_t lastSleepMs_ = 0;
  bool fails_ = false;
};

// Installs the clock every call below uses; nullptr restores the real one.
void SetClock(Clock* clock);
Clock& CurrentClock();

bool QueryPerformanceCounter(std::uint64_t& value);
std::uint64_t QueryPerformanceFrequency();
std::uint32_t GetTickCount();
void Sleep(std::uint32_t milliseconds);

}  // namespace plat
