// A map's INI names its map file: a name that would lead out of the game
// folder (climbing with "..", or a path of the system) loads no map from
// outside it. The check the lobby makes and the load both refuse it and
// name it, and nothing beside the game folder is opened.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "net/Records.h"
#include "support/OpenWatch.h"
#include "support/TestSupport.h"
#include "world/Game.h"
#include "world/Map.h"
#include "world/MapList.h"

namespace {

class MapName : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Map.Init(), 1); }
  void TearDown() override {
    std::memset(ChosenSession.mapName, 0, sizeof ChosenSession.mapName);
    NetMapList.Clear();
    SetGameRoot("");
    SetDataDir("");
    DebugLogClear();
  }
};

TEST_F(MapName, AMapFileNamedOutsideTheGameFolderIsRefusedAndNothingThereIsOpened) {
  struct Case {
    const char* what;
    std::string map;    // the INI's Map= ("@" the folder two above the game's)
    std::string shown;  // the file the debug log names
  };
  const Case cases[] = {
      {"a name that climbs out", "..\\..\\..\\outside\\evil.map",
       "\\Net\\Maps\\..\\..\\..\\outside\\evil\\..\\..\\..\\outside\\evil.map"},
      {"a path of the system", "@/outside/evil.map", "@/outside/evil.map"},
  };
  gamedata::MapSpec desc;
  desc.Resize(20, 40);
  const std::string map = gamedata::WriteMapFile(desc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The game folder two below the top, a map beside it where the name
    // leads (and the folders the climb passes through).
    testsupport::TempDir top;
    const auto at = [&](std::string s) { return !s.empty() && s[0] == '@' ? top.path() + s.substr(1) : s; };
    const std::string game = top.path() + "/a/game";
    top.Write("outside/evil.map", map);
    top.Write("a/outside/evil/keep", "");
    top.Write("a/game/Net/Maps/arena/arena.map", map);
    top.Write("a/game/Net/Maps/arena/arena.ini", gamedata::IniText().Section("Main").Key("Map", at(c.map)).Text());
    top.Write("a/game/Net/Maps/MapInfo.ini",
              gamedata::IniText().Section("Counts").Key("Count", 1).Section("Map000").Key("Name", "arena").Text());
    SetGameRoot(game);
    SetDataDir("");
    ASSERT_EQ(NetMapList.Load(), 1);
    std::snprintf(ChosenSession.mapName, sizeof ChosenSession.mapName, "arena");
    testsupport::OpenWatch watch(
        {top.path(), top.path() + "/outside", top.path() + "/a", top.path() + "/a/outside", top.path() + "/a/outside/evil"});
    ASSERT_TRUE(watch.Watching());
    DebugLogClear();

    EXPECT_EQ(TGame::CheckNetMap("arena"), 0);
    TGame g;
    EXPECT_EQ(g.LoadNetMap(), 0);
    EXPECT_EQ(g.StartNetGame(), 0);
    // Nothing of the folders beside the game's was opened, the game's own
    // among them.
    std::vector<std::string> outside;
    for (const std::string& opened : watch.Opened()) {
      if (opened != top.path() + "/a/game") outside.push_back(opened);
    }
    EXPECT_EQ(outside, std::vector<std::string>{});
    const std::string log = DebugLogText();
    EXPECT_EQ(testsupport::Count(log, "File \"" + at(c.shown) + "\" refused: its path leaves the game folder\r\n"), 1) << log;
    EXPECT_EQ(testsupport::Count(log, "TMap::Check(" + at(c.map) + ") Fail: its path leaves the game folder\r\n"), 1) << log;
    EXPECT_EQ(testsupport::Count(log, "TMap::Load(" + at(c.map) + ") Fail: its path leaves the game folder\r\n"), 1) << log;
    EXPECT_EQ(log.find("InitLocalPlayer"), std::string::npos) << log;
  }
}

}  // namespace
