/*
 * Checks frame pacing and interval timing against a manual clock, so every tick count and sleep is
 * exact. A timer reads the counter frequency when it is constructed, which is why each test sets
 * up its clock first. Counting a frame adds the ticks since the last reading, and limiting it then
 * sleeps off whatever is left before the frame is due. The interval checks use the millisecond
 * tick instead and keep their state in a stamp the caller owns.
 */
#include <gtest/gtest.h>

#include "shell/FrameTimer.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ScopedManualClock;

TEST(FrameTimer, DerivesTicksFromTheFrequency) {
  struct Case {
    std::uint64_t frequency;
    std::uint32_t perFrame, perMs;
  };
  // Division truncates: 1000000 / 30 gives 33333. A zero frequency leaves both divisors zero.
  for (const Case& c : {Case{3000000, 100000, 3000}, Case{1000000, 33333, 1000}, Case{0, 0, 0}}) {
    ScopedManualClock clock(c.frequency);
    TFrameTimer t;
    EXPECT_EQ(t.ticksPerFrame, c.perFrame) << c.frequency;
    EXPECT_EQ(t.ticksPerMs, c.perMs) << c.frequency;
    EXPECT_EQ(t.targetRate, 30u);
    EXPECT_EQ(t.stamp, 0u);
  }
}

TEST(FrameTimer, FastFrameSleepsToItsDueTickAndLateFrameDoesNot) {
  ScopedManualClock clock(3000000);
  TFrameTimer t;
  std::uint32_t ignored;
  t.Elapsed(ignored);  // start measuring now

  clock->AdvanceCounter(30000);  // 10 ms of work, due at 100000
  t.CountFrame();
  EXPECT_EQ(t.LimitFrame(), 0);
  EXPECT_EQ(clock->sleepCalls(), 1u);
  // 70000 ticks remain, and 70000 / 3000 sleeps 23 whole milliseconds, so the wake-up comes
  // slightly early rather than late.
  EXPECT_EQ(clock->lastSleepMs(), (100000u - 30000u) / 3000u);

  // The sleep moved the counter; now a frame of 60 ms is behind schedule.
  clock->AdvanceCounter(180000);
  t.CountFrame();
  const std::uint32_t calls = clock->sleepCalls();
  // 1 reports a frame already past its due tick; 0 covers a frame that was in time.
  EXPECT_EQ(t.LimitFrame(), 1);
  EXPECT_EQ(clock->sleepCalls(), calls);
}

TEST(FrameTimer, ThirtyFramesOfWorkFillOneSecond) {
  ScopedManualClock clock(1000000);
  TFrameTimer t;
  std::uint32_t ignored;
  t.Elapsed(ignored);
  std::uint32_t rate = 0;
  for (int frame = 0; frame < 30; ++frame) {
    clock->AdvanceMs(5);
    rate = t.CountFrame();
    t.LimitFrame();
  }
  // The 30th frame ends within a frame of the second; the next count closes it.
  EXPECT_GE(clock->counter(), 990000u);
  EXPECT_LE(clock->counter(), 1000000u);
  clock->AdvanceMs(40);
  rate = t.CountFrame();
  // The extra 40 ms carries the total past 1000000 ticks, so this 31st count returns the rate and
  // restarts both totals.
  EXPECT_EQ(rate, 31u);
  EXPECT_EQ(t.frames, 0u);
  EXPECT_EQ(t.elapsed, 0u);
}

TEST(FrameTimer, NoCounterNeitherDividesNorSleeps) {
  ScopedManualClock clock(0);
  TFrameTimer t;
  for (int i = 0; i < 5; ++i) {
    clock->AdvanceMs(1);
    t.CountFrame();
    EXPECT_EQ(t.LimitFrame(), 0);
  }
  EXPECT_EQ(clock->sleepCalls(), 0u);
}

TEST(FrameTimer, FailedCounterReadCountsNoTicks) {
  ScopedManualClock clock(1000000);
  TFrameTimer t;
  std::uint32_t ticks = 77;
  t.Elapsed(ticks);
  clock->AdvanceCounter(5000);
  clock->SetCounterFails(true);
  ticks = 77;
  EXPECT_EQ(t.Elapsed(ticks), 0);
  // A failed read leaves the caller's variable untouched.
  EXPECT_EQ(ticks, 77u);
  t.CountFrame();
  EXPECT_EQ(t.elapsed, 0u);
  EXPECT_EQ(t.frames, 1u);
  clock->SetCounterFails(false);
  EXPECT_EQ(t.Elapsed(ticks), 1);
  EXPECT_EQ(ticks, 5000u);  // measured from the last good reading
}

TEST(FrameTimer, ElapsedSurvivesAWrapOfTheLowWord) {
  ScopedManualClock clock(1000000);
  clock->SetCounter(0xFFFFFFF0ull);
  TFrameTimer t;
  std::uint32_t ticks;
  t.Elapsed(ticks);
  clock->AdvanceCounter(0x20);
  ASSERT_EQ(t.Elapsed(ticks), 1);
  // The low word goes from 0xFFFFFFF0 to 0x10, and unsigned subtraction still yields 0x20.
  EXPECT_EQ(ticks, 0x20u);
}

TEST(IntervalPassedTest, Table) {
  struct Case {
    std::uint32_t stamp, now, interval;
    int passed;
    std::uint32_t stampAfter;
  };
  const Case cases[] = {
      {1000, 1000, 0, 1, 1000},           // 0 always passes and renews
      {1000, 5000, 0, 1, 5000},
      {1000, 1499, 500, 0, 1000},
      {1000, 1500, 500, 1, 1500},
      {0xFFFFFF00u, 0x000000F3u, 500, 0, 0xFFFFFF00u},  // 499 across the wrap
      {0xFFFFFF00u, 0x000000F4u, 500, 1, 0x000000F4u},  // 500 across the wrap
  };
  for (const Case& c : cases) {
    ScopedManualClock clock;
    clock->SetTick(c.now);
    std::uint32_t stamp = c.stamp;
    EXPECT_EQ(IntervalPassed(stamp, c.interval), c.passed) << c.stamp << " " << c.now;
    // The stamp moves to the current tick only on a pass; a refusal keeps it, so waiting time
    // accumulates.
    EXPECT_EQ(stamp, c.stampAfter);
  }
}

TEST(IntervalPassedTest, FiveHundredPassesAtMostOncePerFiveHundredMs) {
  ScopedManualClock clock;
  std::uint32_t stamp = 0;
  int passes = 0;
  for (int ms = 0; ms < 5000; ++ms) {
    passes += IntervalPassed(stamp, 500);
    clock->AdvanceMs(1);
  }
  // The clock advances after each check, so the last one sees 4999 and a tenth pass never comes.
  EXPECT_EQ(passes, 9);  // at 500, 1000, ..., 4500
}

}  // namespace
