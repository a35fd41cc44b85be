// Commands that name files: names refused unless plain, nothing written
// outside the game folder, traps saved, saved games loaded (and the
// variables read again from them).
#include <filesystem>
#include <string>

#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "script/ScriptFixture.h"
#include "world/Game.h"
#include "world/Map.h"

namespace scripttest {
namespace {

// Adds a loaded map to the script tests' fixture, for the commands here that work on the map or on
// its traps.
class FilesTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The map file has to be on disk before Map.Load looks for it; a failed load ends the set-up
    // through the assertion.
    dir_.Write("Net/Maps/t/t.map", gamedata::WriteMapFile(EmptySpec()));
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.Load("t.map"), 1);
  }
};

TEST_F(FilesTest, NamesThatAreNotPlainAreRefused) {
  // The game folder sits in a folder of its own here, so that a write that
  // climbed out of it would show.
  const std::string names[] = {"../x.ini", "..\\x.ini", "\\x.ini", "/tmp/x.ini", "C:x.ini", "a/b.ini",
                               "", std::string(32, 'n')};
  // The % stands for the name. Every command is run with every name, 17 times 8 runs, so a command
  // that skipped the check would fail under its own text.
  const std::string commands[] = {"SavePlayer(\"%\");",          "LoadNpc(\"%\");",       "LoadObj(\"%\");",
                                  "LoadMap(\"%\");",             "PlaySound(\"%\");",     "PlayMusic(\"%\");",
                                  "AddNpc(2, 4, 0, \"%\");",     "AddObj(2, 4, 0, \"%\");",
                                  "SetNpcActionFile(\"n\", 2, \"%\");", "NpcSpecialAction(\"n\", \"%\");",
                                  "AddGoods(\"%\");",            "AddMagic(\"%\");",      "DelGoods(\"%\");",
                                  "DelMagic(\"%\");",            "SetMagicLevel(\"%\", 2);",
                                  "AddGoodsOrLife(\"%\", 0, 5);", "RunScript(\"%\");"};
  for (const std::string& command : commands) {
    for (const std::string& name : names) {
      std::string text = command;
      text.replace(text.find('%'), 1, name);
      // Both resets belong to each run: an interpreter still busy would refuse the start, and a
      // line left in the log by the run before would pass for this one's refusal.
      ResetInterpreter();
      DebugLogClear();
      RunText(text);
      EXPECT_TRUE(Logged("refused the file name")) << text;
    }
  }
  const std::filesystem::path outside = std::filesystem::path(dir_.path()).parent_path();
  EXPECT_FALSE(std::filesystem::exists(outside / "x.ini"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/x.ini"));
}

TEST_F(FilesTest, ScriptNamesMayBeEmptiedButNotPointElsewhere) {
  // The doubled backslashes are written for C++ and reach the script file as two characters, so
  // trap 4 is given a name that leads to another folder.
  RunText("SetMapTrap(3, \"t.txt\"); SetMapTrap(4, \"..\\\\u.txt\"); SetMapTrap(21, \"v.txt\");");
  char name[32];
  Map.GetTrapName(3, name);
  EXPECT_STREQ(name, "t.txt");
  Map.GetTrapName(4, name);
  EXPECT_STREQ(name, "");
  // Trap 3 held t.txt until here, so the empty name read below comes from the call without a text
  // and not from a trap that was never set.
  RunText("SetMapTrap(3); SetMapTrap(\"w.txt\");");
  Map.GetTrapName(3, name);
  EXPECT_STREQ(name, "") << "a trap without a text is emptied";
}

TEST_F(FilesTest, SaveMapTrapWritesTheSavedGamesTrapFile) {
  RunText("SetMapTrap(1, \"start.txt\"); SetMapTrap(20, \"end.txt\"); SaveMapTrap;");
  TMyIniFile ini;
  // The traps go to the saved game's folder, under section "t" (the loaded map is t.map), with the
  // trap's number as the key.
  ASSERT_EQ(ini.Open("\\save\\game\\Traps.ini"), 1);
  EXPECT_EQ(ini.ReadString("t", "1", ""), "start.txt");
  EXPECT_EQ(ini.ReadString("t", "20", ""), "end.txt");
  EXPECT_FALSE(dir_.Exists("Net/Traps.ini")) << "the map's own trap list is never written";
}

TEST_F(FilesTest, LoadGameTakesSlotsZeroToSixAndReadsTheirVariables) {
  dir_.Write("save/rpg2/game.ini", gamedata::IniText()
                                       .Section("State")
                                       .Key("Map", "t.map")
                                       .Key("FadeLum", 20)
                                       .Section("Var")
                                       .Key("a", 9)
                                       .Text());
  // A value unlike the 20 in the saved file, so that a load shows in it and a refused load leaves
  // it alone.
  Game.FadeLum = 31;
  // Slots 7 and -1 lie just outside the range. Only if both are refused does $a keep its 1, and
  // only then does the jump lead to the line that sets $b.
  RunText("$a = 1; LoadGame(7); LoadGame(-1); If $a == 1 @one; Return; @one: $b = 1;");
  EXPECT_EQ(VarOnDisk("b"), "1");
  EXPECT_EQ(Game.FadeLum, 31);
  // $a is set to 1 in the same run, just before the load. The comparison with 9 holds only if the
  // load drops the variables in memory and they are read again from slot 2's file.
  RunText("$a = 1; LoadGame(2); If $a == 9 @nine; Return; @nine: $c = 1;");
  EXPECT_EQ(VarOnDisk("c"), "1");
  EXPECT_EQ(Game.FadeLum, 20);
  // Game outlives this test, so the value goes back to what it was set to above.
  Game.FadeLum = 31;
}

}  // namespace
}  // namespace scripttest
