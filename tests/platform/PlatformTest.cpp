#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/System.h"
#include "platform/common/Internal.h"
#include "platform/headless/HeadlessInternal.h"
#include "platform/headless/Script.h"

namespace {

TEST(HeadlessScript, ParsesFramesAndCommandsAndReportsBadLines) {
  std::vector<std::string> errors;
  const auto lines = plat::headless::ParseScript(
      "# a comment\n0 trace t.txt\r\n\n  12 key 30 down   # press A\nx quit\n7\n5screenshot a\n3 quit\n", errors);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].frame, 0u);
  EXPECT_EQ(lines[0].words, (std::vector<std::string>{"trace", "t.txt"}));
  EXPECT_EQ(lines[1].frame, 12u);
  EXPECT_EQ(lines[1].words, (std::vector<std::string>{"key", "30", "down"}));
  EXPECT_EQ(lines[1].lineNumber, 4);
  EXPECT_EQ(lines[2].words, (std::vector<std::string>{"quit"}));
  EXPECT_EQ(errors.size(), 3u);  // "x", the frame without a command, "5screenshot"
}

TEST(System, UserNameIsTheEffectiveUsersLogin) {
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(plat::UserName(), pw->pw_name);
}

}  // namespace

// A present that returns at once is paced to the display's refresh on the
// platform's clock; later presents, and ones the display held back, cost
// nothing.
namespace {

TEST(PresentPacer, PresentsComeAtTheRefreshIntervalAndLateOnesDoNotWait) {
  plat::ManualClock clock;
  plat::SetClock(&clock);
  plat::internal::PresentPacer pacer;
  pacer.Pace(60);  // the first present starts the schedule
  std::uint64_t start = clock.counter();
  for (int i = 0; i < 60; ++i) pacer.Pace(60);
  // Sixty presents take a second, within a millisecond.
  EXPECT_NEAR(static_cast<double>(clock.counter() - start), 1000000.0, 1000.0);
  // A present that comes a whole interval late does not wait; nor does one
  // the display already held back.
  const std::uint32_t sleeps = clock.sleepCalls();
  clock.AdvanceMs(40);
  pacer.Pace(60);
  clock.AdvanceMs(5);
  pacer.Pace(60, true);
  EXPECT_EQ(clock.sleepCalls(), sleeps);
  // 30 frames a second (the game state's own pace) never wait either.
  for (int i = 0; i < 30; ++i) {
    clock.AdvanceMs(34);
    pacer.Pace(60);
  }
  EXPECT_EQ(clock.sleepCalls(), sleeps);
  // An unknown refresh rate counts as 60.
  start = clock.counter();
  for (int i = 0; i < 61; ++i) pacer.Pace(0);
  EXPECT_NEAR(static_cast<double>(clock.counter() - start), 1000000.0, 17000.0);
  plat::SetClock(nullptr);
}

}  // namespace

// The memory display paces its presents to the refresh whether or not they
// wait for it; for the benchmarks, which time a frame's work, it can leave
// them unpaced.
namespace {

TEST(HeadlessDisplay, PresentsArePacedUnlessTheRefreshIsFree) {
  struct Case {
    const char* refresh;
    std::uint32_t sleptMs;  // what 61 presents (one to start the schedule) sleep
  };
  const Case cases[] = {{"wait", 1000}, {"none", 1000}, {"free", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refresh);
    plat::ManualClock clock;
    plat::SetClock(&clock);
    plat::headless::ResetDisplay();
    ASSERT_TRUE(plat::headless::HandleDisplayCommand({"refresh", c.refresh}));
    ASSERT_TRUE(plat::DisplayCreateSurface(8, 8));
    const std::vector<std::uint16_t> pixels(64, 0x1234);
    for (int i = 0; i < 61; ++i) ASSERT_TRUE(plat::DisplayPresent(pixels.data(), 16, 8, 8, plat::PresentRect{0, 0, 8, 8}));
    EXPECT_NEAR(static_cast<double>(clock.sleptMs()), c.sleptMs, 16.0);
    EXPECT_EQ(plat::headless::PresentCount(), 61u);
    plat::headless::ResetDisplay();
    plat::SetClock(nullptr);
  }
}

}  // namespace
