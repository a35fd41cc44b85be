// The map list is read once a visit of the lobby's session screens, and
// what was read there serves the map choice, the checks of a join and the
// start of the game: counted as the openings of "MapInfo.ini" (inotify)
// against the entries of the session list (state 7) in the trace.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/NetGames.h"
#include "support/TestSupport.h"

namespace {

using e2e::NetGames;

// Counts the openings of one file by any process.
class OpenCounter {
 public:
  explicit OpenCounter(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The close between two openings keeps them apart: two events alike in
    // a row would be merged into one.
    if (fd_ >= 0) watch_ = inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE);
  }
  ~OpenCounter() {
    if (fd_ >= 0) close(fd_);
  }
  bool Watching() const { return watch_ >= 0; }
  // The openings since the last call.
  int Take() {
    alignas(inotify_event) char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->mask & IN_OPEN) ++opens_;
        p += sizeof(inotify_event) + e->len;
      }
    }
    const int taken = opens_;
    opens_ = 0;
    return taken;
  }

 private:
  int fd_ = -1;
  int watch_ = -1;
  int opens_ = 0;
};

using testsupport::Count;

std::string MapInfo(const std::string& folder) { return folder + "/Net/Maps/MapInfo.ini"; }

// Hosting, with a step back from the map choice to the session list on the
// way: two visits.
TEST(MapListReads, OneReadAVisitOnTheWayToAHostedGame) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  const std::string trace = dir.path() + "/trace.txt";
  const std::string session = "\\ini\\ui\\SelectSession", map = "\\ini\\ui\\SelectMap",
                    mode = "\\ini\\ui\\SelectMode";
  e2e::LobbyScript s(game);
  s.Raw("0 instance e2e-mapreads\n0 trace " + trace + "\n").Command("clock manual 10").WaitState(2);
  e2e::ToSessionList(s, "", 0, 1);
  s.ClickRow(session, "SessionList.ini", 0).ClickWidget(session, "OkBtn.ini").WaitState(8);
  s.ClickWidget(map, "BackBtn.ini").WaitState(7);
  s.ClickRow(session, "SessionList.ini", 0).ClickWidget(session, "OkBtn.ini").WaitState(8);
  s.ClickRow(map, "MapList.ini", 0).ClickWidget(map, "OkBtn.ini").WaitState(9);
  s.ClickRow(mode, "ModeList.ini", 0).ClickWidget(mode, "OkBtn.ini").WaitState(1);
  s.Pause(30).Command("quit");
  OpenCounter opens(MapInfo(game));
  ASSERT_TRUE(opens.Watching());
  ASSERT_EQ(e2e::RunGame(game, s.Text()), 0);
  const std::string states = e2e::ReadFile(trace);
  ASSERT_NE(states.find(" state 1\n"), std::string::npos) << states;
  const int visits = Count(states, " state 7\n");
  EXPECT_EQ(visits, 2) << states;
  EXPECT_EQ(opens.Take(), visits);
}

TEST(MapListReads, OneReadOnTheWayToAJoinedGame) {
  if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  NetGames games(NetGames::Wire::Loopback, 2);
  ASSERT_TRUE(games.Prepare(1, "Ann", 0, e2e::HostSession(0) + "600 quit\n"));
  ASSERT_TRUE(games.Prepare(2, "Bob", 1, e2e::JoinSession() + "60 quit\n"));
  OpenCounter host(MapInfo(games.Folder(1))), joiner(MapInfo(games.Folder(2)));
  ASSERT_TRUE(host.Watching() && joiner.Watching());
  games.Start(1);
  ASSERT_TRUE(games.WaitFor(1, e2e::kInGame, 60000)) << games.Trace(1);
  games.Start(2);
  ASSERT_TRUE(games.WaitFor(2, e2e::kInGame, 60000)) << games.Trace(2) << games.DebugLog(2);
  EXPECT_EQ(games.WaitEnd(2, 20000), 0);
  games.Quit(1);
  EXPECT_EQ(games.WaitEnd(1, 20000), 0);
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Count(games.Trace(n), " state 7\n"), 1) << games.Trace(n);
  }
  EXPECT_EQ(host.Take(), 1);
  EXPECT_EQ(joiner.Take(), 1);
}

}  // namespace
