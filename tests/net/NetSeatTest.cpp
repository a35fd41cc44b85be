// The host's own seat in a real session: the game's start seats the host's
// character on a start the rules choose for the mode, never on a fixed one.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/WvDebug.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "frontend/SelectConnect.h"
#include "net/DPlay.h"
#include "net/NetPlayerSet.h"
#include "net/NetTestSupport.h"
#include "net/Records.h"
#include "support/TestSupport.h"
#include "world/Game.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace {

using Cell = std::pair<int, int>;

// A ".mex" position: column, then row, each four bytes little-endian, two
// hex digits a byte.
std::string PosHex(Cell c) {
  char out[17];
  const auto le = [](int v, char* at) {
    for (int i = 0; i < 4; ++i) std::snprintf(at + 2 * i, 3, "%02X", (static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
  };
  le(c.first, out);
  le(c.second, out + 8);
  return std::string(out, 16);
}

// Five starts, the red ones third and fifth, the white ones second and
// fourth: the first start is no team's.
const Cell kStarts[] = {{5, 10}, {30, 12}, {8, 60}, {32, 64}, {20, 40}};
constexpr int kRed1 = 3, kRed2 = 5;

class HostSeat : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    gamedata::MapSpec desc;
    desc.Resize(40, 80);
    dir_.Write("\\Net\\Maps\\seat\\seat.map", gamedata::WriteMapFile(desc));
    gamedata::IniText mex;
    mex.Section("ReBornPos").Key("Count", static_cast<long long>(std::size(kStarts)));
    for (std::size_t i = 0; i < std::size(kStarts); ++i) {
      char key[8];
      std::snprintf(key, sizeof key, "Pos%02d", static_cast<int>(i + 1));
      mex.Key(key, PosHex(kStarts[i]));
    }
    mex.Key("Red1", kRed1).Key("Red2", kRed2).Key("White1", 2).Key("White2", 4);
    dir_.Write("\\Net\\Maps\\seat\\seat.mex", mex.Text());
    dir_.Write("\\Net\\Player\\Player0.ini", "[Init]\r\nName=Host\r\nKind=2\r\nMapX=1\r\nMapY=2\r\n");
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.Load("seat.map"), 1);

    std::snprintf(ChosenPlayer.name, sizeof ChosenPlayer.name, "Host");
    ChosenPlayer.type = 0;
    SessionRecord s;
    std::snprintf(s.hostName, sizeof s.hostName, "Host");
    std::snprintf(s.mapName, sizeof s.mapName, "seat");
    s.killLimit = 15;
    DPlay.SetConfig(nettest::Config());
    ASSERT_EQ(DPlay.Init(plat::kNoWindow), 1);
    TConnectionTable table;
    DPlay.EnumConnections(table);
    ASSERT_GE(table.count, 1);
    ASSERT_EQ(DPlay.InitConnection(table.rows[0].data.get(), table.rows[0].size), 1);
    ASSERT_EQ(DPlay.CreateSession(s), 1);
  }
  void TearDown() override {
    NetPlayerSet.Leave();
    Player.Free();
    DPlay.Release();
    NetPlayerSet.SetGameMode(0);
    GameFolderTest::TearDown();
  }

  // How often the host's character stood on each cell, over seeded starts.
  std::map<Cell, int> Seats(int mode) {
    NetPlayerSet.SetGameMode(mode);
    std::map<Cell, int> seen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
      LoggedRandomSeed(seed);
      NetPlayerSet.ResetSession();
      EXPECT_EQ(Game.InitLocalPlayer(), 1) << seed;
      EXPECT_TRUE(NetPlayerSet.IsHost());
      EXPECT_EQ(Player.slot, NpcSlots::kFirstNet);
      const TNpc& npc = Npc[NpcSlots::kFirstNet];
      ++seen[{npc.MapX, npc.MapY}];
      EXPECT_EQ(Map.GetNpc(npc.MapX, npc.MapY), NpcSlots::kFirstNet) << "registered where it stands";
    }
    return seen;
  }
};

TEST_F(HostSeat, DeathMatchSpreadsTheHostOverEveryStart) {
  const std::map<Cell, int> seen = Seats(NetGameMode::DeathMatch);
  std::set<Cell> starts(std::begin(kStarts), std::end(kStarts));
  for (const auto& [cell, n] : seen) EXPECT_TRUE(starts.count(cell)) << cell.first << "," << cell.second;
  EXPECT_EQ(seen.size(), starts.size()) << "every start is drawn now and then";
}

TEST_F(HostSeat, TeamGamesSeatTheHostOnTheRedStarts) {
  const Cell red1 = kStarts[kRed1 - 1], red2 = kStarts[kRed2 - 1];
  for (const int mode : {NetGameMode::TeamBattle, NetGameMode::Chase}) {
    const std::map<Cell, int> seen = Seats(mode);
    EXPECT_EQ(seen.size(), 2u) << mode;
    EXPECT_GT(seen.count(red1), 0u) << mode;
    EXPECT_GT(seen.count(red2), 0u) << mode;
  }
}

}  // namespace
