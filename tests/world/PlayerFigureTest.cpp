// The local player's figure file ("\Net\Player\PlayerN.ini") that holds no
// record is refused as the same file is for another player's figure: named
// once with what was wrong, and the player left as a figure file that is
// not there leaves it, never seated as a figure of defaults that shows
// nothing. A saved player ("\save\game\player.ini") is held to the same.
#include <gtest/gtest.h>

#include <string>

#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "net/NetWorld.h"
#include "support/TestSupport.h"
#include "world/PlayerFixture.h"

namespace {

class PlayerFigureTest : public PlayerTest {};

TEST_F(PlayerFigureTest, TheOwnFigureFileThatHoldsNoRecordIsRefusedAsAnotherPlayersIs) {
  struct Case {
    const char* what;
    std::string bytes;  // nothing: no file
    const char* why;    // as the debug log says it, null: not there
  };
  const Case cases[] = {
      {"not there", "", nullptr},
      {"of no bytes", "", "empty"},
      {"of zero bytes only", std::string(64, '\0'), "holds no [section]"},
      {"of 0xFF bytes", std::string(64, '\xFF'), "holds no [section]"},
      {"of 0xFF bytes before its record", "\xFF\xFF[Init]\r\nName=Hero\r\nKind=2\r\n", "holds no [section]"},
      {"without a section", "Name=Hero\r\nKind=2\r\nMapX=12\r\nMapY=24\r\n", "holds no [section]"},
      {"with another section", "[Other]\r\nName=Hero\r\nKind=2\r\n", "holds no [Init] section"},
      {"in UTF-16", std::string("\xFF\xFE[\0I\0n\0i\0t\0]\0", 14), "UTF-16 text, not GB2312"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each in a game folder of its own: a refusal is named once a run.
    testsupport::TempDir game;
    SetGameRoot(game.path());
    const std::string file = "\\Net\\Player\\Player1.ini";
    if (c.why) game.Write(file, c.bytes);
    PlaceMe(100, 10, 20);
    DebugLogClear();
    EXPECT_EQ(Player.LoadNet("Player1.ini", 101), 0);
    // As after TPlayer::Free: no character of its own, none in the seat.
    EXPECT_EQ(Player.slot, 0);
    EXPECT_EQ(Player.Character(), nullptr);
    EXPECT_FALSE(Npc[101].Taken());
    const std::string log = DebugLogText();
    EXPECT_EQ(testsupport::Count(log, "TPlayer::Load() Failed\r\n"), 1) << log;
    const std::string line = c.why ? "File \"" + file + "\" refused: " + c.why + "\r\n" : "refused";
    EXPECT_EQ(testsupport::Count(log, line), c.why ? 1 : 0) << log;
    // Another player's figure from the same file is refused the same way.
    DebugLogClear();
    EXPECT_EQ(NetWorldTable().loadFigure(102, 1), 0);
    EXPECT_FALSE(Npc[102].Taken());
    if (c.why) {
      EXPECT_EQ(testsupport::Count(DebugLogText(), line), 0) << "named once a run";
    }
    // A saved player (a map script's LoadGame) is refused so too.
    const std::string saved = "\\save\\game\\player.ini";
    if (c.why) game.Write(saved, c.bytes);
    DebugLogClear();
    EXPECT_EQ(Player.Load(saved.c_str()), 0);
    EXPECT_EQ(Player.Character(), nullptr);
    const std::string savedLog = DebugLogText();
    EXPECT_EQ(testsupport::Count(savedLog, "TPlayer::Load() Failed\r\n"), 1) << savedLog;
    if (c.why) {
      EXPECT_EQ(testsupport::Count(savedLog, "File \"" + saved + "\" refused: " + c.why + "\r\n"), 1) << savedLog;
    }
  }
  // The file with its record seats the player.
  SetGameRoot(dir_.path());
  dir_.Write("\\Net\\Player\\Player1.ini", "[Init]\r\nName=Hero\r\nKind=2\r\nMapX=12\r\nMapY=24\r\n");
  ASSERT_EQ(Player.LoadNet("Player1.ini", 101), 1);
  EXPECT_EQ(Player.slot, 101);
  EXPECT_TRUE(Npc[101].Taken());
  dir_.Write("\\save\\game\\player.ini", "[Init]\r\nName=Hero\r\nKind=2\r\nMapX=12\r\nMapY=24\r\n");
  ASSERT_EQ(Player.Load("\\save\\game\\player.ini"), 1);
  ASSERT_NE(Player.Character(), nullptr);
  EXPECT_EQ(Player.Character()->MapX, 12);
}

}  // namespace
