// Game folders with a FIFO in place of a data file, and with temporaries
// left behind by a killed write: the game runs on, ends on time and says
// what it could not read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;

struct FifoCase {
  const char* file;      // replaced by a FIFO
  const char* logLine;   // the debug log holds it (null: none to look for)
  const char* trace;     // the trace holds this line end
  const char* notTrace;  // the trace holds no line ending so
  int status = 0;        // the game's exit status
};

TEST(OddFiles, AFifoInPlaceOfADataFileIsRefusedWithoutBlocking) {
  const FifoCase cases[] = {
      // The demo's fonts are in its pack: without it the folder is no game
      // folder, and the game ends at start-up.
      {"Data/NetRes.dat", "Can't Open Data File : Varlo2.dat", " window destroyed", " state 2", 1},
      {"Net/Maps/MapInfo.ini", nullptr, " state 8", " state 1"},  // no map to start a game on
      // A map file that cannot be read creates no session: the mode screen
      // stays.
      {"Net/Maps/arena/arena.map", "TMap::Check(arena.map) Fail", " state 9", " state 0"},
      {"music/ZbNet01.wav", "TMusic::Play(ZbNet01.wav) Fail", " state 1", nullptr},
      {"video/logo.avi", nullptr, "\n3 state 2", " state 12"},  // the title after the third logo frame
  };
  for (const FifoCase& c : cases) {
    SCOPED_TRACE(c.file);
    testsupport::TempDir dir;
    const std::string game = dir.path() + "/game";
    ASSERT_TRUE(e2e::MakeGameFolder(game));
    fs::remove(game + "/" + c.file);
    ASSERT_EQ(mkfifo((game + "/" + c.file).c_str(), 0644), 0);
    const std::string trace = dir.path() + "/trace.txt";
    // The lobby road hosts a game on the first map of the list; a road
    // that cannot go on ends at the deadline.
    ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-fifo\n0 trace " + trace + "\n0 deadline 3000\n" +
                                     e2e::EnterGame(game) + "98 quit\n"),
              c.status);
    const std::string log = ReadFile(game + "/debug.txt");
    if (c.logLine) {
      EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    }
    const std::string states = ReadFile(trace);
    EXPECT_NE(states.find(std::string(c.trace) + "\n"), std::string::npos) << states;
    if (c.notTrace) {
      EXPECT_EQ(states.find(std::string(c.notTrace) + "\n"), std::string::npos) << states;
    }
  }
}

// A pid that no process has any more.
pid_t DeadPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(OddFiles, TemporariesOfAKilledWriteAreRemovedByTheNextWrite) {
  testsupport::TempDir game;
  ASSERT_TRUE(e2e::MakeBareGameFolder(game.path()));
  const std::string stale = game.path() + "/.debug.txt.tmp" + std::to_string(DeadPid()) + ".0";
  const std::string live = game.path() + "/.debug.txt.tmp" + std::to_string(getpid()) + ".3";
  const std::string other = game.path() + "/.game.ini.tmp" + std::to_string(DeadPid()) + ".1";
  for (const std::string& path : {stale, live, other}) std::ofstream(path) << "half";
  ASSERT_EQ(e2e::RunGame(game.path(), "0 instance e2e-stale\n5 quit\n"), 0);
  EXPECT_TRUE(fs::exists(game.path() + "/debug.txt"));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));   // its writer still runs
  EXPECT_TRUE(fs::exists(other));  // another file's: left to its own next write
  // Nothing of the game's own write is left either.
  int temporaries = 0;
  for (const auto& entry : fs::directory_iterator(game.path())) {
    if (entry.path().filename().string().rfind(".debug.txt.tmp", 0) == 0) ++temporaries;
  }
  EXPECT_EQ(temporaries, 1);
}

}  // namespace
