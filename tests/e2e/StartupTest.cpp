// Start-up, the first screen states and shut-down of the headless game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "support/TestSupport.h"

namespace {

using e2e::InOrder;
using e2e::Lines;
using e2e::ReadFile;

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(Startup, ABareGameFolderRunsTheLogoThenTheTitleAndLogsOnQuit) {
  testsupport::TempDir game;
  ASSERT_TRUE(e2e::MakeBareGameFolder(game.path()));
  const std::string trace = game.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(game.path(), "0 trace " + trace + "\n0 instance e2e-startup\n20 quit\n"), 0);

  const auto log = Lines(ReadFile(game.path() + "/debug.txt"));
  EXPECT_TRUE(InOrder(log, {"Can't Open Data File : Varlo2.dat", "16 Dot Font File Load fail !",
                            "20 Dot Font File Load fail !", "nLogoCount 1", "nLogoCount 2", "nLogoCount 3"}))
      << ReadFile(game.path() + "/debug.txt");
  EXPECT_EQ(Count(log, "nLogoCount"), 3);
  EXPECT_EQ(Count(log, "DirectDraw Init fail"), 0);
  EXPECT_EQ(Count(log, "ASC12.FNT Load fail"), 0);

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
    ASSERT_TRUE(e2e::MakeBareGameFolder(game.path()));
    ASSERT_EQ(e2e::RunGame(game.path(), std::string("0 instance e2e-close\n5 ") + ending + "\n"), 0);
    const auto log = Lines(ReadFile(game.path() + "/debug.txt"));
    EXPECT_EQ(Count(log, "nLogoCount"), 3);
  }
}

// Started without a display the game says so and ends with status 1, instead
// of running unseen on SDL's offscreen driver.
TEST(Startup, TheGameWithoutADisplayExitsOneWithAMessage) {
  testsupport::TempDir game;
  const std::string err = game.path() + "/stderr.txt";
  const std::string command = "cd '" + game.path() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "
                              "timeout " + std::to_string(testsupport::Scaled(60000) / 1000) + " '" + e2e::GameBinary() + "' 2>'" + err + "' >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << ReadFile(err);
  EXPECT_NE(ReadFile(err).find("varlo2net: no display"), std::string::npos) << ReadFile(err);
  // It still shut down in order and wrote its log.
  EXPECT_NE(ReadFile(game.path() + "/debug.txt").find("DirectDraw Init fail !"), std::string::npos);
}

// Started in a folder without the pack and without a font, the game says so
// on the console and ends with status 1, before a single frame, its debug log
// written. The script never quits: the game has to end by itself.
TEST(Startup, AFolderThatIsNoGameFolderIsNamedOnTheConsoleAndEndsWithOne) {
  testsupport::TempDir game;
  const std::string trace = game.path() + "/trace.txt";
  e2e::Process p = e2e::StartGame(game.path(), "0 instance e2e-empty\n0 trace " + trace + "\n");
  ASSERT_EQ(e2e::WaitFor(p, 20000), 1);
  const std::string err = ReadFile(p.stderrPath);
  EXPECT_NE(err.find("holds neither the resource pack (Data/NetRes.dat) nor the fonts"), std::string::npos) << err;
  EXPECT_NE(err.find("Can't Open Data File : Varlo2.dat"), std::string::npos) << err;
  EXPECT_NE(err.find("20 Dot Font File Load fail !"), std::string::npos) << err;
  const auto log = Lines(ReadFile(game.path() + "/debug.txt"));
  EXPECT_TRUE(InOrder(log, {"Can't Open Data File : Varlo2.dat", "ASC12.FNT Load fail !",
                            "16 Dot Font File Load fail !", "20 Dot Font File Load fail !"}))
      << ReadFile(game.path() + "/debug.txt");
  EXPECT_EQ(Count(log, "nLogoCount"), 0);
  const std::string states = ReadFile(trace);
  EXPECT_EQ(states.find(" state "), std::string::npos) << states;
  EXPECT_NE(states.find("window destroyed"), std::string::npos) << states;
}

// An exception escaping a frame, of any type, is shown and the program
// still shuts down and writes its debug log.
TEST(Startup, AnEscapingExceptionOfAnyTypeStillWritesTheDebugLog) {
  for (const char* kind : {"exception", "other"}) {
    SCOPED_TRACE(kind);
    testsupport::TempDir game;
    ASSERT_TRUE(e2e::MakeBareGameFolder(game.path()));
    const std::string trace = game.path() + "/trace.txt";
    e2e::Process p =
        e2e::StartGame(game.path(), "0 instance e2e-throw\n0 trace " + trace + "\n5 throw " + kind + "\n50 quit\n");
    ASSERT_EQ(e2e::WaitFor(p, 20000), 0);
    const auto log = Lines(ReadFile(game.path() + "/debug.txt"));
    EXPECT_EQ(Count(log, "nLogoCount"), 3);
    EXPECT_NE(ReadFile(trace).find("message box"), std::string::npos);
    EXPECT_NE(ReadFile(trace).find("window destroyed"), std::string::npos);
    // The loop ended at the exception: no frame after it.
    EXPECT_EQ(ReadFile(trace).find("\n6 "), std::string::npos);
  }
}

// On a display whose present does not wait, the title (which never sleeps)
// presents at the refresh interval, 60 a second; the game state keeps its
// own 30 frames a second. The clock moves only by what the program sleeps.
TEST(Startup, FlipsArePacedToTheRefreshAndTheGameKeepsThirty) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  const std::string trace = dir.path() + "/trace.txt";
  // Escape ends the logo video; the title from idle call 10 on; from 200
  // the lobby road (its screens paced as the title) starts the game.
  e2e::LobbyScript road(game);
  road.Raw("0 instance e2e-pace\n0 trace " + trace + "\n0 clock manual 0\n0 refresh none\n");
  road.Raw("3 key 1 down\n5 key 1 up\n100 trace-time\n160 trace-time\n").At(200).WaitState(2);
  e2e::HostFromTitle(road, {});
  road.At(98).Command("trace-time").At(128).Command("trace-time").Command("quit");
  ASSERT_EQ(e2e::RunGame(game, road.Text()), 0);
  std::vector<long> ticks;
  std::string states;
  for (const std::string& l : Lines(ReadFile(trace))) {
    const std::size_t at = l.find(" tick ");
    if (at != std::string::npos) ticks.push_back(std::stol(l.substr(at + 6)));
    if (l.find(" state 1") != std::string::npos && l.size() == l.find(" state 1") + 8) states += l + ";";
  }
  ASSERT_EQ(ticks.size(), 4u) << ReadFile(trace);
  ASSERT_FALSE(states.empty()) << ReadFile(trace);
  // 60 title frames: one second.
  EXPECT_NEAR(ticks[1] - ticks[0], 1000, 20);
  // 30 game frames: one second too.
  EXPECT_NEAR(ticks[3] - ticks[2], 1000, 40);
}

TEST(Startup, SecondInstanceEndsBeforeItsFirstFrameAndStillLogs) {
  testsupport::TempDir first, second;
  ASSERT_TRUE(e2e::MakeBareGameFolder(first.path()));
  ASSERT_TRUE(e2e::MakeBareGameFolder(second.path()));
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

TEST(Startup, DisplayWithoutSixteenBitsShowsTheMessageBoxAndEndsWithOne) {
  testsupport::TempDir game;
  const std::string trace = game.path() + "/trace.txt";
  ASSERT_EQ(e2e::RunGame(game.path(), "0 trace " + trace + "\n0 instance e2e-bpp\n0 bpp 32\n50 quit\n"), 1);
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
