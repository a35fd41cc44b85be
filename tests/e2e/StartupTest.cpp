// Start-up, the first screen states and shut-down of the headless game.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "e2e/Headless.h"
#include "support/TestSupport.h"

namespace {

using e2e::InOrder;
using e2e::Lines;
using e2e::ReadFile;

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(Startup, EmptyGameFolderRunsTheLogoThenTheTitleAndLogsOnQuit) {
  testsupport::TempDir game;
  const std::string trace = game.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(game.path(), "0 trace " + trace + "\n0 instance e2e-startup\n20 quit\n"), 0);

  const auto log = Lines(ReadFile(game.path() + "/debug.txt"));
  EXPECT_TRUE(InOrder(log, {"Can't Open Data File : Varlo2.dat", "ASC12.FNT Load fail !",
                            "16 Dot Font File Load fail !", "20 Dot Font File Load fail !", "nLogoCount 1",
                            "nLogoCount 2", "nLogoCount 3"}))
      << ReadFile(game.path() + "/debug.txt");
  EXPECT_EQ(Count(log, "nLogoCount"), 3);
  EXPECT_EQ(Count(log, "DirectDraw Init fail"), 0);

  // Title, then logo at start-up; after the third logo frame, the title.
  const auto states = Lines(ReadFile(trace));
  EXPECT_TRUE(InOrder(states, {"0 state 2", "0 window popup style", "0 state 3", "0 window shown maximised",
                               "3 state 2", "20 window destroyed"}))
      << ReadFile(trace);
}

TEST(Startup, CloseRequestAndSignalEndTheLoopWithShutDown) {
  for (const char* ending : {"close", "signal"}) {
    SCOPED_TRACE(ending);
    testsupport::TempDir game;
    ASSERT_EQ(e2e::RunGame(game.path(), std::string("0 instance e2e-close\n5 ") + ending + "\n"), 0);
    const auto log = Lines(ReadFile(game.path() + "/debug.txt"));
    EXPECT_EQ(Count(log, "nLogoCount"), 3);
  }
}

TEST(Startup, SecondInstanceEndsBeforeItsFirstFrameAndStillLogs) {
  testsupport::TempDir first, second;
  const std::string firstTrace = first.path() + "/trace.txt";
  e2e::Process running = e2e::StartGame(first.path(), "0 trace " + firstTrace + "\n0 instance e2e-second\n");
  ASSERT_TRUE(e2e::WaitForText(firstTrace, "3 state 2", 10000));

  const std::string secondTrace = second.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(second.path(), "0 trace " + secondTrace + "\n0 instance e2e-second\n100 quit\n"), 0);
  const auto log = Lines(ReadFile(second.path() + "/debug.txt"));
  EXPECT_TRUE(InOrder(log, {"Can't Open Data File : Varlo2.dat", "20 Dot Font File Load fail !"}));
  EXPECT_EQ(Count(log, "nLogoCount"), 0);
  // Start-up ran (states 2 and 3), and no idle call ever did.
  const auto states = Lines(ReadFile(secondTrace));
  EXPECT_TRUE(InOrder(states, {"0 state 2", "0 state 3", "0 window destroyed"})) << ReadFile(secondTrace);

  ASSERT_EQ(kill(running.pid, SIGTERM), 0);
  EXPECT_EQ(e2e::WaitFor(running, 10000), 0);
  EXPECT_EQ(Count(Lines(ReadFile(first.path() + "/debug.txt")), "nLogoCount"), 3);
}

TEST(Startup, DisplayWithoutSixteenBitsShowsTheMessageBoxAndEnds) {
  testsupport::TempDir game;
  const std::string trace = game.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(game.path(), "0 trace " + trace + "\n0 instance e2e-bpp\n0 bpp 32\n50 quit\n"), 0);
  const auto states = Lines(ReadFile(trace));
  EXPECT_EQ(Count(states, "0 message box \"Screen BPP should be 16 !\""), 1) << ReadFile(trace);
  EXPECT_EQ(Count(states, "0 state"), 0);  // no screen state was entered
  const auto log = Lines(ReadFile(game.path() + "/debug.txt"));
  EXPECT_TRUE(InOrder(log, {"RGB Bit Count   = 32", "DirectDraw Init fail !"}));
  EXPECT_EQ(Count(log, "DirectInput"), 0);
  EXPECT_EQ(Count(log, "nLogoCount"), 0);
}

TEST(Startup, TheDemoGameFolderStarts) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-demo\n10 screenshot " + dir.path() + "/shot.bmp\n10 quit\n"), 0);
  const std::string shot = ReadFile(dir.path() + "/shot.bmp");
  ASSERT_GE(shot.size(), 54u + 640u * 480u * 3u);
  EXPECT_EQ(shot.substr(0, 2), "BM");
  EXPECT_EQ(Count(Lines(ReadFile(game + "/debug.txt")), "nLogoCount"), 3);
}

}  // namespace
