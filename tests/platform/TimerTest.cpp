// The window timers on a manual clock: due once per period, late ones run
// once, set again restarts, kill stops, the tick's wrap is no gap.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

std::vector<int> g_fired;

void Note(void* context, std::uint32_t id) { g_fired.push_back(static_cast<int>(id) * 10 + *static_cast<int*>(context)); }

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_fired.clear(); }
  void TearDown() override {
    plat::KillTimer(plat::kFormWindow, 100);
    plat::KillTimer(plat::kFormWindow, 7);
    plat::KillTimer(plat::kViewWindow, 100);
  }
  testsupport::ScopedManualClock clock_;
  int one_ = 1, two_ = 2;
};

TEST_F(TimerTest, ATimerRunsOncePerPeriodAndALateOneOnce) {
  clock_->SetTick(1000);
  ASSERT_TRUE(plat::SetTimer(plat::kFormWindow, 100, 500, Note, &one_));
  EXPECT_TRUE(plat::TimerIsSet(plat::kFormWindow, 100));
  EXPECT_FALSE(plat::TimerIsSet(plat::kViewWindow, 100));
  clock_->AdvanceMs(499);
  plat::RunDueTimers();
  EXPECT_TRUE(g_fired.empty());
  clock_->AdvanceMs(1);
  plat::RunDueTimers();
  plat::RunDueTimers();
  EXPECT_EQ(g_fired, (std::vector<int>{1001}));
  clock_->AdvanceMs(1700);  // three periods late: once
  plat::RunDueTimers();
  EXPECT_EQ(g_fired.size(), 2u);
  // Set again: the period starts afresh, with the new procedure's context.
  clock_->AdvanceMs(400);
  ASSERT_TRUE(plat::SetTimer(plat::kFormWindow, 100, 500, Note, &two_));
  clock_->AdvanceMs(400);
  plat::RunDueTimers();
  EXPECT_EQ(g_fired.size(), 2u);
  clock_->AdvanceMs(100);
  plat::RunDueTimers();
  EXPECT_EQ(g_fired.back(), 1002);
  plat::KillTimer(plat::kFormWindow, 100);
  EXPECT_FALSE(plat::TimerIsSet(plat::kFormWindow, 100));
  clock_->AdvanceMs(5000);
  plat::RunDueTimers();
  EXPECT_EQ(g_fired.size(), 3u);
}

TEST_F(TimerTest, TimersOfWindowsAndIdsAreApartAndTheWrapIsNoGap) {
  clock_->SetTick(0xFFFFFF00u);
  ASSERT_TRUE(plat::SetTimer(plat::kFormWindow, 7, 300, Note, &one_));
  ASSERT_TRUE(plat::SetTimer(plat::kViewWindow, 100, 200, Note, &two_));
  clock_->AdvanceMs(200);  // past the wrap
  plat::RunDueTimers();
  EXPECT_EQ(g_fired, (std::vector<int>{1002}));
  clock_->AdvanceMs(100);
  plat::RunDueTimers();
  EXPECT_EQ(g_fired, (std::vector<int>{1002, 71}));
  EXPECT_FALSE(plat::SetTimer(plat::kFormWindow, 8, 100, nullptr, nullptr));
}

}  // namespace
