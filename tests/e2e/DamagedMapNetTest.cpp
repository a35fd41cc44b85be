// A map file that is missing, cut short or a folder keeps a machine out of
// every network game on that map: its host creates no session (the mode
// screen stays, as on a failed creation), its joiner does not join (the
// session list says "加入游戏失败."), and the debug log names the file and
// what was wrong.
// Three machines on the loopback of a network namespace (root only): Ann
// hosts with a good map, Cid tries to host with the damaged one, then Bob
// with the damaged one tries to join Ann.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/NetGames.h"
#include "engine/Gb2312.h"
#include "support/TestSupport.h"

namespace {

using e2e::Has;

using e2e::NetGames;

enum class Damage { Missing, Truncated, Folder };

std::string DamageName(const ::testing::TestParamInfo<Damage>& info) {
  switch (info.param) {
    case Damage::Missing: return "Missing";
    case Damage::Truncated: return "Truncated";
    case Damage::Folder: return "Folder";
  }
  return "";
}

void DamageMap(const std::string& folder, Damage damage) {
  const std::string map = folder + "/Net/Maps/arena/arena.map";
  const std::string bytes = e2e::ReadFile(map);
  std::filesystem::remove(map);
  if (damage == Damage::Truncated) std::ofstream(map, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  if (damage == Damage::Folder) std::filesystem::create_directory(map);
}

// The road to the title, past the logo video.
e2e::LobbyScript ToTitle() {
  e2e::LobbyScript s(e2e::DemoFolder());
  s.Raw("3 key 1 down\n5 key 1 up\n").At(6).WaitState(2);
  return s;
}

// Hosts a death match on the arena as the machine's character, then marks
// the trace (a "tick" line) a second after OK, whatever OK led to.
std::string TryToHost() {
  const std::string session = "\\ini\\ui\\SelectSession", map = "\\ini\\ui\\SelectMap", mode = "\\ini\\ui\\SelectMode";
  e2e::LobbyScript s = ToTitle();
  e2e::ToSessionList(s, "", 0, 2);
  s.ClickRow(session, "SessionList.ini", 0).ClickWidget(session, "OkBtn.ini").WaitState(8);
  s.ClickRow(map, "MapList.ini", 0).ClickWidget(map, "OkBtn.ini").WaitState(9);
  s.ClickRow(mode, "ModeList.ini", 0).ClickWidget(mode, "OkBtn.ini").Pause(60).Command("trace-time");
  return s.Text();
}

// Joins the first session listed, then marks the trace a second after OK.
std::string TryToJoin() {
  e2e::LobbyScript s = ToTitle();
  e2e::JoinFirstFromTitle(s, "", 0, 2);
  s.Pause(60).Command("trace-time");
  return s.Text();
}

class DamagedMap : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    if (!NetGames::Available()) GTEST_SKIP() << "network games need root, unshare and ip";
  }
};

TEST_P(DamagedMap, KeepsItsHostAndItsJoinerOutOfTheGameWithALogLine) {
  NetGames games(NetGames::Wire::Loopback, 3);
  ASSERT_TRUE(games.Prepare(1, "Ann", 0, e2e::HostSession(0) + "3600 quit\n"));
  ASSERT_TRUE(games.Prepare(2, "Bob", 2, TryToJoin()));
  ASSERT_TRUE(games.Prepare(3, "Cid", 1, TryToHost()));
  DamageMap(games.Folder(2), GetParam());
  DamageMap(games.Folder(3), GetParam());
  // The line says what was wrong with the file.
  const std::string line = std::string("TMap::Check(arena.map) Fail: ") +
                           (GetParam() == Damage::Missing     ? "not found\r\n"
                            : GetParam() == Damage::Truncated ? "cut short: "
                                                              : "a directory, not a regular file\r\n");

  games.Start(1);
  ASSERT_TRUE(games.WaitFor(1, e2e::kInGame, 60000)) << games.Trace(1) << games.DebugLog(1);

  // Cid's OK creates nothing: the mode screen stays and no game starts.
  games.Start(3);
  ASSERT_TRUE(games.WaitFor(3, " tick ", 60000)) << games.Trace(3);
  // Bob lists Ann's session alone (Cid, still on its mode screen, hosts
  // none), and OK says the join failed without joining.
  games.Start(2);
  ASSERT_TRUE(games.WaitFor(2, " tick ", 60000)) << games.Trace(2);
  for (int n : {2, 3}) {
    games.Quit(n);
    EXPECT_EQ(games.WaitEnd(n, 20000), 0) << n;
  }
  const std::string cid = games.Trace(3);
  EXPECT_TRUE(Has(cid, " state 9\n")) << cid;
  EXPECT_FALSE(Has(cid, " state 0\n")) << cid;
  EXPECT_FALSE(Has(cid, " state 1\n")) << cid;
  EXPECT_TRUE(Has(games.DebugLog(3), line)) << games.DebugLog(3);

  const std::string bob = games.Trace(2);
  EXPECT_TRUE(Has(bob, e2e::SessionRows({"Ann"}) + "\n")) << bob;
  EXPECT_FALSE(Has(bob, "Cid")) << bob;
  EXPECT_TRUE(Has(bob, "加入游戏失败."_gb)) << bob;
  EXPECT_FALSE(Has(bob, "join started")) << bob;
  EXPECT_FALSE(Has(bob, " state 0\n")) << bob;
  EXPECT_FALSE(Has(bob, " state 1\n")) << bob;
  EXPECT_TRUE(Has(games.DebugLog(2), line)) << games.DebugLog(2);

  // Ann plays on alone: nobody was seated beside her.
  EXPECT_EQ(e2e::Seats(games.TraceLines(1)).size(), 1u) << games.Trace(1);
  games.Quit(1);
  EXPECT_EQ(games.WaitEnd(1, 20000), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedMap, ::testing::Values(Damage::Missing, Damage::Truncated, Damage::Folder),
                         DamageName);

}  // namespace
